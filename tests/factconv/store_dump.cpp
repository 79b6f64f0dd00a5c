// Test helper: renders the relation store after a scan.
#include "store_dump.h"

#include <gtest/gtest.h>

#include <map>

#include "declarations.h"
#include "fact_scanner.h"

std::string dumpData(const RelationStore& store) {
    std::map<std::string_view, uint32_t> keys;
    forEachId(store.dataOf, [&](uint32_t id, uint32_t slot) { keys.emplace(textOf(store.strings, id), slot); });
    std::string text;
    for (const auto& [key, slot] : keys) {
        text += std::string(key) + ":";
        const TupleList& list = store.data[slot];
        for (uint32_t k = 0; k < list.count; ++k) {
            text += k == 0 ? " (" : ", (";
            std::span<const uint32_t> t = tupleAt(list, k);
            for (size_t i = 0; i < t.size(); ++i) {
                if (i > 0) text += ", ";
                text += textOf(store.strings, t[i]);
            }
            text += ")";
        }
        text += "\n";
    }
    return text;
}

std::string scanAndDump(std::string_view facts, const std::vector<std::string>& words,
                        size_t blockSize) {
    Declarations decl;
    EXPECT_EQ(readDeclarations(words, decl), "");
    RelationStore store;
    for (const auto& [name, typeNames] : decl.types) declareTypes(store, name, typeNames);
    Scanner scanner = makeScanner(memoryReader(facts, blockSize));
    EXPECT_EQ(yylex(scanner, store), ScanStatus::ok);
    return dumpData(store);
}
