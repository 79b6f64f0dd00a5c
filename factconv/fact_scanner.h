// The fact scanner: cuts the input into atom names, arguments, ranges and
// closing parentheses and hands each complete atom to the relation store.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reader.h"
#include "relation_store.h"

// INITIAL between atoms, ARGS from an atom's name up to its ")".
enum class Condition { INITIAL, ARGS };

enum class ScanStatus { ok, readFailed, bufferOverflow };

// Atoms closed but not yet stored. Their arguments are looked up in a batch
// whose index slots were prefetched as they were scanned: the lookups land
// at random places of a large index, and one at a time each would wait for
// memory on its own.
struct PendingAtoms {
    PageArray<char> text;         // argument texts as stored, back to back, 8 bytes of slack
    std::vector<uint32_t> ends;   // end of each argument in text
    std::vector<TextKey> keys;    // textKey of each argument
    std::vector<uint32_t> names;  // name id of each closed atom
    std::vector<uint32_t> counts; // its number of arguments
    size_t closedArgs = 0;        // arguments that belong to closed atoms
};

// An atom name as read (small first letter) and its id, for the names met
// lately: predicates take turns, and each turn would otherwise copy the
// name to capitalise it and look it up in the string index.
struct RecentName {
    TextKey key{0, false};
    uint32_t id = kNoId;
};
inline constexpr size_t kRecentNames = 64;

struct Scanner {
    Reader yyin;
    // The bytes read so far end in a zero byte at lim, which belongs to no
    // class: runs of name bytes stop there without a bounds check.
    std::unique_ptr<char[]> buffer;
    size_t capacity = 0;  // bytes for input, not counting the zero byte
    size_t pos = 0;   // next byte to match
    size_t lim = 0;   // end of the bytes read so far
    size_t mark = 0;  // start of the match in progress: kept across refills
    bool atEnd = false;
    // Set once a comment found no newline before the end: none follows any
    // later byte either, so a later "%" is skipped at once instead of
    // searching to the end again.
    bool noNewlineToEnd = false;
    Condition condition = Condition::INITIAL;
    ScanStatus status = ScanStatus::ok;
    std::string scratch;  // room for a capitalised copy of a match
    PendingAtoms pending;
    uint64_t compoundFacts = 0;  // facts dropped for a compound argument
    std::string firstCompound;   // the first of them as written
    RecentName recentNames[kRecentNames];
};

// A scanner at the start of the input of reader.
Scanner makeScanner(Reader reader);

// Scans the whole input, calling insertTuple for every atom closed by ")".
// Returns ok at the end of the input, else the fatal error that stopped it.
ScanStatus yylex(Scanner& scanner, RelationStore& store);

// The fatal message of a status other than ok.
const char* scanMessage(ScanStatus status);

// yytext with its first byte capitalised when it is a to z; the result lives
// in scratch when a change was needed.
std::string_view upperCase(std::string_view yytext, std::string& scratch);
