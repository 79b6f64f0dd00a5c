// A hash finds the candidates, and the bytes decide: two different models
// with the same hash stay apart.
#include "kept_sets.h"

#include <functional>

bool keepUnlessRepeated(KeptSets& kept, std::string_view atoms) {
    size_t hash = std::hash<std::string_view>{}(atoms);
    auto [first, last] = kept.byHash.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        const KeptSets::Place& place = it->second;
        if (kept.texts.view().substr(place.from, place.size) == atoms) return false;
    }
    kept.byHash.emplace(hash, KeptSets::Place{kept.texts.size, atoms.size()});
    append(kept.texts, atoms);
    return true;
}

void release(KeptSets& kept) {
    release(kept.texts);
    kept.byHash = {};
}
