// Byte classes shared by the fact scanner and the number reader: one table
// lookup per byte, the same on every locale.
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint8_t kNameByte = 1;   // A-Z, a-z, 0-9 and _
inline constexpr uint8_t kLowerByte = 2;  // a-z: may start an atom name
inline constexpr uint8_t kDigitByte = 4;  // 0-9
inline constexpr uint8_t kSpaceByte = 8;  // blanks skipped before a number
// Bytes that end a run of skipped bytes in the fact scanner: between atoms
// a small letter or "%", inside an atom a name byte or ")"; in both the zero
// byte, which also marks the end of the bytes read.
inline constexpr uint8_t kInitialStop = 16;
inline constexpr uint8_t kArgsStop = 32;

inline constexpr std::array<uint8_t, 256> kByteClass = [] {
    std::array<uint8_t, 256> table{};
    for (int c = 'a'; c <= 'z'; ++c) table[c] = kNameByte | kLowerByte;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = kNameByte;
    for (int c = '0'; c <= '9'; ++c) table[c] = kNameByte | kDigitByte;
    table['_'] = kNameByte;
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) table[c] = kSpaceByte;
    for (int c = 0; c < 256; ++c) {
        if (table[c] & kLowerByte) table[c] |= kInitialStop;
        if (table[c] & kNameByte) table[c] |= kArgsStop;
    }
    table['%'] |= kInitialStop;
    table[')'] |= kArgsStop;
    table[0] |= kInitialStop | kArgsStop;
    return table;
}();

inline bool isNameByte(char c) { return kByteClass[static_cast<unsigned char>(c)] & kNameByte; }
inline bool isLowerByte(char c) { return kByteClass[static_cast<unsigned char>(c)] & kLowerByte; }
inline bool isDigitByte(char c) { return kByteClass[static_cast<unsigned char>(c)] & kDigitByte; }
inline bool isSpaceByte(char c) { return kByteClass[static_cast<unsigned char>(c)] & kSpaceByte; }
