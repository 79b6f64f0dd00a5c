// The class of every byte for the solver output scanner, without <cctype>
// so that no locale can change it.
#pragma once

#include <array>

enum ByteClass : unsigned char {
    kSkip,  // blanks and every byte the grammar has no use for, byte 0 included
    kIdent,
    kLParen,
    kRParen,
    kComma,
    kNewline,
    kQuery,
};

inline constexpr std::array<ByteClass, 256> kByteClass = [] {
    std::array<ByteClass, 256> table{};
    for (int c = 'a'; c <= 'z'; ++c) table[c] = kIdent;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = kIdent;
    for (int c = '0'; c <= '9'; ++c) table[c] = kIdent;
    table['_'] = kIdent;
    table['('] = kLParen;
    table[')'] = kRParen;
    table[','] = kComma;
    table['\n'] = kNewline;
    table['\r'] = kNewline;
    table['?'] = kQuery;
    return table;
}();

inline ByteClass classOf(char c) { return kByteClass[static_cast<unsigned char>(c)]; }
