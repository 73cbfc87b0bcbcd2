// The copy of a whole file through one buffer of 2048 bytes.
#include "platform/rtl/BlockCopy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

// Each test's files live in a temporary folder of their own. The write hook is cleared after every
// test so that one test's hook does not reach the next.
class BlockCopy : public ::testing::Test {
 protected:
  void TearDown() override { rtl::TUntypedFile::SetWriteHookForTesting(nullptr); }
  std::string File(const char* name) const { return dir_.File(name); }
  std::string Bytes(const char* name) const { return FileBytes(File(name)); }
  TempFolder dir_{"orv_copy"};
};

// The hook records the byte count of every write, and the callback records the running total. 5000
// bytes are written as 2048, 2048 and 904, followed by the zero-length read, which is still
// written, so the total 5000 is reported twice.
TEST_F(BlockCopy, EveryBlockReadIsWrittenTheLastEmptyOneIncluded) {
  const struct {
    std::size_t size;
    std::vector<std::size_t> blocks;
    std::vector<long long> copied;
  } cases[] = {
      {5000, {2048, 2048, 904, 0}, {2048, 4096, 5000, 5000}},
      {2048, {2048, 0}, {2048, 2048}},
      {0, {0}, {0}},
  };
  for (const auto& c : cases) {
    std::string bytes(c.size, '\0');
    // i * 13 is truncated to a char, so neighbouring bytes differ and a misplaced block shows in
    // the final byte comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
    std::ofstream(File("SRC.BIN"), std::ios::binary) << bytes;
    std::vector<std::size_t> blocks;
    std::vector<long long> copied;
    rtl::TUntypedFile::SetWriteHookForTesting([&](std::size_t count) {
      blocks.push_back(count);
      return count;
    });
    {
      // The inner scope closes both files before DST.BIN is read back.
      rtl::TUntypedFile from, to;
      from.Reset(File("SRC.BIN"));
      to.Rewrite(File("DST.BIN"));
      rtl::CopyBlocks(from, to, [&](long long done) { copied.push_back(done); });
    }
    EXPECT_EQ(blocks, c.blocks) << c.size;
    EXPECT_EQ(copied, c.copied) << c.size;
    EXPECT_EQ(Bytes("DST.BIN"), bytes) << c.size;
  }
}

TEST_F(BlockCopy, ABlockStoredInPartIsAFullDisk) {
  std::ofstream(File("SRC.BIN"), std::ios::binary) << std::string(5000, 'x');
  int writes = 0;
  // On the second write the hook reports one byte fewer than was asked, like a disk that took only
  // part of a block.
  rtl::TUntypedFile::SetWriteHookForTesting([&](std::size_t count) { return ++writes == 2 ? count - 1 : count; });
  std::vector<long long> copied;
  rtl::TUntypedFile from, to;
  from.Reset(File("SRC.BIN"));
  to.Rewrite(File("DST.BIN"));
  try {
    rtl::CopyBlocks(from, to, [&](long long done) { copied.push_back(done); });
    ADD_FAILURE() << "a copy cut short was taken for complete";
  } catch (const rtl::EInOutError& e) {
    // A short write surfaces as I/O error 101 with the message "Disk full".
    EXPECT_EQ(e.ErrorCode(), 101);
    EXPECT_EQ(e.Message(), "Disk full");
  }
  EXPECT_EQ(copied, std::vector<long long>{2048});  // nothing told of the block cut short
  EXPECT_EQ(writes, 2);                              // and nothing written after it
}

}  // namespace
