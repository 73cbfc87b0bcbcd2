/*
 * Reads a Clipper .NTX B-tree index: the constructor checks the header at offset 0 and loads the
 * root page, and every page comes through LoadPage, which checks the pointer, parses the page's
 * table of item offsets and caches the page. First, Next and Seek move a cursor kept in path_, a
 * stack of frames from the root down to the current page, each holding its slot; RecNo and Key
 * read the top frame, and an empty path means the walk is over. Push refuses loops and counts
 * pages entered against the distinct pages ever loaded.
 */
#include "platform/xbase/engine/NtxIndex.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/xbase/engine/LittleEndian.h"

namespace xbase {

namespace {
constexpr unsigned kMaxDepth = 64;
constexpr std::size_t kCachedPages = 256;
}  // namespace

// items holds count + 1 offsets: the last item carries only the child pointer to the rightmost
// subtree.
struct NtxIndex::Page {
  std::array<std::uint8_t, kPageSize> bytes{};
  unsigned count = 0;
  std::vector<std::uint16_t> items;  // offset of item i inside the page, i = 0..count

  // Each item is a 4-byte child page offset (0 on a leaf), a 4-byte record number, then keySize
  // key bytes.
  std::uint32_t Child(unsigned i) const { return ReadU32(bytes.data() + items[i]); }
  std::uint32_t RecNo(unsigned i) const { return ReadU32(bytes.data() + items[i] + 4); }
  const std::uint8_t* Key(unsigned i) const { return bytes.data() + items[i] + 8; }
};

NtxIndex::NtxIndex(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {
  const std::uint64_t size = source_->Size();
  if (size < kPageSize)
    throw rtl::EDatabaseError(rtl::Format("%s is not a Clipper index: %llu bytes is too short for its header",
                                          Name().c_str(), static_cast<unsigned long long>(size)));
  std::array<std::uint8_t, kPageSize> h{};
  source_->ReadAt(0, h.data(), h.size());
  header_.signature = ReadU16(&h[0]);
  header_.version = ReadU16(&h[2]);
  header_.root = ReadU32(&h[4]);
  header_.freeList = ReadU32(&h[8]);
  header_.itemSize = ReadU16(&h[12]);
  header_.keySize = ReadU16(&h[14]);
  header_.keyDecimals = ReadU16(&h[16]);
  header_.maxItem = ReadU16(&h[18]);
  header_.halfPage = ReadU16(&h[20]);
  // Up to max bytes, stopping at the first zero byte.
  auto text = [&](unsigned at, unsigned max) {
    const auto* p = h.data() + at;
    return rtl::AnsiString(reinterpret_cast<const char*>(p), static_cast<std::size_t>(std::find(p, p + max, 0) - p));
  };
  header_.expression = text(22, 256);
  header_.unique = h[278] != 0;
  header_.descending = h[280] != 0;
  header_.forExpression = text(282, 256);

  // 3: Clipper Summer '87; 6 and 7: Clipper 5 and its successors.
  const unsigned sig = header_.signature & 0xFF;
  if (sig != 3 && sig != 6 && sig != 7)
    throw rtl::EDatabaseError(
        rtl::Format("%s is not a Clipper index (signature %u)", Name().c_str(), header_.signature));
  const unsigned ks = header_.keySize, items = header_.maxItem + 1u;
  if (ks == 0 || ks > 256) Damaged(rtl::Format("key length %u does not fit a page", ks));
  if (header_.itemSize != ks + 8)
    Damaged(rtl::Format("item size %u does not match the key length %u", header_.itemSize, ks));
  if (header_.keyDecimals >= ks && header_.keyDecimals != 0)
    Damaged(rtl::Format("key decimals %u do not fit the key length %u", header_.keyDecimals, ks));
  // A page is a 2-byte count, a 2-byte offset per item, then the items: keySize 10, itemSize 18
  // and maxItem 40 need 2 + 82 + 738 = 822 bytes.
  if (header_.maxItem < 2 || 2 + 2 * items + items * header_.itemSize > kPageSize)
    Damaged(rtl::Format("%u keys of %u bytes do not fit a page", header_.maxItem, ks));
  if (header_.expression.empty()) Damaged("the key expression is empty");
  // 4 is where the root pointer lies in the header, named in any error text.
  LoadPage(header_.root, 4);
}

void NtxIndex::Damaged(const rtl::AnsiString& what) const {
  throw rtl::EDatabaseError(Name() + " is damaged: " + what);
}

std::shared_ptr<const NtxIndex::Page> NtxIndex::LoadPage(std::uint32_t offset, std::uint64_t pointerAt) {
  if (auto it = cache_.find(offset); it != cache_.end()) return it->second;
  const std::uint64_t size = source_->Size();
  // Below kPageSize lies the header, so pointer 0 is refused as well.
  if (offset < kPageSize || offset % kPageSize != 0 || std::uint64_t{offset} + kPageSize > size)
    Damaged(rtl::Format("pointer %u (0x%X) read at file offset %llu does not address a page inside the %llu-byte file",
                        offset, offset, static_cast<unsigned long long>(pointerAt),
                        static_cast<unsigned long long>(size)));
  auto page = std::make_shared<Page>();
  source_->ReadAt(offset, page->bytes.data(), kPageSize);
  page->count = ReadU16(page->bytes.data());
  if (page->count > header_.maxItem)
    Damaged(rtl::Format("the page at offset %u holds %u keys, more than the %u a page can hold", offset, page->count,
                        header_.maxItem));
  // Items must lie after the table of offsets, not over it.
  const unsigned firstItem = 2 + 2 * (header_.maxItem + 1u);
  page->items.resize(page->count + 1);
  for (unsigned i = 0; i <= page->count; ++i) {
    const unsigned at = ReadU16(page->bytes.data() + 2 + 2 * i);
    if (at < firstItem || at + header_.itemSize > kPageSize)
      Damaged(rtl::Format("item %u of the page at offset %u lies at %u, outside the page's items", i, offset, at));
    page->items[i] = static_cast<std::uint16_t>(at);
  }
  // The cache is emptied whole when full; pages still on path_ stay alive through their
  // shared_ptr.
  if (cache_.size() >= kCachedPages) cache_.clear();
  cache_.emplace(offset, page);
  pagesMet_.insert(offset);
  return page;
}

void NtxIndex::LeadsBackUp(std::uint64_t pointerAt, std::uint32_t offset) const {
  Damaged(rtl::Format("the pointer read at file offset %llu leads back up the tree to the page at offset %u",
                      static_cast<unsigned long long>(pointerAt), offset));
}

void NtxIndex::Push(std::uint32_t offset, std::uint64_t pointerAt) {
  // A page already on the path would be entered again without end.
  for (const Frame& f : path_)
    if (f.offset == offset) LeadsBackUp(pointerAt, offset);
  if (path_.size() >= kMaxDepth) Damaged(rtl::Format("the tree is deeper than %u levels", kMaxDepth));
  path_.push_back(Frame{LoadPage(offset, pointerAt), offset, 0});
  // Pages shared by several parents: the walk would grow with the sharing, not the file.
  if (++pagesEntered_ > pagesMet_.size()) Damaged("the tree reaches some of its pages more than once");
}

void NtxIndex::DescendLeftmost(std::uint32_t offset, std::uint64_t pointerAt) {
  for (;;) {
    Push(offset, pointerAt);
    const Page& p = *path_.back().page;
    const std::uint32_t child = p.Child(0);
    if (child == 0) return;
    // The file offset of the item holding the child pointer, for error texts.
    pointerAt = std::uint64_t{offset} + p.items[0];
    offset = child;
  }
}

void NtxIndex::Normalize() {
  while (!path_.empty() && path_.back().slot >= path_.back().page->count) path_.pop_back();
}

// Counts levels down the leftmost children without touching path_.
unsigned NtxIndex::Depth() {
  std::vector<std::uint32_t> levels;
  std::uint32_t offset = header_.root;
  std::uint64_t at = 4;
  for (;;) {
    // A page met again on the way down is a loop, however deep it lies.
    if (std::find(levels.begin(), levels.end(), offset) != levels.end()) LeadsBackUp(at, offset);
    if (levels.size() >= kMaxDepth) Damaged(rtl::Format("the tree is deeper than %u levels", kMaxDepth));
    levels.push_back(offset);
    auto p = LoadPage(offset, at);
    if (p->Child(0) == 0) return static_cast<unsigned>(levels.size());
    at = std::uint64_t{offset} + p->items[0];
    offset = p->Child(0);
  }
}

void NtxIndex::First() {
  path_.clear();
  pagesEntered_ = 0;
  DescendLeftmost(header_.root, 4);
  Normalize();
}

void NtxIndex::Next() {
  if (path_.empty()) return;
  Frame& top = path_.back();
  // After the key at slot, the next key is the leftmost of the subtree to its right, if it has
  // one; otherwise the key at slot + 1, or, when slot + 1 is count, Normalize climbs to the
  // parent's key.
  ++top.slot;
  if (top.slot <= top.page->count) {
    const std::uint32_t child = top.page->Child(top.slot);
    if (child != 0) DescendLeftmost(child, std::uint64_t{top.offset} + top.page->items[top.slot]);
  }
  Normalize();
}

int NtxIndex::Compare(std::string_view key, std::string_view value) const {
  // Only value.size() bytes are compared, so a shorter value seeks by prefix; descending indexes
  // store keys in reverse, hence the flipped sign.
  const int c = std::memcmp(key.data(), value.data(), value.size());
  return header_.descending ? -c : c;
}

void NtxIndex::Seek(std::string_view value) {
  // Longer values are cut to the key size so memcmp stays inside the key.
  if (value.size() > header_.keySize) value = value.substr(0, header_.keySize);
  path_.clear();
  pagesEntered_ = 0;
  std::uint32_t offset = header_.root;
  std::uint64_t at = 4;
  for (;;) {
    Push(offset, at);
    Frame& top = path_.back();
    const Page& p = *top.page;
    // Binary search for the first key not before value in index order.
    unsigned lo = 0, hi = p.count;
    while (lo < hi) {
      const unsigned mid = (lo + hi) / 2;
      if (Compare({reinterpret_cast<const char*>(p.Key(mid)), header_.keySize}, value) < 0) lo = mid + 1;
      else hi = mid;
    }
    top.slot = lo;
    const std::uint32_t child = p.Child(lo);
    // At a leaf lo is the first key not before value; lo == count lets Normalize climb to the next
    // key above, or end the walk.
    if (child == 0) break;
    at = std::uint64_t{offset} + p.items[lo];
    offset = child;
  }
  Normalize();
}

// 0 when the walk is over.
std::uint32_t NtxIndex::RecNo() const { return path_.empty() ? 0 : path_.back().page->RecNo(path_.back().slot); }

std::string_view NtxIndex::Key() const {
  if (path_.empty()) return {};
  const Frame& top = path_.back();
  return {reinterpret_cast<const char*>(top.page->Key(top.slot)), header_.keySize};
}

}  // namespace xbase
