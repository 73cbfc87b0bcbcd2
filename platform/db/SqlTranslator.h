#pragma once
// Carries a parsed statement over to SQLite with the same effect: names checked against the
// table's layout and quoted, texts and numbers passed as values (never spliced into the
// SQL), currency compared and assigned in its scaled form, Like patterns with * and ?
// turned into SQLite's, ISNULL, Int and TRIM$ written out.
#include "platform/db/SqlAst.h"
#include "platform/db/TableSchema.h"

namespace db {

class Statement;

struct SqlBinding {
  Value value;
  rtl::AnsiString param;  // when set: the parameter of that name, converted to paramKind
  TFieldKind paramKind = TFieldKind::fkText;
  bool likePattern = false;  // the value is a pattern of the dialect
};

struct TranslatedStatement {
  const TTableDef* table = nullptr;
  // Select: "SELECT rowid FROM ..." in the statement's order (or the count, when count is set);
  // Update and Delete: the statement itself.
  std::string sql;
  std::vector<SqlBinding> bindings;
  std::vector<int> columns;  // Select: the table's columns shown, in order
  bool count = false;
  rtl::AnsiString countName;
};

// Option 0 skips the rows an UPDATE cannot change; kFailOnError makes them fail the statement.
constexpr int kFailOnError = 128;

TranslatedStatement Translate(const SqlStatement& statement, std::string_view text, Connection& connection,
                              int options);

// The Like pattern of the dialect (* any text, ? one character) as SQLite's with escape '\'.
rtl::AnsiString LikePattern(std::string_view pattern, std::string_view statement);

// Binds the statement's values; PARAM gives a parameter's text by name (raising when unset).
template <typename ParamText>
void BindAll(Statement& s, const TranslatedStatement& t, std::string_view text, ParamText param);

// The value a parameter text becomes for a binding.
Value ParamValue(const SqlBinding& binding, const rtl::AnsiString& paramText, std::string_view statement);

}  // namespace db

#include "platform/db/Statement.h"

template <typename ParamText>
void db::BindAll(Statement& s, const TranslatedStatement& t, std::string_view text, ParamText param) {
  for (std::size_t i = 0; i < t.bindings.size(); ++i) {
    const SqlBinding& b = t.bindings[i];
    s.Bind(static_cast<int>(i + 1), b.param.empty() ? b.value : ParamValue(b, param(b.param), text));
  }
}
