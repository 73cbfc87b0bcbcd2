#pragma once
// A test program's own X server: an Xvfb started before the first test, which the program's
// Qt application then uses (QT_QPA_PLATFORM=xcb); stopped when the program ends. Without
// Xvfb the program fails: its tests never fall back to the headless platform.
//
// The windows' properties are read as a window manager reads them, over a connection of
// the test's own.
#include <string>
#include <vector>

namespace xserver {

// Registers the server as a test environment; call once, before RUN_ALL_TESTS (for example
// from a static initialiser of the test file).
bool UseOwnXServer();

// The value of a window's property and its type's name ("UTF8_STRING", "STRING"); a missing
// property has the type "".
struct Property {
  std::string type;
  std::string value;
};
Property ReadProperty(unsigned long window, const std::string& name);
// The names of every property the window has.
std::vector<std::string> PropertyNames(unsigned long window);

}  // namespace xserver
