// Loading the engine library: found through the variable or beside the program, and the
// failure that ends the program when it cannot be loaded.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/xbase/ApolloEnv.h"
#include "platform/xbase/EngineLibrary.h"
#include "tests/platform/xbase/TestSupport.h"

namespace xbase {
namespace {

class EngineLoading : public ::testing::Test {
 protected:
  void TearDown() override { test::UseBuiltEngine(); }
};

TEST_F(EngineLoading, LoadsTheLibraryNamedByTheVariable) {
  test::UseBuiltEngine();
  TApolloEnv env;
  EXPECT_EQ(env.Api().version, SDE_API_VERSION);
  EXPECT_EQ(env.ApplyTo(), TApplyTo{atLocal});
  TApolloEnv second;  // the switches belong to the engine as a whole
  env.SetSoftSeek(true);
  env.SetDeleted(true);
  EXPECT_TRUE(second.SoftSeek());
  EXPECT_TRUE(second.Deleted());
  second.SetSoftSeek(false);
  second.SetDeleted(false);
  EXPECT_FALSE(env.SoftSeek());
  EXPECT_FALSE(env.Deleted());
}

TEST_F(EngineLoading, FindsTheLibraryBesideTheProgram) {
  ::unsetenv(kEngineLibraryVariable);
  const std::string path = EngineLibraryPath();
  EXPECT_EQ(std::filesystem::path(path).filename(), kEngineLibraryFile);
  EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::canonical("/proc/self/exe").parent_path());
  EXPECT_NO_THROW(TApolloEnv());
}

TEST_F(EngineLoading, FailureGivesTheMessageThatEndsTheProgram) {
  test::ScratchDir dir;
  test::WriteBytes(dir.File("libsde50.so"), "not a library");
  for (const std::string& path : {dir.File("missing.so"), dir.File("libsde50.so"), std::string("libm.so.6")}) {
    ::setenv(kEngineLibraryVariable, path.c_str(), 1);
    try {
      TApolloEnv env;
      ADD_FAILURE() << "loaded " << path;
    } catch (const EApolloLoadError& e) {
      EXPECT_EQ(e.Message(), "APOLLO: Unable to load required SDE50.DLL") << path;
    }
  }
}

}  // namespace
}  // namespace xbase
