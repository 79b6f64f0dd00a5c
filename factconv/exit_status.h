// Exit statuses shared by the command-line programs. This file is kept
// identical in each program's folder (see HACKING.md, "Mirrored plumbing").
#pragma once

inline constexpr int kExitOk = 0;       // the output is written
inline constexpr int kExitUsage = 1;    // the command line is wrong
inline constexpr int kExitFailure = 2;  // input unreadable or output unwritable
