// Arena-backed interning with a linear-probing hash index.
#include "string_table.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr size_t kChunkSize = size_t{1} << 20;

uint32_t hashText(std::string_view text) {
    uint64_t h = 0xcbf29ce484222325ull;  // 64-bit FNV-1a, folded to 32 bits
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return static_cast<uint32_t>(h ^ (h >> 32));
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

void growIndex(StringTable& table) {
    size_t size = table.index.empty() ? 1024 : table.index.size() * 2;
    table.index.assign(size, 0);
    size_t mask = size - 1;
    for (uint32_t id = 0; id < table.texts.size(); ++id) {
        size_t slot = table.hashes[id] & mask;
        while (table.index[slot] != 0) slot = (slot + 1) & mask;
        table.index[slot] = id + 1;
    }
}

// The slot holding text, or the empty slot where it would go.
size_t probe(const StringTable& table, std::string_view text, uint32_t hash) {
    size_t mask = table.index.size() - 1;
    size_t slot = hash & mask;
    for (;;) {
        uint32_t entry = table.index[slot];
        if (entry == 0) return slot;
        uint32_t id = entry - 1;
        if (table.hashes[id] == hash && table.texts[id] == text) return slot;
        slot = (slot + 1) & mask;
    }
}

}  // namespace

uint32_t intern(StringTable& table, std::string_view text) {
    // Keeping the load at or under a half keeps probe runs short.
    if ((table.texts.size() + 1) * 2 > table.index.size()) growIndex(table);
    uint32_t hash = hashText(text);
    size_t slot = probe(table, text, hash);
    if (table.index[slot] != 0) return table.index[slot] - 1;
    if (table.texts.size() >= kNoId - 1) throw std::length_error("too many distinct texts");
    uint32_t id = static_cast<uint32_t>(table.texts.size());
    table.texts.push_back(store(table, text));
    table.hashes.push_back(hash);
    table.index[slot] = id + 1;
    return id;
}

uint32_t findString(const StringTable& table, std::string_view text) {
    if (table.index.empty()) return kNoId;
    size_t slot = probe(table, text, hashText(text));
    return table.index[slot] == 0 ? kNoId : table.index[slot] - 1;
}
