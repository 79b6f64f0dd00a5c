// Vocabulary declarations read from the command line: which symbols the
// structure lists, with their flags, argument types and ranges.
#pragma once

#include <map>
#include <string>
#include <vector>

// The two bound texts of a range declaration, verbatim.
struct RangeBounds {
    std::string lower;
    std::string upper;
};

struct Declarations {
    std::vector<std::string> symbols;  // declared names in order, repeats kept
    std::vector<bool> isfunc;          // per entry of symbols: written as a function
    std::vector<bool> ispartial;       // per entry of symbols: written in a Partial: section
    std::map<std::string, RangeBounds> ranges;             // the latest range per name
    std::map<std::string, std::vector<std::string>> types; // argument type names per name
};

// Reads the declaration words left to right into decl. Returns "" on success,
// else the message of a usage error (a typed declaration short of type names).
std::string readDeclarations(const std::vector<std::string>& words, Declarations& decl);
