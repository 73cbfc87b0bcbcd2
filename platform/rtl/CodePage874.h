#pragma once
// Code page 874 (Windows Thai) to and from UTF-8.
// Every byte 0x00-0xFF round-trips: the bytes that 874 leaves undefined map to
// the private-use code points U+F700 + byte and back.
#include <string>
#include <string_view>

namespace rtl {

// The Unicode code point of one 874 byte.
char32_t CodePointOf874(unsigned char byte);

// Plain ASCII reads the same in both encodings.
bool IsAscii(std::string_view text);

std::string ToUtf8(std::string_view text874);
// The same into OUT, reusing the room it has.
void ToUtf8Into(std::string_view text874, std::string& out);

// Characters without an 874 byte, and malformed UTF-8 (overlong forms, surrogates and values
// above U+10FFFF included), become '?'.
std::string FromUtf8(std::string_view utf8);

}  // namespace rtl
