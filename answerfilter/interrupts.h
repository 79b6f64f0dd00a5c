// The interrupts (Ctrl-C, kill) that end answerfilter's reading of its input
// early, and the writes that a stop may cut.
#pragma once

#include <cstddef>

#include "reader.h"

// Catches SIGINT, SIGTERM and SIGHUP for a run that reads descriptor fd:
// the first SIGINT only marks the run interrupted and the reading goes on to
// the end of the input; a second SIGINT, a SIGTERM or a SIGHUP asks for a
// stop: fd then reads as ended at once, also inside a read(2) that is
// waiting for input, and a write between beginWrite and endWrite fails at
// once, also one that is waiting for room in a full pipe. A signal that was
// ignored when the program started stays ignored. False (errno set) when
// the handlers cannot be installed. With ANSWERFILTER_TRACE_SIGNALS set to
// anything but the empty string, each caught signal first writes a line to
// standard error with its number, its sender's process ID and its si_code.
bool catchInterrupts(int fd);

// A reader of descriptor fd whose input ends at a stop (see catchInterrupts)
// instead of at its real end. When the stop cuts a line, the contract with
// the grammar is:
// - the input ends with one '(' more, which leaves the atom the cut fell
//   into unfinished: no atom of the cut line counts unless it was read to
//   its end, and a cut status or query line never reaches its line end;
// - inputWasCut() is true from the moment that '(' is handed out. The
//   scanner reads a block only when it needs bytes it does not hold, so a
//   line whose first token is completed after that moment is one whose
//   first word the cut fell into: nothing of it may count, not even an
//   empty answer set (it may be a status line cut short).
Reader stoppableReader(int fd, size_t blockSize);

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
