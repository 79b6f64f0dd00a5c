// The class of every byte for the solver output scanner, without <cctype>
// so that no locale can change it: one class per byte, used by the one
// switch of the scanner; the predicates below are derived from it.
#pragma once

#include <array>

enum ByteClass : unsigned char {
    kSkip,      // blanks, byte 0 and every byte that starts no token
    kNameByte,  // A-Z a-z 0-9 _: starts and continues a word
    kPrime,     // ': continues a word, starts none
    kMinus,     // -: starts a word when a name byte follows directly
    kQuote,     // ": starts a string when a closing quote follows on the line
    kHash,      // #: starts the word #inf or #sup
    kBackslash, // \: escapes the next byte inside a string, else skipped
    kLParen,
    kRParen,
    kComma,
    kLineEnd,   // line feed or carriage return
    kQuery,     // ?
};

inline constexpr std::array<ByteClass, 256> kByteClass = [] {
    std::array<ByteClass, 256> table{};
    for (int c = 'a'; c <= 'z'; ++c) table[c] = kNameByte;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = kNameByte;
    for (int c = '0'; c <= '9'; ++c) table[c] = kNameByte;
    table['_'] = kNameByte;
    table['\''] = kPrime;
    table['-'] = kMinus;
    table['"'] = kQuote;
    table['#'] = kHash;
    table['\\'] = kBackslash;
    table['('] = kLParen;
    table[')'] = kRParen;
    table[','] = kComma;
    table['\n'] = kLineEnd;
    table['\r'] = kLineEnd;
    table['?'] = kQuery;
    return table;
}();

inline ByteClass classOf(char c) { return kByteClass[static_cast<unsigned char>(c)]; }

// A-Z a-z 0-9 _
inline bool isNameByte(char c) { return classOf(c) == kNameByte; }

// A byte that continues a word after its first: a name byte or a prime.
inline bool isWordByte(char c) { return static_cast<unsigned char>(classOf(c) - kNameByte) <= kPrime - kNameByte; }

// A line feed or a carriage return: a string never runs over one.
inline bool isLineEnd(char c) { return classOf(c) == kLineEnd; }
