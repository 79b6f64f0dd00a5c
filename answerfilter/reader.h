// Block reader under the scanner: reads a file descriptor with read(2), or an
// in-memory text, in blocks of a size the caller chooses; and the interrupts
// (Ctrl-C, kill) that end the reading of a descriptor early.
#pragma once

#include <cstddef>
#include <string_view>

// Default block size: large enough that the cost of a read call vanishes.
inline constexpr size_t kDefaultBlockSize = 256 * 1024;

struct Reader {
    int fd = -1;              // read with read(2) when >= 0
    std::string_view memory;  // else: the bytes still to be handed out
    size_t blockSize = kDefaultBlockSize;
    bool lineOpen = false;    // the last byte handed out ends no line
};

// Reader over a file descriptor, blockSize bytes per read (at least 1).
Reader fdReader(int fd, size_t blockSize);

// Reader over an in-memory text, blockSize bytes per read (at least 1).
Reader memoryReader(std::string_view text, size_t blockSize);

// Reads at most reader.blockSize bytes into dst. Returns the number of bytes
// read, 0 at end of input, -1 when reading failed (errno says why).
// A descriptor's input ends early once a stop has been asked for (see
// catchInterrupts); when that cuts a line, the input ends with one '(' more,
// which leaves the atom the cut fell into unfinished: no atom of the cut line
// counts unless it was read to its end.
long readBlock(Reader& reader, char* dst);

// Catches SIGINT and SIGTERM for a run that reads descriptor fd: the first
// SIGINT only marks the run interrupted and the reading goes on to the end
// of the input; a second SIGINT or a SIGTERM asks for a stop: fd then reads
// as ended at once, also inside a read(2) that is waiting for input. A
// signal that was ignored when the program started stays ignored. False
// (errno set) when the handlers cannot be installed.
bool catchInterrupts(int fd);

// True once a caught SIGINT or SIGTERM has arrived.
bool wasInterrupted();

// True when a read ended the input at a stop instead of at its real end.
bool inputWasCut();
