// Deterministic random numbers for the input generators: the same seed gives
// the same bytes on every machine, which std's distributions do not promise.
#pragma once
#include <cstdint>

struct Rng {
    std::uint64_t state;
};

// Next 64 random bits (splitmix64).
inline std::uint64_t next(Rng& r)
{
    std::uint64_t z = (r.state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// A number in [0, n), n > 0; the multiply-shift bias is far below what a
// benchmark input could show.
inline std::uint32_t below(Rng& r, std::uint32_t n)
{
    return static_cast<std::uint32_t>(((next(r) >> 32) * n) >> 32);
}

// True with probability per-mille / 1000.
inline bool chance(Rng& r, std::uint32_t perMille)
{
    return below(r, 1000) < perMille;
}
