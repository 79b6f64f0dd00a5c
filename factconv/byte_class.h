// Byte classes of the fact scanner and the number reader: one table lookup
// per byte, the same on every locale.
#pragma once

#include <string_view>

#include "byte_table.h"

enum ByteClass : unsigned char {
    kOther,       // every byte that no rule names
    kLower,       // a-z: starts an atom name or a word
    kUpper,       // A-Z
    kDigit,       // 0-9
    kUnderscore,  // _
    kPrime,       // ' continues a name or word, never starts one
    kMinus,       // - before a name, a word or a number
    kQuote,       // " starts a string
    kBackslash,   // \ escapes the next byte of a string
    kHash,        // # starts a directive, or #inf and #sup
    kPercent,     // % starts a comment, %* a block comment
    kOpen,        // (
    kClose,       // )
    kDot,         // . as in the range 1..5
    kBlank,       // space and tab
    kLineEnd,     // LF and CR
    kOtherSpace,  // vertical tab and form feed: blanks only to the number reader
    kColon,       // : of :- and :~, which make a statement a rule
    kSemicolon,   // ; between pool alternatives in an atom, a disjunction outside
    kBar,         // | of a disjunction
    kBrace,       // { of a choice or an aggregate
    kZero,        // the zero byte, which also marks the end of the bytes read
};

inline constexpr ByteTable<ByteClass> kByteClass = [] {
    ByteTable<ByteClass> table{};
    assignClassRange(table, 'a', 'z', kLower);
    assignClassRange(table, 'A', 'Z', kUpper);
    assignClassRange(table, '0', '9', kDigit);
    assignClass(table, "_", kUnderscore);
    assignClass(table, "'", kPrime);
    assignClass(table, "-", kMinus);
    assignClass(table, "\"", kQuote);
    assignClass(table, "\\", kBackslash);
    assignClass(table, "#", kHash);
    assignClass(table, "%", kPercent);
    assignClass(table, "(", kOpen);
    assignClass(table, ")", kClose);
    assignClass(table, ".", kDot);
    assignClass(table, " \t", kBlank);
    assignClass(table, "\n\r", kLineEnd);
    assignClass(table, ":", kColon);
    assignClass(table, ";", kSemicolon);
    assignClass(table, "|", kBar);
    assignClass(table, "{", kBrace);
    assignClass(table, "\v\f", kOtherSpace);
    assignClass(table, std::string_view("\0", 1), kZero);
    return table;
}();

inline ByteClass classOf(char c) { return lookupClass(kByteClass, c); }

inline bool isLowerByte(char c) { return classOf(c) == kLower; }
inline bool isDigitByte(char c) { return classOf(c) == kDigit; }
// A-Z, a-z, 0-9 and _ (their classes are neighbours, so one compare).
inline bool isNameByte(char c) { return inClassRange(classOf(c), kLower, kUnderscore); }
// What continues a name or a word: name bytes and primes.
inline bool isWordByte(char c) { return inClassRange(classOf(c), kLower, kPrime); }
static_assert(kUpper == kLower + 1 && kDigit == kLower + 2 && kUnderscore == kLower + 3 && kPrime == kLower + 4);
// Blanks and line ends, which may stand between an atom's name and its "(".
inline bool isGapByte(char c) { return classOf(c) == kBlank || classOf(c) == kLineEnd; }
// What the number reader skips before a number.
inline bool isSpaceByte(char c) { return isGapByte(c) || classOf(c) == kOtherSpace; }
