// Test helper: the relation store as readable text, keys in byte order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reader.h"
#include "relation_store.h"

// One line per key of data: "Key: (A, B), (B, D)", tuples in insertion order.
std::string dumpData(const RelationStore& store);

// Declares the typed words, scans facts in blocks of blockSize and dumps data.
std::string scanAndDump(std::string_view facts, const std::vector<std::string>& words = {},
                        size_t blockSize = kDefaultBlockSize);
