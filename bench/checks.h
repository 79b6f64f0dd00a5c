// Checks that a program's output is well formed before it is timed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Result of a check: empty `error` when the output passed.
struct CheckResult {
    std::string error;
    std::uint64_t values = 0; // value lines (structure) or report lines
    std::uint64_t items = 0;  // tuples written (structure) or atoms listed
};

// A structure file: starts with "Data:", every line a header, " { }" after a
// partial value, or `Name = value`; the tuples of each set or map strictly
// ascending in tuple order (element by element, each element in byte order,
// a prefix first). An element that starts with a quote is a string literal
// and runs to its closing quote, separators inside it included.
CheckResult checkStructure(const std::string& text);

// checkStructure, and then every `Name = count` of `counts`: the value line
// of Name (the first one) lists exactly count tuples (0: the empty form).
CheckResult checkStructure(const std::string& text,
                           const std::vector<std::pair<std::string, std::uint64_t>>& counts);

// A listing-mode report: `lines` lines, the last one `status`, every listed
// atom named `name`, `atoms` of them in all.
CheckResult checkListing(const std::string& text, std::uint64_t lines, std::uint64_t atoms,
                         const std::string& name, const std::string& status);

// FNV-1a digest of a text fed in pieces, with its length: compares a
// program's output with one the generator knows without storing either.
struct Digest {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    std::uint64_t bytes = 0;
};
void feed(Digest& d, std::string_view text);

// The hash as 16 hex digits.
std::string digestText(const Digest& d);

// The digest of a whole file; throws std::runtime_error.
Digest digestFile(const std::string& path);

// Reads a whole file; throws std::runtime_error.
std::string readFile(const std::string& path);
