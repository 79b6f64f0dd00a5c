// The whole conversion from facts to structure, on a descriptor or in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exit_status.h"
#include "reader.h"
#include "declarations.h"
#include "output_buffer.h"

struct ConvertResult {
    std::string structure;  // the bytes of the structure file
    int status = kExitOk;
    std::string error;      // the message of a status other than kExitOk
    // The warning lines, each without "factconv: " and without "\n": skipped
    // compound facts, facts with variables, skipped rules, "#include" not followed, an atom or
    // directive open at the end, in that order.
    std::vector<std::string> warnings;
};

// Scans the facts of reader and writes the structure of decl into out.
// Returns kExitOk, or kExitFailure with the scanner's message in error. On
// success warnings holds what was skipped, one line each (see
// ConvertResult); the caller prints them once the structure is safely
// written.
int convertStream(Reader reader, const Declarations& decl, OutputBuffer& out,
                  std::string& error, std::vector<std::string>& warnings);

// Converts facts for the declaration words, reading them in blocks of blockSize bytes.
ConvertResult convertFacts(std::string_view facts, const std::vector<std::string>& words,
                           size_t blockSize = kDefaultBlockSize);
