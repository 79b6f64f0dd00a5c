// Checks that a program's output is well formed before it is timed.
#pragma once
#include <cstdint>
#include <string>

// Result of a check: empty `error` when the output passed.
struct CheckResult {
    std::string error;
    std::uint64_t values = 0; // value lines (structure) or report lines
    std::uint64_t items = 0;  // tuples written (structure) or atoms listed
};

// A structure file: starts with "Data:", every line a header, " { }" after a
// partial value, or `Name = value`; the tuples of each set or map strictly
// ascending in byte order.
CheckResult checkStructure(const std::string& text);

// A listing-mode report: `lines` lines, the last one `status`, every listed
// atom named `name`, `atoms` of them in all.
CheckResult checkListing(const std::string& text, std::uint64_t lines, std::uint64_t atoms,
                         const std::string& name, const std::string& status);

// Reads a whole file; throws std::runtime_error.
std::string readFile(const std::string& path);
