// The mechanics of a byte-class table: each of the 256 byte values mapped to
// a class at compile time and looked up as unsigned char, so that no locale
// can change a class. Each program names its own classes in byte_class.h and
// fills its table with these. This file is kept identical in each program's
// folder (see HACKING.md, "Mirrored plumbing").
#pragma once

#include <array>
#include <string_view>

// Class 0 of every table is the class of each byte that no rule names.
template <typename Class>
using ByteTable = std::array<Class, 256>;

// Gives class k to every byte of bytes.
template <typename Class>
constexpr void assignClass(ByteTable<Class>& table, std::string_view bytes, Class k) {
    for (char c : bytes) table[static_cast<unsigned char>(c)] = k;
}

// Gives class k to the bytes from first to last, both included.
template <typename Class>
constexpr void assignClassRange(ByteTable<Class>& table, char first, char last, Class k) {
    for (int c = static_cast<unsigned char>(first); c <= static_cast<unsigned char>(last); ++c) table[c] = k;
}

// The class of byte c.
template <typename Class>
constexpr Class lookupClass(const ByteTable<Class>& table, char c) {
    return table[static_cast<unsigned char>(c)];
}

// Whether k is one of the classes from first to last: classes declared side
// by side are tested with one compare.
template <typename Class>
constexpr bool inClassRange(Class k, Class first, Class last) {
    return static_cast<unsigned>(k - first) <= static_cast<unsigned>(last - first);
}
