#pragma once
// Helpers of the xBase tests: the shared fixture folder, scratch folders, file bytes, MD5.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xbase/ApolloTable.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace xbase::test {

// The folder of the Clipper fixture files (read in place, never copied).
std::string FixtureDir();
std::string FixturePath(const std::string& file);

// A fresh scratch folder, removed when the object goes.
using ScratchDir = ::TempFolder;

void WriteBytes(const std::string& path, std::string_view bytes);

// Lower-case hex MD5 of the bytes.
std::string Md5(std::string_view bytes);

// Makes the engine library of this build the one TApolloEnv loads.
void UseBuiltEngine();

// Tests that read through the components: the engine of this build with both of its switches
// off at the start and again after each test.
class ComponentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UseBuiltEngine(); }
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<TApolloTable> OpenTable(const std::string& folder, std::string_view table,
                                          std::string_view index = "");
  std::unique_ptr<TApolloEnv> env_;
};

}  // namespace xbase::test

namespace xbase::test {
// Decodes the fixture notes' escapes: "\xHH" is the byte HH, "\\" a backslash.
std::string Unescape(std::string_view text);
}  // namespace xbase::test
