/*
 * Builds the sample company and the template database from the texts of the sample folder.
 * BuildSampleCompany parses and checks every input before it creates any folder. It then copies
 * the DOS text files, writes each DOS table with its indexes, and builds MAP.mdb from the mapping
 * rows. BuildSampleTemplate joins two schema texts, adds columns from a third, and builds the
 * template. Both read files through the same helpers, and ParseFile puts the file path in front of
 * parse errors.
 */
#include "tools/samplecompany/SampleBuild.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/rtl/CodePage874.h"
#include "tools/mdbbuild/SchemaScript.h"
#include "tools/samplecompany/DosTableScript.h"
#include "tools/samplecompany/MappingScript.h"

namespace samplecompany {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs READ on the text of PATH; its errors name the file.
template <typename Read>
auto ParseFile(const fs::path& path, Read read) {
  const std::string text = ReadFile(path);
  try {
    return read(text);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path.string() + ": " + e.what());
  }
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // flush fails if any write failed. It also fails when the file could not be opened, because the
  // stream is then already in a failed state.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// Every file of FROM (not its folders) as a DOS text file into TO.
void CopyTextFiles(const fs::path& from, const fs::path& to) {
  // Each file keeps its name, so the order in which the directory is listed has no effect on the
  // result.
  for (const fs::directory_entry& e : fs::directory_iterator(from))
    if (e.is_regular_file()) WriteFile(to / e.path().filename(), DosText(ReadFile(e.path())));
}

}  // namespace

// Puts a CR before each LF, converts the text to code page 874 after that, and ends it with one
// Ctrl+Z byte.
std::string DosText(std::string_view utf8) {
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return rtl::FromUtf8(crlf) + '\x1a';
}

void BuildSampleCompany(const std::string& sample, const std::string& out) {
  const fs::path parent = fs::path(out) / "ORV45C";
  const fs::path company = parent / "DATASMPL";
  const fs::path map = fs::path(out) / "MAP.mdb";
  // Refuses to build over an earlier build. The company folder lies inside parent, so checking
  // parent covers it.
  if (fs::exists(parent) || fs::exists(map)) throw std::runtime_error(out + " already holds a sample company");

  const std::string source = sample + "/dos";
  const std::vector<DosTable> dos = ParseFile(source + "/tables.txt", ParseDosTables);
  const fs::path mapping = sample + "/transfer/newdb.txt";
  // Runs CheckMapping inside ParseFile so that its errors also carry the mapping file's path.
  const std::vector<MapRow> rows = ParseFile(mapping, [&](const std::string& text) {
    std::vector<MapRow> r = ParseMapping(text);
    // INVD2FRM is read only beside INVMST.
    CheckMapping(r, dos, {"INVD2FRM"});
    return r;
  });

  // create_directories also creates parent, so both copy targets exist before the copies run.
  fs::create_directories(company);
  CopyTextFiles(source + "/ORV45C", parent);
  CopyTextFiles(source + "/ORV45C/DATASMPL", company);
  for (const DosTable& t : dos) WriteDosTable(t, company.string());
  // The mapping becomes schema text first, so MAP.mdb goes through the same parser as mdbbuild's
  // input.
  mdbbuild::BuildDatabase(rtl::FromUtf8(map.string()), mdbbuild::ParseSchema(NewdbSchema(rows, dos)));
}

void BuildSampleTemplate(const std::string& sample, const std::string& templateFile) {
  const fs::path folder(sample);
  std::vector<mdbbuild::TableScript> tables = mdbbuild::ParseSchema(
      ReadFile(folder / "schema" / "company.schema") + ReadFile(folder / "transfer" / "target-tables.schema"));
  mdbbuild::AddMissingColumns(tables, mdbbuild::ParseSchema(ReadFile(folder / "transfer" / "target-columns.schema")));
  // Creates the template's folder, because BuildDatabase is given only the file path.
  fs::create_directories(fs::path(templateFile).parent_path());
  mdbbuild::BuildDatabase(rtl::FromUtf8(templateFile), std::move(tables));
}

}  // namespace samplecompany
