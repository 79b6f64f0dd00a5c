// Decimal value of a text with clamping to the signed 32-bit range.
#include "numeric_value.h"

#include "byte_class.h"

int32_t numericValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpaceByte(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Saturating just past the limit keeps the sum small for any digit run
    // and still tells both clamped ends apart.
    constexpr int64_t kSaturated = int64_t{INT32_MAX} + 1;
    int64_t value = 0;
    for (; i < text.size() && isDigitByte(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kSaturated) value = kSaturated;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}
