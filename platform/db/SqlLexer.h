#pragma once
// Tokens of the statement dialect the programs write: words, [bracketed names], "texts" or
// 'texts', numbers, :parameters and symbols.
#include <vector>

#include "platform/rtl/Text.h"

namespace db {

enum class TokenKind { Word, BracketName, Text, Number, Param, Symbol, End };

struct Token {
  TokenKind kind = TokenKind::End;
  rtl::AnsiString text;  // without brackets, quotes or colon
  std::size_t position = 0;
};

// Raises EDatabaseError "Statement refused (REASON): STATEMENT" on a character
// outside the dialect or an unclosed text or name.
std::vector<Token> Tokenize(std::string_view sql);

// The error every refusal of a statement raises, quoting it.
[[noreturn]] void RefuseStatement(std::string_view sql, const rtl::AnsiString& reason);

}  // namespace db
