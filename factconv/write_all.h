// The checked write of a whole text to a descriptor. This file and
// write_all.cpp are kept identical in each program's folder (see HACKING.md,
// "Mirrored plumbing").
#pragma once

#include <string_view>

// Writes all of text to fd, retrying interrupted and partial writes. False
// when a write fails (errno says why) or makes no progress (errno EIO:
// retrying would loop for ever). When cut is given, it is asked after every
// write; true ends the writing there with errno EINTR, which lets a stop end
// a write that waits for room in a full pipe.
bool writeAll(int fd, std::string_view text, bool (*cut)() = nullptr);
