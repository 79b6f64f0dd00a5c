// The scanner's input: a file descriptor read with read(2), or a text in
// memory, handed out in blocks of a chosen size, so that tests can cut the
// same input at any block size. What a program adds around the reads (output
// held back, stops) it adds through the hooks, so that this file stays the
// same in each program's folder (see HACKING.md, "Mirrored plumbing").
#pragma once

#include <cstddef>
#include <string_view>

#include "block_size.h"

// A program's own steps around the reads, as plain functions; each may be
// left null, and none costs anything then.
struct ReadHooks {
    // Called before every read, with wait true when the read may wait for
    // input (a text in memory counts as one that may), so that output held
    // back can reach its reader first. False ends the input there.
    bool (*beforeRead)(void* context, bool wait) = nullptr;
    void* context = nullptr;  // handed to beforeRead
    // Called before every read of the descriptor and after one that read
    // nothing: -1 reads on; else the input ends with the count of bytes that
    // it put into dst (at most blockSize), which readBlock returns.
    long (*endEarly)(char* dst) = nullptr;
    // Called after every read of the descriptor that handed out count bytes.
    void (*afterRead)(const char* block, long count) = nullptr;
};

struct Reader {
    int fd = -1;              // read with read(2) when >= 0
    std::string_view memory;  // else: the bytes still to be handed out
    size_t blockSize = kDefaultBlockSize;
    bool mayWait = false;     // fd is a pipe, terminal or socket, not a file
    ReadHooks hooks;
};

// A reader of descriptor fd, blockSize bytes per read (at least 1).
Reader fdReader(int fd, size_t blockSize = kDefaultBlockSize);

// A reader of the bytes of text, which must outlive it, blockSize bytes per
// read (at least 1).
Reader memoryReader(std::string_view text, size_t blockSize = kDefaultBlockSize);

// Reads at most reader.blockSize bytes into dst. Returns the count, 0 at the
// end of the input, -1 when reading failed (errno says why). Interrupted
// reads are retried; the hooks are called as ReadHooks says.
long readBlock(Reader& reader, char* dst);
