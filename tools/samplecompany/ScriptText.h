#pragma once
// Line handling shared by the sample's text readers.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace samplecompany {

inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The lines of the text with their numbers; blank lines and "#" comment lines left out.
struct ScriptLine {
  int number;
  std::string_view text;
};
std::vector<ScriptLine> ScriptLines(std::string_view text);

// Splits at blanks.
std::vector<std::string_view> Words(std::string_view line);

[[noreturn]] inline void FailAt(int line, const std::string& why) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + why);
}

// A whole number, the whole of WORD; FailAt otherwise.
long Integer(std::string_view word, int line);

}  // namespace samplecompany
