// The structure writer: one value line per declared symbol under "Data:"
// and "Partial:" headers.
#pragma once

#include "declarations.h"
#include "output_buffer.h"
#include "relation_store.h"

// Writes the structure of the declared symbols from a store whose atoms are
// all added; sorts and de-duplicates the tuple lists of the symbols it writes.
void writeStructure(OutputBuffer& out, const Declarations& decl, RelationStore& store);
