// Block reader under the scanner: reads a file descriptor with read(2), or an
// in-memory text, in blocks of a size the caller chooses; and the interrupts
// (Ctrl-C, kill) that end the reading of a descriptor early.
#pragma once

#include <cstddef>
#include <string_view>

#include "block_size.h"

// Called before every read, with wait true when the read may wait for
// input, so that output held back can reach its reader first. Returns false
// when the run is to read no more (the output can no longer be written).
using BeforeWait = bool (*)(void* context, bool wait);

struct Reader {
    int fd = -1;              // read with read(2) when >= 0
    std::string_view memory;  // else: the bytes still to be handed out
    size_t blockSize = kDefaultBlockSize;
    bool lineOpen = false;    // the last byte handed out ends no line
    bool mayWait = false;     // fd is a pipe, terminal or socket, not a file
    BeforeWait beforeWait = nullptr;
    void* waitContext = nullptr;
};

// Reader over a file descriptor, blockSize bytes per read (at least 1).
Reader fdReader(int fd, size_t blockSize);

// Reader over an in-memory text, blockSize bytes per read (at least 1).
Reader memoryReader(std::string_view text, size_t blockSize);

// Reads at most reader.blockSize bytes into dst. Returns the number of bytes
// read, 0 at end of input, -1 when reading failed (errno says why). Before
// each read, calls reader.beforeWait; when that returns false, the input
// ends there.
//
// A descriptor's input ends early once a stop has been asked for (see
// catchInterrupts). When the stop cuts a line, the contract with the grammar
// is:
// - the input ends with one '(' more, which leaves the atom the cut fell
//   into unfinished: no atom of the cut line counts unless it was read to
//   its end, and a cut status or query line never reaches its line end;
// - inputWasCut() is true from the moment that '(' is handed out. The
//   scanner reads a block only when it needs bytes it does not hold, so a
//   line whose first token is completed after that moment is one whose
//   first word the cut fell into: nothing of it may count, not even an
//   empty answer set (it may be a status line cut short).
long readBlock(Reader& reader, char* dst);

// Catches SIGINT, SIGTERM and SIGHUP for a run that reads descriptor fd:
// the first SIGINT only marks the run interrupted and the reading goes on to
// the end of the input; a second SIGINT, a SIGTERM or a SIGHUP asks for a
// stop: fd then reads as ended at once, also inside a read(2) that is
// waiting for input, and a write between beginWrite and endWrite fails at
// once, also one that is waiting for room in a full pipe. A signal that was
// ignored when the program started stays ignored. False (errno set) when
// the handlers cannot be installed.
bool catchInterrupts(int fd);

// Brackets the writes of fd: a stop that arrives in between makes fd fail
// every write from then on (it then stands for a descriptor that cannot be
// written), so that a write blocked on a full pipe ends. endWrite returns
// true when such a stop arrived.
void beginWrite(int fd);
bool endWrite();

// True once a stop has arrived since the last beginWrite.
bool stopWhileWriting();

// True once a caught SIGINT or SIGTERM has arrived.
bool wasInterrupted();

// True when a read ended the input at a stop instead of at its real end.
bool inputWasCut();
