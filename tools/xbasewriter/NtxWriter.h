#pragma once
// Writes Clipper indexes (.NTX) as a bulk build does: keys sorted (equal keys in record
// order), leaves filled to the page's capacity, each page's last key but one carried up.
#include <cstdint>
#include <string>
#include <vector>

namespace xbase {

struct NtxWriteOptions {
  std::string expression;     // the key expression, e.g. "DOCNO"
  unsigned keySize = 0;
  unsigned keyDecimals = 0;
  bool unique = false;
  bool descending = false;
  unsigned maxItem = 0;       // keys per page; 0: as many as fit, made even
};

class NtxWriter {
 public:
  explicit NtxWriter(NtxWriteOptions options);

  // key: the key bytes as the index stores them (see NtxKey.h), blank-padded to the key size.
  void Add(std::string key, std::uint32_t recno);
  // Writes the index; std::runtime_error when the file cannot be written.
  void Write(const std::string& hostPath) const;

  unsigned MaxItem() const { return maxItem_; }

 private:
  NtxWriteOptions options_;
  unsigned maxItem_;
  std::vector<std::pair<std::string, std::uint32_t>> keys_;
};

}  // namespace xbase
