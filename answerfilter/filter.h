// The whole reporter run in-process: solver output and filter list in,
// standard output, standard error and exit status out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "byte_buffer.h"
#include "exit_status.h"
#include "output_sink.h"
#include "parse_results.h"
#include "reader.h"

// The exit status of a report that stops where the input broke the line
// rules; the others are in exit_status.h.
inline constexpr int kExitSyntaxError = 1;

struct FilterResult {
    ByteBuffer out;   // the report, for standard output (under --stream: what is not written yet)
    std::string err;  // messages, for standard error
    int status = kExitOk;
    bool syntaxError = false;  // the parse stopped at a syntax error, whose message is err
};

// Parses what reader delivers and reports on it with the filter list. With
// options.stream, listing lines go to sink while the input is read; a write
// that fails there (sink.error) ends the reading without a syntax error.
FilterResult runAnswerFilter(Reader reader, const std::string& filterList, const ReportOptions& options = {},
                             OutputSink* sink = nullptr);

// The same over an in-memory solver output read in blocks of blockSize
// bytes; out is the whole report, the streamed lines included.
FilterResult runAnswerFilter(std::string_view solverOutput, const std::string& filterList, size_t blockSize,
                             const ReportOptions& options = {});
