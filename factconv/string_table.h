// Interned byte strings: every distinct text is stored once and named by a
// small integer id, so tuples are arrays of ids rather than strings.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

inline constexpr uint32_t kNoId = UINT32_MAX;

struct StringTable {
    std::vector<std::string_view> texts;  // text of each id, pointing into the chunks
    std::vector<uint32_t> hashes;         // hash of each id, kept to grow the index cheaply
    std::vector<uint32_t> index;          // open addressing: 0 empty, else id + 1
    std::vector<std::unique_ptr<char[]>> chunks;  // the bytes of the texts
    size_t chunkFree = 0;                          // unused bytes at the end of the last chunk
};

// Returns the id of text, storing a copy when it is new; ids count up from 0.
uint32_t intern(StringTable& table, std::string_view text);

// Returns the id of text, or kNoId when it was never interned.
uint32_t findString(const StringTable& table, std::string_view text);
