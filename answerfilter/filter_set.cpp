// The filter: fields split into names and arities, and the index of its
// quick rejection test.
#include "filter_set.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {

// The arity of a field "name/N" with its name cut off, or false when the
// field has no such suffix (then the whole field is a name).
bool cutArity(std::string& field, size_t& arity) {
    size_t slash = field.rfind('/');
    if (slash == std::string::npos || slash + 1 == field.size()) return false;
    size_t value = 0;
    for (size_t i = slash + 1; i < field.size(); ++i) {
        char c = field[i];
        if (c < '0' || c > '9') return false;
        // A count beyond any atom's arity selects nothing; saturate there.
        size_t digit = static_cast<size_t>(c - '0');
        constexpr size_t kMax = std::numeric_limits<size_t>::max();
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    field.resize(slash);
    arity = value;
    return true;
}

}  // namespace

Filter makeFilter(const std::string& filterList) {
    FilterSet fields;
    split(filterList, ',', fields);
    std::map<std::string, Arities, std::less<>> names;
    Filter filter;
    for (std::string name : fields) {
        size_t arity = 0;
        bool counted = cutArity(name, arity);
        // A tuple's name is empty: only "/N" selects it, a field that is
        // empty altogether selects nothing.
        if (name.empty() && !counted) continue;
        Arities& arities = name.empty() ? filter.tuples : names[name];
        if (counted && arity < 64) arities.small |= uint64_t{1} << arity;
        else if (counted) arities.large.push_back(arity);
        else arities.every = true;
        if (name.empty()) {
            filter.selectsTuples = true;
            continue;
        }
        filter.longestName = std::max(filter.longestName, name.size());
        unsigned char first = static_cast<unsigned char>(name[0]);
        if (!filter.firstBytes[first]) filter.startBytes.push_back(first);
        filter.firstBytes[first] = true;
        filter.lengths.set(lengthBit(name.size()));
    }
    size_t size = 2;
    while (size < 2 * names.size()) size *= 2;
    filter.slots.resize(size);
    filter.slotMask = size - 1;
    std::sort(filter.tuples.large.begin(), filter.tuples.large.end());
    for (auto& [name, arities] : names) {
        std::sort(arities.large.begin(), arities.large.end());
        size_t hash = hashName(name);
        size_t i = hash & (size - 1);
        while (!filter.slots[i].name.empty()) i = (i + 1) & (size - 1);
        uint64_t key = name.size() <= 8 ? packName(name.data(), name.size()) : 0;
        filter.slots[i] = {name, hash, key, std::move(arities)};
    }
    return filter;
}
