// The index placement of factconv's string table up to commit f5024eb: a
// fixed, public function of the text. The hostile benchmark input is made of
// texts that this function sends into one small window of the index, so that
// a program which still placed texts this way would probe quadratically.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

// The key of a text of at most 8 bytes: its bytes as a little-endian word,
// zero-padded (the old table hashed longer texts instead; no crafted text is
// longer).
inline std::uint64_t oldTextWord(std::string_view text)
{
    std::uint64_t word = 0;
    for (std::size_t i = text.size(); i-- > 0;)
        word = word << 8 | static_cast<unsigned char>(text[i]);
    return word;
}

// The old mix of a key; the home slot was mixKey(word) & (size - 1).
inline std::uint64_t oldMixKey(std::uint64_t word)
{
    word ^= word >> 33;
    word *= 0xff51afd7ed558ccdULL;
    word ^= word >> 33;
    word *= 0xc4ceb9fe1a85ec53ULL;
    word ^= word >> 33;
    return word;
}

// Bits of the mixed key that every crafted text shares: bits kWindowBits up
// to kFloodBits - 1. At every index size from 2^kWindowBits to 2^kFloodBits
// slots all crafted texts then start in one window of 2^kWindowBits slots.
inline constexpr int kWindowBits = 10;
inline constexpr int kFloodBits = 21;

inline std::uint64_t floodBits(std::uint64_t mixed)
{
    return (mixed >> kWindowBits) & ((std::uint64_t{1} << (kFloodBits - kWindowBits)) - 1);
}
