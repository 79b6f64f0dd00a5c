// Short texts are moved by one copy of a fixed size, which reads past a
// text's end and writes past it: one promise with two ends. The store keeps
// the bytes behind its last text readable (capacityFor), and a writer keeps
// as many writable bytes ahead of it (kBytes of room). Both ends live here,
// so that neither changes without the other.
#pragma once

#include <cstddef>
#include <cstring>

struct TextSlack {
    // The bytes of the fixed-size move: most texts the writer copies are
    // no longer.
    static constexpr size_t kBytes = 16;

    // The capacity that stored texts of `used` bytes in all need: the move
    // of the last may read kBytes from its start.
    static constexpr size_t capacityFor(size_t used) { return used + kBytes; }

    // Copies the size bytes at from to `to`, where room bytes are writable
    // (room must hold the text), and returns size. A text of at most kBytes,
    // with room for kBytes, moves in one fixed-size copy that reads past its
    // end, into the next text or the slack behind the last, and writes
    // kBytes.
    static size_t copy(char* to, size_t room, const char* from, size_t size) {
        if (size <= kBytes && room >= kBytes) {
            std::memcpy(to, from, kBytes);
        } else {
            std::memcpy(to, from, size);
        }
        return size;
    }
};

// Readable bytes behind every stored text.
inline constexpr size_t kTextSlack = TextSlack::kBytes;
