// The output file of a run: a regular file is replaced by a complete new one
// or not at all; anything else (a terminal, a pipe, a device) is written
// directly.
#pragma once

#include <sys/types.h>

#include <string>

struct OutputFile {
    int fd = -1;                 // where the structure is written
    bool truncateFirst = false;  // written in place: empty the file just before the first write
    std::string target;          // the name that the new file replaces; empty when written directly
    std::string temporary;       // the new file, next to target; empty when written directly
    mode_t mode = 0;             // the new file's mode, given again once it is written
};

// Prepares path for the structure. A regular file (also one that a
// symbolic link names) gets a new file in its folder, created now with the
// old file's mode, owner and group, and removed again by any signal that
// ends the run; a missing file gets one with the usual mode. Where no new file can
// take the old one's place (the folder is not writable, the owner cannot be
// kept) the old file is rewritten in place. A name that leads to a
// descriptor of this process (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is
// written through a copy of that descriptor. Returns 0, or the errno of an
// output that cannot be written at all.
int openOutput(const char* path, OutputFile& file);

// Ends a successful write: a new file is synced, closed and renamed over
// the target; a direct output is closed. Returns 0, or the errno of the
// first step that failed, and then the new file is gone and the old one
// untouched.
int commitOutput(OutputFile& file);

// Ends a failed run: removes the new file and closes the descriptor.
void discardOutput(OutputFile& file);

// fd moved to a number of 3 or more (and closed there). Where a standard
// stream is closed, open() hands out its number, and a message meant for
// standard error would then land in a file of the run. -1 when no
// descriptor is free.
int aboveStandardStreams(int fd);
