// A plain model of answerfilter for its fuzz target: the whole input in
// memory, one token at a time, every answer set kept in full, and the report
// made from that. It shares no code with the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct ReferenceRun {
    std::string out;          // the report
    std::string err;          // "syntax error\n" or ""
    size_t answerSets = 0;    // answer sets the parse opened
    bool queryMode = false;   // a query line was read to its line end
    bool unknown = false;     // an UNKNOWN line was read to its line end
};

// The command-line options of the report.
struct ReferenceOptions {
    bool optimal = false;
    bool last = false;
    bool stream = false;
    bool costs = false;  // each reported answer set followed by its "Optimization:" line
};

// The report of answerfilter with filterList on input.
ReferenceRun referenceReport(std::string_view input, std::string_view filterList,
                             const ReferenceOptions& options = {});
