// Well-formedness of a structure file against the declarations it was
// written for: sections, one value line per declared symbol in order, and
// tuples strictly ascending.
#pragma once

#include <string>
#include <string_view>

#include "declarations.h"

// Returns "" when text is a well-formed structure for decl, else what is wrong.
std::string checkStructure(std::string_view text, const Declarations& decl);
