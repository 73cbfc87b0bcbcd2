#pragma once
// Field copies of the table rules. A copy as text reads the source's text and writes it, so
// that the receiving field converts it; an empty source leaves the receiving field empty.
#include <string_view>

#include "platform/db/Dataset.h"
#include "platform/xbase/ApolloTable.h"

namespace transfer_rules {

inline void CopyAsText(db::TDAODataset& to, std::string_view toField, db::TDAODataset& from,
                       std::string_view fromField) {
  to.FieldByName(toField).SetAsString(from.FieldByName(fromField).AsString());
}

inline void CopyAsText(db::TDAODataset& to, std::string_view field, db::TDAODataset& from) {
  CopyAsText(to, field, from, field);
}

inline rtl::Currency CurrencyOf(db::TDAODataset& table, std::string_view field) {
  return table.FieldByName(field).AsCurrency();
}

inline rtl::AnsiString TextOf(db::TDAODataset& table, std::string_view field) {
  return table.FieldByName(field).AsString();
}

}  // namespace transfer_rules
