// The size of the blocks the reader asks read(2) for. This file is kept
// identical in each program's folder (see HACKING.md, "Mirrored plumbing").
#pragma once

#include <cstddef>

// Measured for both programs from 64 KiB to 1 MiB, from a file and from a
// pipe: the CPU time did not change beyond the noise between runs, so one
// size serves both (figures and the commands in HACKING.md).
inline constexpr size_t kDefaultBlockSize = size_t{128} * 1024;
