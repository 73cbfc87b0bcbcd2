#pragma once
// The bytes of a file, for tests that compare files or look into them.
#include <fstream>
#include <iterator>
#include <string>

// All of the file's bytes ("" when there is none).
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
