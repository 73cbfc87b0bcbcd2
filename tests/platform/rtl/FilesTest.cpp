/*
 * Drives the DOS-style file layer against a temporary host folder mapped as drive C. It covers
 * path mapping that ignores case but prefers an exact match, stored and expanded names, Thai names
 * held in UTF-8 on the host, and the current folder. It also covers renames and deletes that
 * refuse a file in use, pattern searches, block reads and writes, and text lines. Files are laid
 * down directly on the host with Write, then reached through DOS paths. In use covers an open
 * TUntypedFile of this process, locks or plain opens held by a child through HoldingChild, and
 * record locks on another descriptor of this process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileFind.h"
#include "platform/rtl/FileUse.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/HostPath.h"
#include "platform/rtl/TextFile.h"
#include "platform/rtl/UntypedFile.h"
#include "tests/platform/rtl/HoldingChild.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A host folder mapped as drive C for the test.
class Files : public ::testing::Test {
 protected:
  // Each test gets its own empty folder as the root of C. The current folder is saved because many
  // tests change into it.
  void SetUp() override {
    folder_ = std::make_unique<TempFolder>("orv_files");
    root_ = folder_->Path();
    rtl::SetDriveRoot('C', root_.string());
    savedCwd_ = fs::current_path();
  }
  // The current folder is restored before the temporary folder is removed. The write hook, set
  // through a static of TUntypedFile, is cleared so a shortened write cannot carry into later
  // tests.
  void TearDown() override {
    fs::current_path(savedCwd_);
    rtl::TUntypedFile::SetWriteHookForTesting(nullptr);
    folder_.reset();
  }
  // Writes bytes on the host in binary mode, creating parent folders, so the file layer under test
  // plays no part in making the fixture.
  void Write(const std::string& relative, const std::string& bytes) {
    const fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::unique_ptr<TempFolder> folder_;
  fs::path root_, savedCwd_;
};

TEST_F(Files, DosPathsFindHostFilesWithoutRegardToCase) {
  Write("orvwin/stddb/New.mdb", "x");
  EXPECT_TRUE(rtl::FileExists("C:\\ORVWIN\\STDDB\\NEW.MDB"));
  EXPECT_TRUE(rtl::FileExists("c:/orvwin/StdDb/new.MDB"));
  EXPECT_TRUE(rtl::FileExists((root_ / "ORVWIN\\stddb/NEW.MDB").string()));
  EXPECT_FALSE(rtl::FileExists("C:\\ORVWIN\\STDDB"));
  EXPECT_TRUE(rtl::DirectoryExists("C:\\ORVWIN\\STDDB"));
  EXPECT_FALSE(rtl::FileExists("C:\\ORVWIN\\STDDB\\BLANK.MDB"));
  EXPECT_FALSE(rtl::FileExists("Q:\\ORVWIN\\STDDB\\NEW.MDB"));  // no such drive
  // For a file that does not exist, the existing folder keeps its host spelling, orvwin, and the
  // new name keeps the case given.
  EXPECT_EQ(rtl::ToHostPath("C:\\ORVWIN\\NEWFILE.MDB"), (root_ / "orvwin/NEWFILE.MDB").string());
}

TEST_F(Files, AnExactMatchWinsOverOtherCases) {
  Write("a.txt", "lower");
  Write("A.TXT", "upper");
  EXPECT_EQ(rtl::ToHostPath("C:\\A.TXT"), (root_ / "A.TXT").string());
  EXPECT_EQ(rtl::ToHostPath("C:\\a.txt"), (root_ / "a.txt").string());
}

TEST_F(Files, AnExistingFileKeepsItsOwnSpelling) {
  Write("orvwin/Data1.MDB", "x");
  Write("orvwin/a.mdb", "lower");
  Write("orvwin/A.MDB", "upper");
  Write("orvwin/ข้อมูล.MDB", "x");
  fs::create_directories(root_ / "orvwin/STDDB");
  fs::current_path(root_ / "orvwin");
  const struct {
    const char* given;
    const char* stored;
  } cases[] = {
      {"C:\\orvwin\\data1.Mdb", "C:\\orvwin\\Data1.MDB"},  // the folder as given, the name as stored
      {"C:/ORVWIN/DATA1.MDB", "C:/ORVWIN/Data1.MDB"},
      {"DATA1.MDB", "Data1.MDB"},                          // a bare name in the current folder
      {"C:\\orvwin\\A.MDB", "C:\\orvwin\\A.MDB"},          // an exact match wins
      {"C:\\orvwin\\a.mdb", "C:\\orvwin\\a.mdb"},
      {"C:\\orvwin\\NEW.Mdb", "C:\\orvwin\\NEW.Mdb"},      // no such file: unchanged
      {"C:\\orvwin\\stddb", "C:\\orvwin\\stddb"},          // a folder is no file
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::StoredFileName(c.given), c.stored) << c.given;
  // The Thai name, given through FromUtf8, is found too; only its extension differs in case from
  // the stored file.
  EXPECT_EQ(rtl::StoredFileName(rtl::FromUtf8("ข้อมูล.mdb")), rtl::FromUtf8("ข้อมูล.MDB"));
}

TEST_F(Files, AnExpandedFileNameIsAFullPathInOneForm) {
  Write("orvwin/Data1.MDB", "x");
  fs::current_path(root_ / "orvwin");
  // Existing parts take their stored spelling and every separator becomes a backslash. A missing
  // part is appended as given, starting from the current folder.
  EXPECT_EQ(rtl::ExpandFileName("C:/orvwin\\data1.mdb"), "C:\\orvwin\\Data1.MDB");
  EXPECT_EQ(rtl::ExpandFileName("STDDB\\BLANK.MDB"), "C:\\orvwin\\STDDB\\BLANK.MDB");
  EXPECT_EQ(rtl::ExpandFileName("Q:\\X.MDB"), "Q:\\X.MDB");  // no such drive
  // With the current folder outside the mapped drive, the expanded name comes back as a host path
  // with a slash.
  fs::create_directories("/tmp/orv-files-host-" + std::to_string(::getpid()));
  const std::string host = "/tmp/orv-files-host-" + std::to_string(::getpid());
  fs::current_path(host);
  EXPECT_EQ(rtl::ExpandFileName(rtl::GetCurrentDir() + "\\CONFIG.MDB"), host + "/CONFIG.MDB");
  fs::current_path(root_);
  fs::remove_all(host);
}

// As in DOS: a path without a drive is taken against the current folder, and one that begins
// with a backslash from the root of the current drive (the host's root off every drive); one
// that begins with a slash is a host path.
TEST_F(Files, PathsWithoutADriveStartAtTheCurrentFolderOrTheCurrentDrivesRoot) {
  Write("DBFPRO.TBL", "x");
  Write("orv45c/DATASMPL/ARMST.DBF", "x");
  fs::current_path(root_ / "orv45c");
  EXPECT_TRUE(rtl::FileExists("DATASMPL\\ARMST.DBF"));
  EXPECT_EQ(rtl::ExpandFileName("datasmpl\\armst.dbf"), "C:\\orv45c\\DATASMPL\\ARMST.DBF");
  fs::current_path(root_ / "orv45c" / "DATASMPL");
  // From the current folder C:\orv45c\DATASMPL, a leading backslash starts at the root of C.
  EXPECT_TRUE(rtl::FileExists("\\DBFPRO.TBL"));
  EXPECT_EQ(rtl::ToHostPath("\\DBFPRO.TBL"), (root_ / "DBFPRO.TBL").string());
  EXPECT_EQ(rtl::ExpandFileName("\\ORV45C\\DATASMPL"), "C:\\orv45c\\DATASMPL");
  EXPECT_EQ(rtl::ExpandFileName("\\"), "C:\\");
  EXPECT_EQ(rtl::ToHostPath(root_.string() + "/DBFPRO.TBL"), (root_ / "DBFPRO.TBL").string());
  fs::current_path(fs::temp_directory_path());
  // Once the current folder lies on no drive, the leading backslash reaches the host's own root,
  // where the file is absent.
  EXPECT_EQ(rtl::ToHostPath("\\DBFPRO.TBL"), "/DBFPRO.TBL");
  EXPECT_FALSE(rtl::FileExists("\\DBFPRO.TBL"));
}

TEST_F(Files, ThaiNamesMapToUtf8HostNames) {
  Write("ข้อมูล/ARMST.DBF", "x");
  const std::string folder874 = rtl::FromUtf8("C:\\ข้อมูล");
  EXPECT_TRUE(rtl::FileExists(folder874 + "\\armst.dbf"));
  rtl::TSearchRec rec;
  // faAnyFile lets the folder be listed. It is the only entry under the root, so FindFirst returns
  // it, with its UTF-8 name converted back.
  ASSERT_EQ(rtl::FindFirst("C:\\*.*", rtl::faAnyFile, rec), 0);
  EXPECT_EQ(rec.Name, rtl::FromUtf8("ข้อมูล"));
  rtl::FindClose(rec);
}

TEST_F(Files, CurrentFolderInTheSystemsForm) {
  fs::create_directories(root_ / "ORVWIN");
  ASSERT_TRUE(rtl::SetCurrentDir("c:\\orvwin"));
  EXPECT_EQ(rtl::GetCurrentDir(), "C:\\ORVWIN");
  Write("ORVWIN/CONFIG.MDB", "x");
  EXPECT_TRUE(rtl::FileExists("config.mdb"));
  EXPECT_TRUE(rtl::FileExists(rtl::GetCurrentDir() + "\\CONFIG.MDB"));
  EXPECT_FALSE(rtl::SetCurrentDir("C:\\NOWHERE"));
}

TEST_F(Files, RenameNeverReplacesAndRefusesAFileInUse) {
  Write("DATA.MDB", "data");
  Write("_comp.mdb", "old");
  // A target that exists in any case blocks the rename, so no file is replaced.
  EXPECT_FALSE(rtl::RenameFile("C:\\DATA.MDB", "C:\\_COMP.MDB"));  // exists, in another case
  fs::remove(root_ / "_comp.mdb");
  {
    // While f has the file open, rename and delete both fail; once the block ends, the rename
    // below succeeds.
    rtl::TUntypedFile f;
    f.Reset("C:\\DATA.MDB");
    EXPECT_FALSE(rtl::RenameFile("C:\\DATA.MDB", "C:\\_COMP.MDB"));
    EXPECT_FALSE(rtl::DeleteFile("C:\\DATA.MDB"));
  }
  EXPECT_TRUE(rtl::RenameFile("C:\\DATA.MDB", "C:\\_COMP.MDB"));
  EXPECT_TRUE(rtl::FileExists("C:\\_COMP.MDB"));
  EXPECT_FALSE(rtl::RenameFile("C:\\DATA.MDB", "C:\\X.MDB"));  // gone
  // Changing only the case of the name is allowed, because the target found is the source itself.
  EXPECT_TRUE(rtl::RenameFile("C:\\_COMP.MDB", "C:\\_comp.mdb"));  // case only
  EXPECT_TRUE(fs::exists(root_ / "_comp.mdb"));
}

TEST_F(Files, AFileHeldByAnotherProcessIsInUse) {
  Write("DATA.MDB", "data");
  {
    std::unique_ptr<rtl::FileUseLock> held;  // set in the child only
    // The lambda runs in the child, which keeps its shared lock while the block lasts. Leaving the
    // block ends the hold, so the rename that follows succeeds.
    HoldingChild child([&held] {
      held = rtl::FileUseLock::TryAcquire(rtl::ToHostPath("C:\\DATA.MDB"), rtl::FileUseLock::Mode::Shared);
      return held != nullptr;
    });
    ASSERT_TRUE(child.Holds());
    EXPECT_FALSE(rtl::RenameFile("C:\\DATA.MDB", "C:\\_COMP.MDB"));
    EXPECT_FALSE(rtl::DeleteFile("C:\\DATA.MDB"));
    EXPECT_EQ(rtl::FileUseLock::TryAcquire(rtl::ToHostPath("C:\\DATA.MDB"), rtl::FileUseLock::Mode::Exclusive), nullptr);
  }
  EXPECT_TRUE(rtl::RenameFile("C:\\DATA.MDB", "C:\\_COMP.MDB"));
}

// Another program that only has the file open, without any lock (an idle sqlite3 shell): in
// use all the same. A descriptor of this process's own, outside the file layer, is not.
TEST_F(Files, AFileAnotherProcessOnlyHasOpenIsInUse) {
  Write("DATA.MDB", "data");
  const std::string host = rtl::ToHostPath("C:\\DATA.MDB");
  const int own = ::open(host.c_str(), O_RDONLY);
  ASSERT_GE(own, 0);
  EXPECT_FALSE(rtl::IsFileInUse(host));
  {
    HoldingChild child([&host] { return ::open(host.c_str(), O_RDONLY) >= 0; });
    ASSERT_TRUE(child.Holds());
    EXPECT_TRUE(rtl::IsFileInUse(host));
    EXPECT_FALSE(rtl::RenameFile("C:\\DATA.MDB", "C:\\0OLD.MDB"));
    EXPECT_FALSE(rtl::DeleteFile("C:\\DATA.MDB"));
  }
  ::close(own);
  EXPECT_FALSE(rtl::IsFileInUse(host));
  EXPECT_TRUE(rtl::RenameFile("C:\\DATA.MDB", "C:\\0OLD.MDB"));
}

// Record locks another program may hold on a file: SQLite's, during a write and during a read
// (its lock bytes lie at 1 GB, past the end of a small file), and other programs' own.
struct RecordLock {
  const char* what;
  int command;
  short type;
  off_t start, length;
};
// The SQLite entries follow its lock layout at 0x40000000. The exclusive lock spans the pending
// byte, the reserved byte and the 510 shared bytes, 512 in all, while a read holds only the shared
// range from 0x40000002.
const RecordLock kRecordLocks[] = {
    {"SQLite's exclusive lock (BEGIN EXCLUSIVE)", F_SETLK, F_WRLCK, 0x40000000, 512},
    {"SQLite's shared lock (a read in a transaction)", F_SETLK, F_RDLCK, 0x40000002, 510},
    {"a write lock on the first byte", F_SETLK, F_WRLCK, 0, 1},
    {"an open-file-description lock on the whole file", F_OFD_SETLK, F_WRLCK, 0, 0},
};

bool TakeRecordLock(int fd, const RecordLock& lock) {
  // Value-initialised so that l_pid is 0, which F_OFD_SETLK requires. Neither command waits, so a
  // conflicting lock makes this return false.
  struct flock l {};
  l.l_type = lock.type;
  l.l_whence = SEEK_SET;
  l.l_start = lock.start;
  l.l_len = lock.length;
  return ::fcntl(fd, lock.command, &l) == 0;
}

TEST_F(Files, AFileAnotherProcessHasLockedIsInUse) {
  Write("DATA.MDB", "data");
  const std::string host = rtl::ToHostPath("C:\\DATA.MDB");
  // Each lock gets a fresh child. After the child ends, the file must be free again and still in
  // place, showing that no rename or delete went through.
  for (const RecordLock& lock : kRecordLocks) {
    SCOPED_TRACE(lock.what);
    {
      HoldingChild child([&] {
        const int fd = ::open(host.c_str(), O_RDWR);
        return fd >= 0 && TakeRecordLock(fd, lock);
      });
      ASSERT_TRUE(child.Holds());
      EXPECT_TRUE(rtl::IsFileInUse(host));
      EXPECT_FALSE(rtl::RenameFile("C:\\DATA.MDB", "C:\\0OLD.MDB"));
      EXPECT_FALSE(rtl::DeleteFile("C:\\DATA.MDB"));
    }
    EXPECT_FALSE(rtl::IsFileInUse(host));
    ASSERT_TRUE(rtl::FileExists("C:\\DATA.MDB"));
  }
  EXPECT_FALSE(rtl::FileExists("C:\\0OLD.MDB"));
}

// A second connection of this process opened outside the database layer holds its locks on
// another descriptor: seen as well.
TEST_F(Files, ARecordLockOfThisProcessOnAnotherDescriptorIsSeen) {
  Write("DATA.MDB", "data");
  const std::string host = rtl::ToHostPath("C:\\DATA.MDB");
  const int fd = ::open(host.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(TakeRecordLock(fd, kRecordLocks[0]));
  EXPECT_TRUE(rtl::IsFileInUse(host));
  ::close(fd);
  EXPECT_FALSE(rtl::IsFileInUse(host));
}

TEST_F(Files, DeleteReportsFailure) {
  fs::create_directories(root_ / "DIR");
  EXPECT_FALSE(rtl::DeleteFile("C:\\MISSING.MDB"));
  // A folder is not deleted as a file. X.MDB is then deleted through its lower-case spelling.
  EXPECT_FALSE(rtl::DeleteFile("C:\\DIR"));
  Write("X.MDB", "x");
  EXPECT_TRUE(rtl::DeleteFile("C:\\x.mdb"));
  EXPECT_FALSE(fs::exists(root_ / "X.MDB"));
}

TEST_F(Files, FindFirstMatchesPatternsWithoutRegardToCaseInNameOrder) {
  Write("DATA/b.mdb", "x");
  Write("DATA/A.MDB", "xy");
  Write("DATA/CONFIG.MDB", "x");
  Write("DATA/NOTES.TXT", "x");
  Write("DATA/README", "x");
  fs::create_directories(root_ / "DATA/STDDB.MDB");
  auto find = [](const char* pattern, int attr) {
    std::vector<std::string> names;
    rtl::TSearchRec rec;
    // Collects names until FindFirst or FindNext returns nonzero, then closes the search.
    for (int r = rtl::FindFirst(pattern, attr, rec); r == 0; r = rtl::FindNext(rec)) names.push_back(rec.Name);
    rtl::FindClose(rec);
    return names;
  };
  // Without faAnyFile the folder STDDB.MDB is left out. Names come in byte order, upper case
  // before lower, so b.mdb is last.
  EXPECT_EQ(find("C:\\DATA\\*.MDB", 0), (std::vector<std::string>{"A.MDB", "CONFIG.MDB", "b.mdb"}));
  EXPECT_EQ(find("C:\\data\\*.mdb", rtl::faAnyFile),
            (std::vector<std::string>{"A.MDB", "CONFIG.MDB", "STDDB.MDB", "b.mdb"}));
  EXPECT_EQ(find("C:\\DATA\\?.MDB", 0), (std::vector<std::string>{"A.MDB", "b.mdb"}));
  EXPECT_EQ(find("C:\\DATA\\READ*.*", 0), (std::vector<std::string>{"README"}));
  EXPECT_TRUE(find("C:\\NOWHERE\\*.*", rtl::faAnyFile).empty());
  rtl::TSearchRec rec;
  ASSERT_EQ(rtl::FindFirst("C:\\DATA\\A.MDB", 0, rec), 0);
  EXPECT_EQ(rec.Size, 2);
  // A pattern without wildcards matches once, and the next call ends the search with a nonzero
  // code.
  EXPECT_EQ(rtl::FindNext(rec), 18);
}

TEST_F(Files, BlocksReportTheBytesMoved) {
  Write("NEW.MDB", std::string(5000, 'x'));
  rtl::TUntypedFile in, out;
  in.Reset("C:\\NEW.MDB");
  out.Rewrite("C:\\COPY.MDB");
  EXPECT_EQ(in.Size(), 5000);
  char buf[2048];
  std::vector<std::size_t> counts;
  while (true) {
    const std::size_t n = in.BlockRead(buf, sizeof buf);
    counts.push_back(n);
    if (n == 0) break;
    EXPECT_EQ(out.BlockWrite(buf, n), n);
  }
  // 5000 bytes in 2048-byte blocks come as 2048 + 2048 + 904, then 0 marks the end.
  EXPECT_EQ(counts, (std::vector<std::size_t>{2048, 2048, 904, 0}));
  in.Close();
  out.Close();
  EXPECT_EQ(fs::file_size(root_ / "COPY.MDB"), 5000u);
}

TEST_F(Files, AFullDiskShortensAWriteWithoutError) {
  // The hook caps each write at 100 bytes, standing in for a full disk. BlockWrite reports the 100
  // bytes written and raises nothing.
  rtl::TUntypedFile::SetWriteHookForTesting([](std::size_t n) { return n > 100 ? std::size_t{100} : n; });
  rtl::TUntypedFile out;
  out.Rewrite("C:\\OUT.MDB");
  char buf[2048] = {};
  EXPECT_EQ(out.BlockWrite(buf, sizeof buf), 100u);
  out.Close();
}

TEST_F(Files, FailingOperationsRaiseInputOutputErrors) {
  rtl::TUntypedFile f;
  try {
    f.Reset("C:\\MISSING.MDB");
    FAIL();
  } catch (const rtl::EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), 2);
    EXPECT_EQ(e.Message(), "File not found");
  }
  EXPECT_THROW(f.Reset("Q:\\X.MDB"), rtl::EInOutError);
  EXPECT_THROW(f.BlockRead(nullptr, 0), rtl::EInOutError);
  fs::create_directories(root_ / "DIR");
  EXPECT_THROW(f.Reset("C:\\DIR"), rtl::EInOutError);
}

TEST_F(Files, TextLinesEndWithCrLfAndCtrlZEndsTheFile) {
  // Lines end at CRLF or at a lone LF, and an empty line is kept. The Ctrl-Z byte ends the file,
  // so JUNK is never read. The lower-case name given to Reset finds CONFIG.DAT.
  Write("CONFIG.DAT", "SCOMNAME;ABC\r\nACCMTH;5\nLAST;x\r\n\r\nTAIL\x1AJUNK\r\n");
  rtl::TTextFile t;
  t.Reset("C:\\config.dat");
  std::vector<std::string> lines;
  while (!t.Eof()) lines.push_back(t.ReadLn());
  EXPECT_EQ(lines, (std::vector<std::string>{"SCOMNAME;ABC", "ACCMTH;5", "LAST;x", "", "TAIL"}));
  t.Close();
  EXPECT_THROW(t.Reset("C:\\NONE.TBL"), rtl::EInOutError);
}

}  // namespace
