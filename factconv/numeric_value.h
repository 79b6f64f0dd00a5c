// Decimal value of a text, read the way declaration counts and range bounds need it.
#pragma once

#include <cstdint>
#include <string_view>

// Skips leading blanks, takes an optional sign and the digits that follow;
// no digits gives 0, and values beyond 32 bits are clamped to the nearest limit.
int32_t numericValue(std::string_view text);
