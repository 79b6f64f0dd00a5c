// SipHash-1-3 and the per-run key.
#include "keyed_hash.h"

#include <sys/random.h>

#include <bit>
#include <chrono>
#include <cstring>

namespace {

struct SipState {
    uint64_t v0, v1, v2, v3;
};

inline void sipRound(SipState& s) {
    s.v0 += s.v1;
    s.v1 = std::rotl(s.v1, 13);
    s.v1 ^= s.v0;
    s.v0 = std::rotl(s.v0, 32);
    s.v2 += s.v3;
    s.v3 = std::rotl(s.v3, 16);
    s.v3 ^= s.v2;
    s.v0 += s.v3;
    s.v3 = std::rotl(s.v3, 21);
    s.v3 ^= s.v0;
    s.v2 += s.v1;
    s.v1 = std::rotl(s.v1, 17);
    s.v1 ^= s.v2;
    s.v2 = std::rotl(s.v2, 32);
}

inline uint64_t loadWord(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    // SipHash reads words little-endian; swapping on big-endian hosts keeps hashes equal across
    // platforms.
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

}  // namespace

HashKey randomHashKey() {
    HashKey key;
    uint64_t bits[2] = {};
    size_t got = 0;
    // getrandom may return fewer bytes than asked, so the loop resumes where the last call
    // stopped.
    while (got < sizeof bits) {
        ssize_t n = getrandom(reinterpret_cast<char*>(bits) + got, sizeof bits - got, 0);
        if (n <= 0) break;  // interrupted or unsupported: the clock below still varies the key
        got += static_cast<size_t>(n);
    }
    if (got < sizeof bits) {
        bits[0] ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        bits[1] ^= reinterpret_cast<uintptr_t>(&key);
    }
    key.k0 = bits[0];
    key.k1 = bits[1];
    return key;
}

uint64_t keyedHash(const HashKey& key, std::string_view text) {
    SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull,
               key.k0 ^ 0x6c7967656e657261ull, key.k1 ^ 0x7465646279746573ull};
    const char* p = text.data();
    size_t left = text.size();
    // One round per full 8-byte word (the 1 in SipHash-1-3), with the word xored into v3 before
    // the round and into v0 after it.
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t m = loadWord(p);
        s.v3 ^= m;
        sipRound(s);
        s.v0 ^= m;
    }
    // Only the length's low byte survives the shift, and the leftover bytes sit below it: a
    // 10-byte text gives 10 << 56 with bytes 8 and 9 in the low two bytes.
    uint64_t last = uint64_t{text.size()} << 56;
    for (size_t i = 0; i < left; ++i) last |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    s.v3 ^= last;
    sipRound(s);
    s.v0 ^= last;
    // Finalisation: xor 0xff into v2, then three rounds (the 3 in SipHash-1-3).
    s.v2 ^= 0xff;
    sipRound(s);
    sipRound(s);
    sipRound(s);
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}
