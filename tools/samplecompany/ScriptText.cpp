/*
 * Provides the line splitting, word splitting and whole-number parsing shared by the sample script
 * readers. The line numbers kept by ScriptLines are the ones that FailAt reports.
 */
#include "tools/samplecompany/ScriptText.h"

#include <charconv>

namespace samplecompany {

std::vector<ScriptLine> ScriptLines(std::string_view text) {
  std::vector<ScriptLine> lines;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without LF is still taken. A trailing LF adds no empty line, because the loop
    // stops once the text is empty. Numbers count every physical line, including blank and comment
    // lines.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    line = TrimBlanks(line);
    if (!line.empty() && line.front() != '#') lines.push_back({number, line});
  }
  return lines;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && static_cast<unsigned char>(line[at]) <= ' ') ++at;
    const std::size_t start = at;
    while (at < line.size() && static_cast<unsigned char>(line[at]) > ' ') ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

long Integer(std::string_view word, int line) {
  long value = 0;
  // The whole word must be used. A plus sign, a blank, an empty word or a value that overflows
  // long all fail.
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || word.empty())
    FailAt(line, "a whole number expected: " + std::string(word));
  return value;
}

}  // namespace samplecompany
