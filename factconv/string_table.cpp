// Interning into one remappable arena with a linear-probing hash index.
#include "string_table.h"

#include <cstring>
#include <stdexcept>

uint64_t hashBytes(std::string_view text) {
    uint64_t h = 0x9e3779b97f4a7c15ull ^ text.size();
    const char* p = text.data();
    size_t left = text.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 29;
    }
    uint64_t word = 0;
    std::memcpy(&word, p, left);
    h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    return h;
}

namespace {

uint64_t slotWord(const IndexSlot& slot) { return uint64_t{slot.keyHigh} << 32 | slot.keyLow; }

void growIndex(StringTable& table) {
    size_t oldSize = table.index.size();
    PageArray<IndexSlot> old = std::move(table.index);
    table.index.assignZeroed(oldSize == 0 ? 1024 : oldSize * 2);
    size_t mask = table.index.size() - 1;
    for (size_t i = 0; i < oldSize; ++i) {
        if (old[i].entry == 0) continue;
        size_t slot = homeSlot(table, slotWord(old[i]));
        while (table.index[slot].entry != 0) slot = (slot + 1) & mask;
        table.index[slot] = old[i];
    }
}

}  // namespace

uint32_t intern(StringTable& table, std::string_view text) {
    return internKeyed(table, text, textKey(text));
}

uint32_t addKeyed(StringTable& table, std::string_view text, TextKey key) {
    // A load of at most three quarters keeps probe runs short.
    if ((textCount(table) + 1) * 4 > table.index.size() * 3) growIndex(table);
    size_t slot = probeSlot(table, text, key);
    IndexSlot& at = table.index[slot];
    size_t count = textCount(table);
    if (count + 1 >= kLongKey || table.bytes.size() + text.size() > UINT32_MAX)
        throw std::length_error("too many distinct texts");
    if (table.starts.empty()) table.starts.push_back(0);
    table.bytes.reserve(table.bytes.size() + text.size() + kTextSlack);
    table.bytes.append(text.data(), text.data() + text.size());
    table.starts.push_back(static_cast<uint32_t>(table.bytes.size()));
    uint32_t id = static_cast<uint32_t>(count);
    at = IndexSlot{static_cast<uint32_t>(key.word), static_cast<uint32_t>(key.word >> 32),
                   (id + 1) | (key.hashed ? kLongKey : 0)};
    return id;
}

void dropIndex(StringTable& table) {
    table.index = PageArray<IndexSlot>();
}

uint32_t findString(const StringTable& table, std::string_view text) {
    return findKeyed(table, text, textKey(text));
}
