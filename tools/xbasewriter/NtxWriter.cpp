/*
 * Builds the index in memory and writes it with one fwrite. Write sorts a copy of the keys, packs
 * them into leaf pages, carries one key per page boundary up to make the next level, and repeats
 * until a level fits in one page, the root. The first 1024-byte page is the header, filled last
 * once the root's offset is known.
 */
#include "tools/xbasewriter/NtxWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/xbase/engine/LittleEndian.h"

namespace xbase {

namespace {

constexpr unsigned kPage = 1024;

struct Entry {
  const std::string* key;
  std::uint32_t recno;
};

}  // namespace

NtxWriter::NtxWriter(NtxWriteOptions options) : options_(std::move(options)) {
  if (options_.keySize == 0 || options_.keySize > 250) throw std::runtime_error("bad key size");
  // Each of the maxItem + 1 items takes its bytes and a 2-byte offset; the key count takes 2.
  unsigned m = (kPage - 2) / (options_.keySize + 10) - 1;
  // Key size 10 gives 1022 / 20 - 1 = 50: 51 items of 18 bytes, plus 51 two-byte offsets and the
  // count, take 1022 bytes. A maxItem given by the caller is only capped, not made even.
  if (m % 2) --m;
  maxItem_ = options_.maxItem ? std::min(options_.maxItem, m) : m;
  if (maxItem_ < 2) throw std::runtime_error("key too long for a page");
}

void NtxWriter::Add(std::string key, std::uint32_t recno) {
  key.resize(options_.keySize, ' ');
  keys_.emplace_back(std::move(key), recno);
}

void NtxWriter::Write(const std::string& hostPath) const {
  std::vector<std::pair<std::string, std::uint32_t>> sorted = keys_;
  // stable_sort keeps equal keys in the order Add received them, whichever direction is chosen.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
    return options_.descending ? a.first > b.first : a.first < b.first;
  });
  const unsigned itemSize = options_.keySize + 8;
  const unsigned firstItem = 2 + 2 * (maxItem_ + 1);
  std::string file(kPage, '\0');

  auto writePage = [&](const std::vector<Entry>& keys, const std::vector<std::uint32_t>& children) {
    const auto offset = static_cast<std::uint32_t>(file.size());
    std::string page(kPage, '\0');
    PutU16(page, 0, static_cast<unsigned>(keys.size()));
    for (unsigned i = 0; i <= maxItem_; ++i) PutU16(page, 2 + 2 * i, firstItem + i * itemSize);
    // Each page holds one item more than it has keys; the last item gives only the rightmost child
    // and a blank key. Leaves get zero child pointers.
    for (std::size_t i = 0; i <= keys.size(); ++i) {
      const std::size_t at = firstItem + i * itemSize;
      PutU32(page, at, children.empty() ? 0 : children[i]);
      if (i < keys.size()) {
        PutU32(page, at + 4, keys[i].recno);
        std::memcpy(&page[at + 8], keys[i].key->data(), options_.keySize);
      } else {
        std::memset(&page[at + 8], ' ', options_.keySize);
      }
    }
    file += page;
    return offset;
  };

  std::vector<Entry> level;
  for (const auto& k : sorted) level.push_back({&k.first, k.second});
  std::vector<std::uint32_t> children;  // empty for the leaves, else level.size() + 1
  std::uint32_t root = 0;
  for (;;) {
    std::vector<Entry> carried;
    std::vector<std::uint32_t> pages;
    std::size_t i = 0;
    for (;;) {
      const std::size_t remaining = level.size() - i;
      std::size_t take = remaining;
      // With maxItem 4 and 5 keys left, taking 4 would carry the fifth and leave an empty page;
      // taking 3 carries one key and leaves one for the last page.
      if (remaining > maxItem_) take = remaining == maxItem_ + 1u ? maxItem_ - 1u : maxItem_;
      std::vector<Entry> keys(level.begin() + static_cast<long>(i), level.begin() + static_cast<long>(i + take));
      std::vector<std::uint32_t> kids;
      if (!children.empty())
        kids.assign(children.begin() + static_cast<long>(i), children.begin() + static_cast<long>(i + take + 1));
      pages.push_back(writePage(keys, kids));
      if (take == remaining) break;
      // The key after each page goes up, so the next level has one key fewer than it has pages,
      // which is what the children list needs.
      carried.push_back(level[i + take]);
      i += take + 1;
    }
    // With no keys, one empty leaf is written and becomes the root.
    if (pages.size() == 1) {
      root = pages[0];
      break;
    }
    level = std::move(carried);
    children = std::move(pages);
  }

  PutU16(file, 0, 6);
  PutU16(file, 2, 1);
  PutU32(file, 4, root);
  PutU32(file, 8, 0);
  PutU16(file, 12, itemSize);
  PutU16(file, 14, options_.keySize);
  PutU16(file, 16, options_.keyDecimals);
  PutU16(file, 18, maxItem_);
  PutU16(file, 20, maxItem_ / 2);
  std::memcpy(&file[22], options_.expression.data(), std::min<std::size_t>(options_.expression.size(), 255));
  file[278] = options_.unique ? 1 : 0;
  file[280] = options_.descending ? 1 : 0;

  std::FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + hostPath);
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + hostPath);
}

}  // namespace xbase
