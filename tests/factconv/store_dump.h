// Test helper: the relation store as readable text, names in byte order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reader.h"
#include "relation_store.h"

// One line per name with tuples: "Name: (A, B), (B, D)", tuples in the order
// they were added; a bound text that is not declared shows "Name: least..greatest".
std::string dumpStore(const RelationStore& store);

// Reads the declaration words, scans facts in blocks of blockSize and dumps
// the store.
std::string scanAndDump(std::string_view facts, const std::vector<std::string>& words,
                        size_t blockSize = kDefaultBlockSize);
