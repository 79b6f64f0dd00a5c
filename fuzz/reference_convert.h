// A plain model of factconv for its tests and fuzz target: the whole input in
// memory, one match at a time, ordered maps of vectors of strings, and the
// structure written from those. It shares no code with the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ReferenceResult {
    std::string structure;  // the bytes of the structure file
    int status = 0;         // 0, or 1 for a usage error of the words
    std::string error;      // the message of a usage error
    // The warning lines without "factconv: " and "\n": skipped compound
    // facts, skipped rules, an atom open at the end, in that order.
    std::vector<std::string> warnings;
};

// What factconv makes of facts for the declaration words.
ReferenceResult referenceConvert(std::string_view facts, const std::vector<std::string>& words);
