// Test helper: renders the relation store after a scan.
#include "store_dump.h"

#include "evaluated_facts.h"

#include <gtest/gtest.h>

#include <map>

#include "declarations.h"
#include "fact_scanner.h"
#include "numeric_value.h"

// Lines are gathered in a std::map keyed by name, so the dump comes out in byte order of names
// whatever the order of store.relations, and two relations of one name append to the same line.
std::string dumpStore(const RelationStore& store) {
    std::map<std::string, std::string> lines;
    for (const Relation& relation : store.relations) {
        if (!relation.exists) continue;
        std::string& text = lines[relation.name];
        // A relation without tuples shows its bound values as exact decimals, least first; with no
        // bound values its line stays bare, as "Name:".
        if (!relation.keepsTuples) {
            if (const BoundValues* v = relation.values.get()) {
                text.append(" ").append(decimalText({v->least.negative, v->least.digits})).append("..");
                text.append(decimalText({v->greatest.negative, v->greatest.digits}));
            }
            continue;
        }
        const TupleList& list = relation.tuples;
        for (uint32_t k = 0; k < list.count; ++k) {
            text += k == 0 ? " (" : ", (";
            TupleRef t = tupleAt(list, k);
            for (size_t i = 0; i < t.size(); ++i) {
                if (i > 0) text += ", ";
                text += textOf(store.texts, t[i]);
            }
            text += ")";
        }
    }
    std::string dump;
    for (const auto& [name, text] : lines) dump += name + ":" + text + "\n";
    return dump;
}

// A failure in the declarations or the scan is recorded as a test failure, but the dump still goes
// on; finishAtoms comes last so that atoms still waiting in a batch reach their lists before they
// are read.
std::string scanAndDump(std::string_view facts, const std::vector<std::string>& words,
                        size_t blockSize) {
    Declarations decl;
    EXPECT_EQ(readDeclarations(words, decl), "");
    RelationStore store = makeStore(decl);
    ScannerPtr scanner = makeScanner(memoryReader(facts, blockSize));
    ScanSummary scan = scanFacts(*scanner, store);
    EXPECT_EQ(scan.status, ScanStatus::ok);
    // The held facts are stored as the conversion stores them.
    if (!scan.constants.empty() || !scan.held.empty()) applyTerms(store, scan);
    finishAtoms(store);
    return dumpStore(store);
}
