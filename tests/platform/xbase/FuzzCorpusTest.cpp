// The fuzzing corpus replayed in the ordinary test build (with its sanitizers): every input is
// read without a crash, a hang or an error other than the platform's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "tests/platform/xbase/TestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(FuzzCorpus, EveryInputIsReadWithoutHarm) {
  int inputs = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(ORV_SOURCE_DIR) + "/tests/platform/xbase/fuzz/corpus")) {
    const std::string bytes = FileBytes(entry.path().string());
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    ++inputs;
  }
  EXPECT_GE(inputs, 6);
}

}  // namespace
