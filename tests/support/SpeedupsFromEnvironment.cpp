// Linked into the test programs that CTest runs a second time with ORV_DB_SPEEDUPS=off in the
// environment: the program then runs with the database layer's speed machinery off
// (TDBEngine::SetSpeedups), from before anything opens a database.
#include <cstdlib>
#include <string_view>

#include "platform/db/DBEngine.h"

namespace {

const bool kSpeedupsRead = [] {
  const char* setting = std::getenv("ORV_DB_SPEEDUPS");
  if (setting && std::string_view(setting) == "off") db::TDBEngine::SetSpeedups(false);
  return true;
}();

}  // namespace
