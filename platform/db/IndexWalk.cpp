#include "platform/db/IndexWalk.h"

namespace db {

namespace {

// After this many rows of one walk in index order, the rest comes from one sorted pass over
// the table: a large table's rows are then read in file order instead of one look-up each.
constexpr std::int64_t kSortedWalkAfter = 10000;

}  // namespace

void IndexWalk::Start(Connection& connection, const std::string& select, const std::string& orderBy,
                      const std::string& filter, bool indexed) {
  Stop();
  connection_ = &connection;
  select_ = select;
  orderBy_ = orderBy;
  rows_ = 0;
  if (!filter.empty()) {
    // The rows that pass, from one scan, sorted.
    walk_ = std::make_unique<Statement>(connection, select + " NOT INDEXED WHERE " + filter + " ORDER BY " + orderBy);
    sorted_ = true;
    return;
  }
  walk_ = std::make_unique<Statement>(connection, select + " ORDER BY " + orderBy);
  sorted_ = !indexed;
}

void IndexWalk::Sort() {
  sorted_ = true;
  const std::int64_t standsOn = walk_->IntAt(0);
  auto sorted = std::make_unique<Statement>(*connection_, select_ + " NOT INDEXED ORDER BY " + orderBy_);
  for (std::int64_t row = 0; row < rows_; ++row)
    if (!sorted->Step()) return;
  // Both passes give the one order of (key, rowid); the index walk goes on should they differ.
  if (sorted->IntAt(0) == standsOn) walk_ = std::move(sorted);
}

bool IndexWalk::Step() {
  if (!sorted_ && rows_ == kSortedWalkAfter) Sort();
  ++rows_;
  bool stepped = false;
  try {
    stepped = walk_->Step();
  } catch (...) {
    // A failed statement starts again from its first row: the walk is given up.
    Stop();
    throw;
  }
  if (!stepped) Stop();
  return stepped;
}

}  // namespace db
