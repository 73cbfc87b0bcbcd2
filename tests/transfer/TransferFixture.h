#pragma once
// A transfer window made headless for tests: a scratch world whose drives C: and D: are
// folders of its own, a working folder holding MAP.mdb, the windows TRANFRM and DIRFRM loaded
// from their descriptions, and a scripted modal handler that answers the message boxes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DAODatabase.h"
#include "platform/vcl/ModalSeam.h"
#include "transfer/DIRUN.h"
#include "tests/support/TempFolder.h"
#include "transfer/Tran.h"

namespace transfer_test {

// The NEWDB table of MAP.mdb (as the sample company's), without rows; MakeMap appends ROW
// lines to it for a mapping of your own.
std::string MapSchema();
// A small company template: APMST, GLMST, CONFIG (one row), the tables a run closes and the
// stock card and lot table that the lot rebuild reads and writes.
extern const char* const kTemplateSchema;

class TransferFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Host path of a system path ("C:\ORVWIN\STDDB\NEW.MDB").
  std::string Host(const rtl::AnsiString& path) const;
  // Writes a DOS data folder: ARMST.DBF (one account), STKLOC.DBF (one store), CONFIG.DAT
  // (accounting month 1), empty lists in the parent folder, and whatever the tests add later.
  void MakeDosFolder(const rtl::AnsiString& folder) const;
  // Builds a database file from a schema text (see tools/mdbbuild/SchemaScript.h).
  void BuildDatabase(const rtl::AnsiString& path, const std::string& schema) const;
  // The template STDDB\NEW.MDB in FOLDER (with its trailing backslash).
  void MakeTemplate(const rtl::AnsiString& folder, const std::string& schema = kTemplateSchema) const;
  void WriteFile(const rtl::AnsiString& path, const std::string& bytes) const;
  bool Exists(const rtl::AnsiString& path) const;

  // The rows of TABLE on DATABASE, each as the texts of FIELDS, in the order of INDEX (none:
  // the order rows were added).
  static std::vector<std::vector<rtl::AnsiString>> ReadRows(db::TDAODatabase& database, const rtl::AnsiString& table,
                                                            const std::vector<const char*>& fields,
                                                            const rtl::AnsiString& index = "");
  // The same for the database FILE, opened for the read.
  std::vector<std::vector<rtl::AnsiString>> TableRows(const rtl::AnsiString& file, const rtl::AnsiString& table,
                                                      std::vector<const char*> fields) const;
  // Clicks the start button; the boxes that follow are answered with Enter.
  void ClickStart();
  // Replaces the whole text of a path field by typing, as a user does.
  void TypeInto(TOMaskEdit& field, const rtl::AnsiString& text);
  // Every file under FOLDER (a system path) by its path inside it, with its bytes: equal
  // before and after a run when the run left the folder as it was.
  std::map<std::string, std::string> FolderContents(const rtl::AnsiString& folder) const;

  // MAP.mdb in the working folder (from kMapSchema plus the given ROW lines).
  void MakeMap(const std::string& rows = "") const;
  // Creates TRANFRM and DIRFRM as the program does; errors of the creation escape.
  void CreateWindows();
  void DestroyWindows();
  // Creates the windows with the default DOS folder, template and MAP.mdb laid out.
  void CreateWindowsWithDefaults();
  // Lays out the sample company of SOURCE_DIR/sample on drive C: (C:\ORV45C\DATASMPL), its
  // MAP.mdb in the working folder and the template C:\ORVWIN\STDDB\NEW.MDB built from its
  // company schema, as scripts/run-sample.sh does; pass ORV_SOURCE_DIR.
  void MakeSampleWorld(const std::string& sourceDir) const;

  std::unique_ptr<TempFolder> folder_;
  std::string root_;      // host folder of the world
  std::string workDir_;   // the program's working folder
  vcl::ScriptedModal modal;
  std::unique_ptr<TTRANFRM> tranfrm_;
  std::unique_ptr<TDIRFRM> dirfrm_;

 private:
  std::string previousDir_;
};

}  // namespace transfer_test
