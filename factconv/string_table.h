// Interned byte strings: every distinct text is stored once and named by a
// small integer id, so tuples are arrays of ids rather than strings.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

inline constexpr uint32_t kNoId = UINT32_MAX;

// One slot of the hash index: a lookup decides from the slot alone whether
// it holds a text of up to 7 bytes, without touching the text itself.
struct IndexSlot {
    uint64_t tagged;     // 0 empty, else the hash in the high half, id + 1 in the low half
    uint64_t shortText;  // the bytes and 1 + length in the top byte; 0 for longer texts
};

struct IndexFree {
    void operator()(IndexSlot* slots) const;
};

struct StringTable {
    std::vector<std::string_view> texts;  // text of each id, pointing into the chunks
    // Open addressing over IndexSlot; lookups land at random places, so the
    // slots sit on huge pages where the system offers them.
    std::unique_ptr<IndexSlot[], IndexFree> index;
    size_t indexSize = 0;
    std::vector<std::unique_ptr<char[]>> chunks;  // the bytes of the texts
    size_t chunkFree = 0;                          // unused bytes at the end of the last chunk
};

// Returns the id of text, storing a copy when it is new; ids count up from 0.
uint32_t intern(StringTable& table, std::string_view text);

// Returns the id of text, or kNoId when it was never interned.
uint32_t findString(const StringTable& table, std::string_view text);
