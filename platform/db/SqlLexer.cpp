/*
 * Splits a statement's text into tokens in one left-to-right pass. The pass ends with an End token
 * placed at the text's length, so the parser can always look one token ahead. The first character
 * picks the branch, and each branch consumes exactly its token. A character outside the dialect,
 * or a text or [name] that never closes, goes through RefuseStatement, which raises instead of
 * returning.
 */
#include "platform/db/SqlLexer.h"

#include "platform/rtl/Digits.h"
#include "platform/rtl/Exceptions.h"

namespace db {

namespace {

using rtl::IsDigit;

// Bytes from 0x80 up count as word characters, so names in an 8-bit code page lex as single words.
bool IsWordChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         u >= 0x80;
}

}  // namespace

void RefuseStatement(std::string_view sql, const rtl::AnsiString& reason) {
  rtl::AnsiString shown;
  // The statement is quoted on one line: line breaks become spaces and runs of spaces shrink to
  // one, so "SELECT *\r\n  FROM T" shows as "SELECT * FROM T".
  for (char c : sql) shown += (c == '\r' || c == '\n') ? ' ' : c;
  while (shown.find("  ") != rtl::AnsiString::npos) shown.erase(shown.find("  "), 1);
  throw rtl::EDatabaseError("Statement refused (" + reason + "): " + rtl::Trim(shown));
}

std::vector<Token> Tokenize(std::string_view sql) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    // Every control byte counts as blank, not only space, tab and line breaks.
    if (static_cast<unsigned char>(c) <= ' ') {
      ++i;
      continue;
    }
    Token t;
    t.position = i;
    if (c == '"' || c == '\'') {
      t.kind = TokenKind::Text;
      std::size_t j = i + 1;
      for (;; ++j) {
        if (j >= sql.size()) RefuseStatement(sql, "a text is not closed");
        // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
        if (sql[j] == c) {
          if (j + 1 < sql.size() && sql[j + 1] == c) {
            t.text += c;
            ++j;
            continue;
          }
          break;
        }
        t.text += sql[j];
      }
      i = j + 1;
    } else if (c == '[') {
      const std::size_t close = sql.find(']', i);
      if (close == std::string_view::npos) RefuseStatement(sql, "a [name] is not closed");
      t.kind = TokenKind::BracketName;
      t.text = rtl::AnsiString(sql.substr(i + 1, close - i - 1));
      // "[]" is refused, so a bracketed name always has at least one character.
      if (t.text.empty()) RefuseStatement(sql, "an empty [name]");
      i = close + 1;
    } else if (c == ':' && i + 1 < sql.size() && IsWordChar(sql[i + 1])) {
      t.kind = TokenKind::Param;
      std::size_t j = i + 1;
      while (j < sql.size() && IsWordChar(sql[j])) ++j;
      t.text = rtl::AnsiString(sql.substr(i + 1, j - i - 1));
      i = j;
    } else if (IsDigit(c) || (c == '.' && i + 1 < sql.size() && IsDigit(sql[i + 1]))) {
      t.kind = TokenKind::Number;
      std::size_t j = i;
      while (j < sql.size() && IsDigit(sql[j])) ++j;
      if (j < sql.size() && sql[j] == '.') {
        ++j;
        while (j < sql.size() && IsDigit(sql[j])) ++j;
      }
      // "12abc" is refused rather than read as 12 followed by abc.
      if (j < sql.size() && IsWordChar(sql[j])) RefuseStatement(sql, "a number runs into a name");
      t.text = rtl::AnsiString(sql.substr(i, j - i));
      i = j;
    } else if (IsWordChar(c)) {
      t.kind = TokenKind::Word;
      std::size_t j = i;
      while (j < sql.size() && IsWordChar(sql[j])) ++j;
      t.text = rtl::AnsiString(sql.substr(i, j - i));
      i = j;
    } else {
      t.kind = TokenKind::Symbol;
      const std::string_view two = sql.substr(i, 2);
      // Two-character operators are tried first, so "<=" is not split into "<" and "=".
      if (two == "<>" || two == "<=" || two == ">=") {
        t.text = rtl::AnsiString(two);
        i += 2;
      } else if (rtl::AnsiString("*,.()=<>;-").find(c) != rtl::AnsiString::npos) {
        t.text = rtl::AnsiString(1, c);
        ++i;
      } else {
        RefuseStatement(sql, rtl::AnsiString("the character ") + c + " is not understood");
      }
    }
    tokens.push_back(std::move(t));
  }
  Token end;
  end.position = sql.size();
  tokens.push_back(end);
  return tokens;
}

}  // namespace db
