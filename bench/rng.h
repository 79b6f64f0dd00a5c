// Deterministic random numbers for the input generators: the same seed gives
// the same bytes on every machine, which std's distributions do not promise.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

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

// Maps 16 random bits to an index of items in proportion to their weight
// (each item has a double `weight`), so that picking one costs one load.
template <typename Item>
std::vector<std::uint16_t> pickTable(const std::vector<Item>& items)
{
    double total = 0;
    for (const Item& item : items)
        total += item.weight;
    std::vector<std::uint16_t> table(1u << 16);
    double acc = 0;
    std::size_t slot = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        acc += items[i].weight;
        std::size_t end = static_cast<std::size_t>(acc / total * static_cast<double>(table.size()));
        for (; slot < end && slot < table.size(); ++slot)
            table[slot] = static_cast<std::uint16_t>(i);
    }
    for (; slot < table.size(); ++slot)
        table[slot] = static_cast<std::uint16_t>(items.size() - 1);
    return table;
}
