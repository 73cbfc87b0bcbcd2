// The settings conversion: CONFIG.DAT into CONFIG, the year from DBFPRO.TBL, the type lists.
#include "platform/rtl/Convert.h"
#include "tests/transfer/ConversionFixture.h"
#include "tests/support/ExpectError.h"

using rtl::AnsiString;

namespace transfer_test {
namespace {

// The CONFIG row is the template the run overwrites, and its COMPNAME Template is what the failure
// test expects to survive. The ISTABLE rows show which old list rows a run removes: by the
// expected rows, the GI, G, I Q, X and FX rows go while LO, GX and the typeless row stay.
const char* const kSchema = R"(TABLE CONFIG
FIELD COMPNAME TEXT 60
FIELD TAXTYPE TEXT 5
FIELD COMVAT CURRENCY
FIELD GLTYPE TEXT 5
FIELD CASH TEXT 5
FIELD COSTTYPE TEXT 5
FIELD ACCMTH INTEGER DEFAULT 1
FIELD ACCYR INTEGER
FIELD SFIRSTEND BOOLEAN DEFAULT FALSE
FIELD COSTLOCID TEXT 5
ROW "Template", "", 0, "", "", "", 1, 1999
TABLE ISTABLE
FIELD TYPE TEXT 5
FIELD TYPEID TEXT 10
FIELD DESC TEXT 30
ROW "GI", "1", "old"
ROW "LO", "01", "store"
ROW "G", "2", "one letter"
ROW "GX", "3", "kept"
ROW NULL, "4", "no type"
ROW "I Q", "5", "part"
ROW "X", "6", "one letter"
ROW "FX", "7", "old"
)";

const char* const kParent = "C:\\ORV45C";

class Settings : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    CreateRun();
    ConnectTarget(kSchema);
    // The fourth field of the DBFPRO.TBL line naming the company folder gives the year, 2003 here.
    Lists("DATASMPL;A;B;2003\r\n");
  }
  void Lists(const std::string& dbfpro) {
    WriteFile(AnsiString(kParent) + "\\DBFPRO.TBL", dbfpro);
    // The line without a semicolon is dropped and a third field is ignored, so MODEINV gives two
    // GI rows; the empty MODEQUO gives no QU row.
    WriteFile(AnsiString(kParent) + "\\MODEINV.TBL", "01;Cash sale\r\nONEITEM\r\n;No code;extra\r\n");
    WriteFile(AnsiString(kParent) + "\\MODEAR.TBL", "A1;Credit\r\n");
    WriteFile(AnsiString(kParent) + "\\MODEQUO.TBL", "");
    // Reading stops at the end-of-file byte 0x1A, so F2 never arrives; splitting the literal keeps
    // the escape from taking F2 as more hex digits. The description keeps its spaces.
    WriteFile(AnsiString(kParent) + "\\TYPEFIX.TBL", "F1; Building \x1a" "F2;after the end\r\n");
  }
  void Config(const std::string& text) { WriteFile(AnsiString(kDosFolder) + "\\CONFIG.DAT", text); }
  AnsiString ConfigField(const char* field) { return TargetRows("CONFIG", {field}).at(0).at(0); }
};

TEST_F(Settings, WritesTheSettingsTheYearAndTheTypeLists) {
  // Only exact, case-matching keys at the line start count: the lowercase and space-led SCOMPANY
  // lines, the unknown key and the empty line change nothing, else COMPNAME would read blank.
  Config("SCOMPANY;\"Quoted\"\r\nSVATTYPE;1\r\nSVAT;7\r\nSGLCAL;1\r\nSSCASH; 2 \r\nSCOSTUSE;1\r\nSACCMTH;4\r\n"
         "scompany;lower\r\n SCOMPANY;blank\r\nUNKNOWN\r\n\r\n");
  run_->TransferSettings();
  EXPECT_EQ(TargetRows("CONFIG", {"COMPNAME", "TAXTYPE", "COMVAT", "GLTYPE", "CASH", "COSTTYPE", "ACCMTH", "ACCYR",
                                  "SFIRSTEND", "COSTLOCID"}),
            (Rows{{"Quoted", "01", "7", "02", "02", "03", "4", "2003", "True", "01"}}));
  EXPECT_EQ(run_->FDosParentDir, kParent);
  EXPECT_EQ(run_->FAccYear, 2003);
  EXPECT_EQ(run_->FAccMonth, 4);
  // The opening date is the first day of the SACCMTH month in the DBFPRO year: 4 and 2003 give 1
  // April 2003.
  EXPECT_EQ(run_->FOpeningDate, rtl::EncodeDate(2003, 4, 1));
  EXPECT_EQ(TargetRows("ISTABLE", {"TYPE", "TYPEID", "DESC"}), (Rows{{"LO", "01", "store"},
                                                                    {"GX", "3", "kept"},
                                                                    {"", "4", "no type"},
                                                                    {"GI", "01", "Cash sale"},
                                                                    {"GI", "", "No code"},
                                                                    {"AR", "A1", "Credit"},
                                                                    {"FX", "F1", " Building "}}));
  EXPECT_FALSE(run_->ORVTB->Active());
}

