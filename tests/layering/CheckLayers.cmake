# Fails when a layer includes a layer above it (or beside it), or when code outside an engine
# includes the engine's internals. Run as: cmake -DSOURCE_DIR=<tree> -P CheckLayers.cmake
#
#   platform/rtl  <-  platform/db, platform/xbase, platform/vcl  <-  controls  <-  transfer, upgrade
#
# A layer may include its own files and those of the layers below it. The xBase engine
# (platform/xbase/engine) is a library loaded at run time: nothing outside it includes its
# files. The database layer's SQLite side is behind its components: the programs and the
# controls use the components (DAODatabase, DAOTable, DAOQuery, DBEngine and their fields).
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not given")
endif()

set(layers platform/rtl platform/db platform/xbase platform/vcl controls transfer upgrade)
set(below_platform/rtl "")
set(below_platform/db platform/rtl)
set(below_platform/xbase platform/rtl)
set(below_platform/vcl platform/rtl)
set(below_controls platform/rtl platform/vcl)
set(below_transfer platform/rtl platform/db platform/xbase platform/vcl controls)
set(below_upgrade platform/rtl platform/db platform/xbase platform/vcl controls)
# Every folder an include may name: the layers and what is not a layer.
set(project_roots platform controls transfer upgrade tests tools bench sample)

set(engine_internals platform/xbase/engine/)
set(database_internals
  platform/db/CommitSync.h platform/db/Connection.h platform/db/DatabaseBuilder.h platform/db/SqlAst.h
  platform/db/SqlLexer.h platform/db/SqlParser.h platform/db/SqlTranslator.h platform/db/Statement.h
  platform/db/TableCopy.h platform/db/TableSchema.h)
set(programs controls transfer upgrade)

set(faults "")
foreach(layer ${layers})
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
    ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.hpp ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.cc)
  list(SORT sources)
  foreach(source ${sources})
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
    get_filename_component(folder ${source} DIRECTORY)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(included ${CMAKE_MATCH_1})
      # A name with a folder of its own ("../x.h", "engine/y.h") is read from the including file's folder.
      if(included MATCHES "^\\.\\.?/" OR (NOT included MATCHES "/" ) OR EXISTS ${folder}/${included})
        get_filename_component(resolved ${folder}/${included} ABSOLUTE)
        file(RELATIVE_PATH included ${SOURCE_DIR} ${resolved})
      endif()
      if(NOT included MATCHES "^([A-Za-z0-9_]+)/")
        continue()  # a system header
      endif()
      list(FIND project_roots ${CMAKE_MATCH_1} root)
      if(root LESS 0)
        continue()  # a system header with a folder (<QtWidgets/QWidget>, <gtest/gtest.h>)
      endif()

      set(ok FALSE)
      foreach(allowed ${layer} ${below_${layer}})
        if(included MATCHES "^${allowed}/")
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        set(permitted ${layer} ${below_${layer}})
        string(REPLACE ";" ", " permitted "${permitted}")
        list(APPEND faults "${shown}: includes ${included}, but ${layer} may include only ${permitted}")
        continue()
      endif()
      if(included MATCHES "^${engine_internals}" AND NOT shown MATCHES "^${engine_internals}")
        list(APPEND faults "${shown}: includes ${included}, an internal of the xBase engine, which is loaded at run time")
      endif()
      list(FIND programs ${layer} program)
      list(FIND database_internals ${included} internal)
      if(program GREATER_EQUAL 0 AND internal GREATER_EQUAL 0)
        list(APPEND faults "${shown}: includes ${included}, an internal of the database layer (use its components)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  string(REPLACE ";" "\n" text "${faults}")
  message("${text}")
  message(FATAL_ERROR "${count} include(s) across the layers")
endif()
message(STATUS "Layers: every include stays within its layer or below it")
