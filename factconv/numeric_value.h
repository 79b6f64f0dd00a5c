// Decimal value of a text, read the way declaration counts and range bounds need it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Skips leading blanks, takes an optional sign and the digits that follow;
// no digits gives 0, and values beyond 32 bits are clamped to the nearest limit.
int32_t numericValue(std::string_view text);

// The same reading without a limit: the exact value of the digit run, of any
// length. digits holds them without leading zeros, and is empty for 0,
// which is never negative.
struct Decimal {
    bool negative = false;
    std::string_view digits;
};

// The decimal value of text, read as numericValue reads it; digits points
// into text.
Decimal decimalOf(std::string_view text);

// Negative, zero or positive as a is less than, equal to or greater than b.
int compareDecimals(Decimal a, Decimal b);

// The value in plain decimal: a minus sign when negative, no plus sign, no
// leading zeros, "0" for zero.
std::string decimalText(Decimal value);
