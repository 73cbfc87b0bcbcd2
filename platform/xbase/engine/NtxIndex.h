#pragma once
// A Clipper index (.NTX): a header page and a B-tree of 1024-byte pages whose pointers are
// byte offsets into the file. Keys live in branch pages as well as in leaves, so the keys
// in order come from an in-order walk. Read only, with a cursor over the keys.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/rtl/Text.h"
#include "platform/xbase/engine/ByteSource.h"

namespace xbase {

struct NtxHeader {
  std::uint16_t signature = 0;
  std::uint16_t version = 0;      // update counter
  std::uint32_t root = 0;         // byte offset of the root page
  std::uint32_t freeList = 0;
  std::uint16_t itemSize = 0;     // key size + 8
  std::uint16_t keySize = 0;
  std::uint16_t keyDecimals = 0;
  std::uint16_t maxItem = 0;      // keys per page
  std::uint16_t halfPage = 0;
  rtl::AnsiString expression;
  rtl::AnsiString forExpression;
  bool unique = false;
  bool descending = false;
};

class NtxIndex {
 public:
  static constexpr unsigned kPageSize = 1024;

  // Reads and checks the header and the root page; EDatabaseError naming the file.
  explicit NtxIndex(std::unique_ptr<ByteSource> source);

  const rtl::AnsiString& Name() const { return source_->Name(); }
  const NtxHeader& Header() const { return header_; }
  // Levels of the tree along its leftmost path.
  unsigned Depth();

  // The cursor. Moves raise EDatabaseError for a damaged tree: pointers outside the file,
  // pages that point back up the tree, pages reached more than once (a walk from First or
  // Seek that enters more pages than the walks have met in the file).
  void First();
  void Next();
  // Stands on the first key that is not below value in index order, comparing only as many
  // bytes as value has (a shorter value matches the keys that begin with it); the end when
  // there is none.
  void Seek(std::string_view value);
  bool AtEnd() const { return path_.empty(); }
  // The current key's record number and bytes (valid until the next move).
  std::uint32_t RecNo() const;
  std::string_view Key() const;

 private:
  struct Page;
  struct Frame {
    std::shared_ptr<const Page> page;
    std::uint32_t offset;
    unsigned slot;
  };

  std::shared_ptr<const Page> LoadPage(std::uint32_t offset, std::uint64_t pointerAt);
  void Push(std::uint32_t offset, std::uint64_t pointerAt);
  void DescendLeftmost(std::uint32_t offset, std::uint64_t pointerAt);
  void Normalize();
  [[noreturn]] void LeadsBackUp(std::uint64_t pointerAt, std::uint32_t offset) const;
  int Compare(std::string_view key, std::string_view value) const;
  [[noreturn]] void Damaged(const rtl::AnsiString& what) const;

  std::unique_ptr<ByteSource> source_;
  NtxHeader header_;
  std::unordered_map<std::uint32_t, std::shared_ptr<const Page>> cache_;
  std::vector<Frame> path_;
  // Every page met so far, and the pages the current walk has entered: a sound tree enters
  // each of its pages at most once per walk.
  std::unordered_set<std::uint32_t> pagesMet_;
  std::uint64_t pagesEntered_ = 0;
};

}  // namespace xbase
