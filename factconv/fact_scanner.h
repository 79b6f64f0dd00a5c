// The fact scanner: cuts the input into atoms, each a name and its argument
// texts, and hands every complete atom to the relation store.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "reader.h"
#include "relation_store.h"
#include "scan_status.h"
#include "term_eval.h"
#include "evaluated_facts.h"

struct Scanner;  // the read buffer and the atom being read

// Released with the scanner, before the writer needs the memory.
struct ScannerDeleter {
    void operator()(Scanner* scanner) const;
};
using ScannerPtr = std::unique_ptr<Scanner, ScannerDeleter>;

// A scanner at the start of the input of reader.
ScannerPtr makeScanner(Reader reader);

// What a whole scan found beside the atoms.
struct ScanSummary {
    ScanStatus status = ScanStatus::ok;  // ok at the end of the input, else what stopped it
    uint64_t compoundFacts = 0;          // facts dropped for a compound argument
    std::string firstCompound;           // the first of them as written, cut after 81 bytes
    uint64_t variableFacts = 0;          // facts kept with a variable argument
    std::string firstVariableFact;       // the first of them as written, cut after 81 bytes
    uint64_t rules = 0;                  // statements dropped for not being facts
    std::string firstRule;               // the first of them as written, cut after 81 bytes
    bool openAtom = false;               // an atom was still open at the end of the input
    uint64_t openAtomLine = 0;           // the line on which it began, from 1
    uint64_t openAtomBytes = 0;          // its bytes, from its name to the end of the input
    uint64_t includes = 0;               // "#include" directives, which are not followed
    std::string firstInclude;            // the first of them as written, cut after 81 bytes
    std::vector<ConstantDefinition> constants;  // every "#const NAME=TERM.", in input order
    // Facts whose arguments the grounder computes (arithmetic, or a constant
    // defined before them), held as written until all constants are known.
    std::vector<HeldFact> held;
    // The capitalised words of facts with variables, as written: such a
    // word is a variable, never the constant whose name it capitalises.
    std::set<std::string, std::less<>> variableWords;
};

// Scans the whole input, calling addAtom for every atom of every statement
// that is a fact, once that statement has ended.
ScanSummary scanFacts(Scanner& scanner, RelationStore& store);

// Scans text, whose terms are computed already (no constant or arithmetic
// is held back), calling addAtom for its facts.
ScanSummary scanComputedFacts(std::string_view text, RelationStore& store);
