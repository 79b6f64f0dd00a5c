// The class of every byte for the solver output scanner, without <cctype>
// so that no locale can change it: one class per byte, used by the one
// switch of the scanner; the predicates below are derived from it.
#pragma once

#include "byte_table.h"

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

inline constexpr ByteTable<ByteClass> kByteClass = [] {
    ByteTable<ByteClass> table{};
    assignClassRange(table, 'a', 'z', kNameByte);
    assignClassRange(table, 'A', 'Z', kNameByte);
    assignClassRange(table, '0', '9', kNameByte);
    assignClass(table, "_", kNameByte);
    assignClass(table, "'", kPrime);
    assignClass(table, "-", kMinus);
    assignClass(table, "\"", kQuote);
    assignClass(table, "#", kHash);
    assignClass(table, "\\", kBackslash);
    assignClass(table, "(", kLParen);
    assignClass(table, ")", kRParen);
    assignClass(table, ",", kComma);
    assignClass(table, "\n\r", kLineEnd);
    assignClass(table, "?", kQuery);
    return table;
}();

inline ByteClass classOf(char c) { return lookupClass(kByteClass, c); }

// A-Z a-z 0-9 _
inline bool isNameByte(char c) { return classOf(c) == kNameByte; }

// A byte that continues a word after its first: a name byte or a prime.
inline bool isWordByte(char c) { return inClassRange(classOf(c), kNameByte, kPrime); }
static_assert(kPrime == kNameByte + 1);

// A line feed or a carriage return: a string never runs over one.
inline bool isLineEnd(char c) { return classOf(c) == kLineEnd; }
