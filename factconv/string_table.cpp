// Arena-backed interning with a linear-probing hash index.
#include "string_table.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

constexpr size_t kChunkSize = size_t{1} << 20;

// Eight bytes per step, then a full avalanche: ids of texts that differ in
// their last digit only must still land far apart in the index.
uint32_t hashText(std::string_view text) {
    uint64_t h = 0x9e3779b97f4a7c15ull ^ text.size();
    const char* p = text.data();
    size_t left = text.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 29;
    }
    if (left > 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, left);
        h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return static_cast<uint32_t>(h);
}

// Copies text into the arena; big texts get a chunk of their own so that the
// shared chunk is not abandoned half empty.
std::string_view store(StringTable& table, std::string_view text) {
    if (text.empty()) return std::string_view();
    char* at;
    if (text.size() > kChunkSize / 4) {
        auto own = std::make_unique<char[]>(text.size());
        at = own.get();
        table.chunks.insert(table.chunks.end() - (table.chunks.empty() ? 0 : 1), std::move(own));
    } else {
        if (table.chunkFree < text.size()) {
            table.chunks.push_back(std::make_unique<char[]>(kChunkSize));
            table.chunkFree = kChunkSize;
        }
        at = table.chunks.back().get() + (kChunkSize - table.chunkFree);
        table.chunkFree -= text.size();
    }
    std::memcpy(at, text.data(), text.size());
    return std::string_view(at, text.size());
}

uint64_t packShort(std::string_view text) {
    if (text.size() > 7) return 0;
    uint64_t word = 0;
    if (!text.empty()) std::memcpy(&word, text.data(), text.size());
    return word | uint64_t{text.size() + 1} << 56;
}

// Zeroed slots, 2 MiB aligned and advised as huge pages when that is large
// enough to matter: one TLB entry then covers what would take 512.
std::unique_ptr<IndexSlot[], IndexFree> allocateSlots(size_t count) {
    constexpr size_t kHuge = size_t{2} << 20;
    size_t bytes = count * sizeof(IndexSlot);
    size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
    void* memory = std::aligned_alloc(kHuge, rounded);
    if (!memory) throw std::bad_alloc();
    if (bytes >= kHuge) madvise(memory, rounded, MADV_HUGEPAGE);
    std::memset(memory, 0, bytes);
    return std::unique_ptr<IndexSlot[], IndexFree>(static_cast<IndexSlot*>(memory));
}

void growIndex(StringTable& table) {
    size_t oldSize = table.indexSize;
    auto old = std::move(table.index);
    table.indexSize = oldSize == 0 ? 1024 : oldSize * 2;
    table.index = allocateSlots(table.indexSize);
    size_t mask = table.indexSize - 1;
    for (size_t i = 0; i < oldSize; ++i) {
        if (old[i].tagged == 0) continue;
        size_t slot = (old[i].tagged >> 32) & mask;
        while (table.index[slot].tagged != 0) slot = (slot + 1) & mask;
        table.index[slot] = old[i];
    }
}

// The slot holding text, or the empty slot where it would go.
size_t probe(const StringTable& table, std::string_view text, uint32_t hash, uint64_t packed) {
    size_t mask = table.indexSize - 1;
    size_t slot = hash & mask;
    for (;;) {
        const IndexSlot& at = table.index[slot];
        if (at.tagged == 0) return slot;
        if (at.tagged >> 32 == hash && at.shortText == packed &&
            (packed != 0 || table.texts[static_cast<uint32_t>(at.tagged) - 1] == text))
            return slot;
        slot = (slot + 1) & mask;
    }
}

}  // namespace

void IndexFree::operator()(IndexSlot* slots) const { std::free(slots); }

uint32_t intern(StringTable& table, std::string_view text) {
    // A load of at most three quarters keeps probe runs short with this hash.
    if ((table.texts.size() + 1) * 4 > table.indexSize * 3) growIndex(table);
    uint32_t hash = hashText(text);
    uint64_t packed = packShort(text);
    size_t slot = probe(table, text, hash, packed);
    IndexSlot& at = table.index[slot];
    if (at.tagged != 0) return static_cast<uint32_t>(at.tagged) - 1;
    if (table.texts.size() >= kNoId - 1) throw std::length_error("too many distinct texts");
    uint32_t id = static_cast<uint32_t>(table.texts.size());
    table.texts.push_back(store(table, text));
    at = IndexSlot{uint64_t{hash} << 32 | (id + 1), packed};
    return id;
}

uint32_t findString(const StringTable& table, std::string_view text) {
    if (table.indexSize == 0) return kNoId;
    const IndexSlot& at = table.index[probe(table, text, hashText(text), packShort(text))];
    return at.tagged == 0 ? kNoId : static_cast<uint32_t>(at.tagged) - 1;
}
