// The whole reporter run in-process: solver output and filter list in,
// standard output, standard error and exit status out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "byte_buffer.h"
#include "reader.h"

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;    // the filter list is missing
inline constexpr int kExitFailure = 2;  // input unreadable or output unwritable

struct FilterResult {
    ByteBuffer out;   // the report, for standard output
    std::string err;  // messages, for standard error
    int status = kExitOk;
    bool syntaxError = false;  // the parse stopped at a syntax error, whose message is err
};

// Parses what reader delivers and reports on it with the filter list.
FilterResult runAnswerFilter(Reader reader, const std::string& filterList);

// The same over an in-memory solver output read in blocks of blockSize bytes.
FilterResult runAnswerFilter(std::string_view solverOutput, const std::string& filterList,
                             size_t blockSize);
