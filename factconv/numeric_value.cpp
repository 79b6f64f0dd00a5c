// Decimal value of a text: clamped to the signed 32-bit range, or exact.
#include "numeric_value.h"

#include "byte_class.h"

int32_t numericValue(std::string_view text) {
    Decimal exact = decimalOf(text);
    // Eleven digits or more lie beyond either limit; ten still fit 64 bits.
    int64_t value = 0;
    if (exact.digits.size() > 10) {
        value = int64_t{INT32_MAX} + 1;
    } else {
        for (char digit : exact.digits) value = value * 10 + (digit - '0');
    }
    if (exact.negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

Decimal decimalOf(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpaceByte(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    while (i < text.size() && text[i] == '0') ++i;
    size_t first = i;
    while (i < text.size() && isDigitByte(text[i])) ++i;
    Decimal value{negative, text.substr(first, i - first)};
    if (value.digits.empty()) value.negative = false;
    return value;
}

int compareDecimals(Decimal a, Decimal b) {
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    // Without leading zeros, the longer digit run is the larger magnitude.
    int magnitude = a.digits.size() != b.digits.size() ? (a.digits.size() < b.digits.size() ? -1 : 1)
                                                       : a.digits.compare(b.digits);
    magnitude = magnitude < 0 ? -1 : magnitude > 0 ? 1 : 0;
    return a.negative ? -magnitude : magnitude;
}

std::string decimalText(Decimal value) {
    if (value.digits.empty()) return "0";
    std::string text = value.negative ? "-" : "";
    text += value.digits;
    return text;
}