TEST_F(Settings, ValuesAreUnquotedAndTrimmed) {
  // The value is the second semicolon field, trimmed; a leading quote drops its first and last
  // characters, so "ABC gives AB, and "A, cut at the semicolon, gives nothing. The last line for a
  // key wins.
  const std::pair<const char*, const char*> cases[] = {
      {"SCOMPANY;\"ABC", "AB"}, {"SCOMPANY;\"A;B\"", ""}, {"SCOMPANY;  spaced  ", "spaced"},
      {"SCOMPANY;first;second", "first"}, {"SCOMPANY;one\r\nSCOMPANY;two", "two"}, {"SCOMPANY;\"", ""},
  };
  for (const auto& [line, name] : cases) {
    Config(std::string(line) + "\r\n");
    run_->TransferSettings();
    EXPECT_EQ(ConfigField("COMPNAME"), name) << line;
  }
}

TEST_F(Settings, CodeMappings) {
  // SGLCAL 1 gives 02 and anything else 01; SCOSTUSE 1, 2 and 3 give 03, 01 and 02.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"SGLCAL;1", "GLTYPE", "02"},   {"SGLCAL;0", "GLTYPE", "01"},     {"SGLCAL;", "GLTYPE", "01"},
      {"SCOSTUSE;1", "COSTTYPE", "03"}, {"SCOSTUSE;2", "COSTTYPE", "01"}, {"SCOSTUSE;3", "COSTTYPE", "02"},
      {"SVATTYPE;1", "TAXTYPE", "01"}, {"SVAT;7.5", "COMVAT", "7.5"},
  };
  for (const auto& [line, field, value] : cases) {
    Config(std::string(line) + "\r\n");
    run_->TransferSettings();
    EXPECT_EQ(ConfigField(field), value) << line;
  }
}

TEST_F(Settings, TheYearOfTheCompanyFolder) {
  // The folder name matches regardless of case and the last matching line wins; a matching line
  // whose fourth field is missing or not plain digits gives 2001.
  const std::pair<const char*, int> cases[] = {
      {"datasmpl;a;b;2004\r\n", 2004},        {"DATASMPL;A\r\n", 2001},
      {"DATASMPL;A;B;2O04\r\n", 2001},        {"DATASMPL;A;B;2004 \r\n", 2001},
      {"DATASMPL;A;B;2004\r\nDATASMPL;A;B;2005\r\n", 2005},
  };
  // Month 1 puts the opening date on 1 January of whichever year is found.
  Config("SACCMTH;1\r\n");
  for (const auto& [dbfpro, year] : cases) {
    Lists(dbfpro);
    run_->TransferSettings();
    EXPECT_EQ(run_->FAccYear, year) << dbfpro;
    EXPECT_EQ(ConfigField("ACCYR"), rtl::IntToStr(year));
  }
  // No line for the folder: the year found before stays, the field keeps its value.
  Lists("OTHER;A;B;1990\r\n");
  run_->TransferSettings();
  EXPECT_EQ(run_->FAccYear, 2005);
  EXPECT_EQ(run_->FOpeningDate, rtl::EncodeDate(2005, 1, 1));
}

// SetUp writes no CONFIG.DAT in the company folder, so the one in its parent is read.
TEST_F(Settings, TheParentsConfigServesWhenTheFolderHasNone) {
  WriteFile(AnsiString(kParent) + "\\CONFIG.DAT", "SCOMPANY;Parent\r\n");
  run_->TransferSettings();
  EXPECT_EQ(ConfigField("COMPNAME"), "Parent");
}

TEST_F(Settings, FailuresEndTheStepBeforeTheRowIsPosted) {
  // A line without its value, a value the field cannot take, a month that makes no date.
  const std::pair<const char*, const char*> cases[] = {
      {"SCOMPANY\r\n", "List index out of bounds (1)"},
      {"SVAT;\r\n", "'' is not a valid floating point value"},
      {"SACCMTH;x\r\n", "'x' is not a valid integer value"},
      {"SACCMTH;13\r\n", "Invalid argument to date encode"},
  };
  for (const auto& [text, what] : cases) {
    // Each case follows a valid SCOMPANY line, so a COMPNAME still reading Template shows the
    // error came before the CONFIG row was posted.
    Config(std::string("SCOMPANY;Changed\r\n") + text);
    SCOPED_TRACE(text);
    EXPECT_ERROR(run_->TransferSettings(), rtl::Exception, what);
    EXPECT_EQ(ConfigField("COMPNAME"), "Template") << what;
  }
  // With CONFIG.DAT in neither folder, the step fails reading it.
  rtl::DeleteFile(AnsiString(kDosFolder) + "\\CONFIG.DAT");
  EXPECT_THROW(run_->TransferSettings(), rtl::EInOutError);
}

}  // namespace
}  // namespace transfer_test
