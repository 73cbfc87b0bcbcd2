#pragma once
// How Clipper indexes store keys: character keys are the field bytes padded with blanks,
// date keys "YYYYMMDD" (8 blanks for the empty date), numeric keys the number's text made
// to sort as bytes.
#include <string>
#include <string_view>

namespace xbase {

// The text of value with the given length and decimals, as the DOS programs' STR() gives it,
// turned into its key: leading blanks become "0"; for a negative value the "-" becomes "0" and
// every digit d becomes the byte 0x2C - d, so negatives sort first and larger magnitudes lower.
// A value too wide for the key gives the key above (below, when negative) every stored key.
std::string NumericKey(double value, unsigned length, unsigned decimals);

// The number a numeric key stands for (the inverse of NumericKey); false for bytes that no
// number gives.
bool NumericKeyValue(std::string_view key, double& value);

}  // namespace xbase
