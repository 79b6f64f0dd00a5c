// What the grammar gathers from the solver output: the answer sets (held only
// as far as the report can print them), the query atom and the status flags.
// Every atom is held as its text: its tokens as written, without the bytes
// between them and without the full stop of its printed form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_buffer.h"
#include "kept_sets.h"
#include "listing.h"
#include "output_sink.h"

// The command line's choice of answer sets and of when the report is written.
struct ReportOptions {
    bool optimal = false;  // only the answer sets of the least cost
    bool last = false;     // only the last answer set read
    bool stream = false;   // each listing line written as soon as it has been read
    bool costs = false;    // after each reported answer set, its "Optimization:" line
};

struct ParseResults {
    size_t answerSets = 0;  // answer sets opened so far
    Listing listing;        // the selected atoms, while a listing can still be printed
    // The text of every atom of the first answer set (with --optimal or
    // --last: of the answer set being read), each followed by a line feed: no
    // atom text holds one, so the entries split uniquely.
    ByteBuffer firstSet;
    bool query = false;    // a query line was read to its line end
    ByteBuffer queryAtom;  // the text of the atom of the last such query line
    bool hassat = false;
    bool hasunsat = false;
    bool hasoptim = false;
    bool isunknown = false;

    ReportOptions options;
    OutputSink* sink = nullptr;  // with --stream: where the complete lines go

    // With --optimal or --last: which answer sets count. An answer set counts
    // only once the line end of its line has been read.
    bool setOpen = false;       // an answer set is being read
    size_t counted = 0;         // answer sets that count so far
    ByteBuffer answerSet;       // the atoms of the first of them, as in firstSet
    bool bestHasCost = false;   // --optimal: the cost of those that count (see cost.h)
    ByteBuffer bestCost;
    bool costDue = false;       // --optimal: the answer set read last is not settled yet
    bool dueHasCost = false;
    ByteBuffer dueCost;
    ByteBuffer dueSet;          // its atoms, as in firstSet
    KeptSets kept;              // --optimal: the answer sets that count and have a cost, to tell a repeat

    // The answer set read last was read to its line end and has no cost
    // yet: an "Optimization:" line gives it one while only the solver's own
    // lines stand between.
    bool costWaits = false;
    ByteBuffer cost;  // the integers of the "Optimization:" line being read
    // --costs in query mode: the cost of the answer set that answers the
    // query (with --optimal that is bestCost).
    bool answerHasCost = false;
    ByteBuffer answerCost;
};

// Appends a new, empty answer set.
void openAnswerSet(ParseResults& results);

// Ends the answer set opened last: the line end of its line has been read.
void closeAnswerSet(ParseResults& results);

// Takes back the answer set being read, with every atom its line added: a
// stop cut its line before its first atom was whole, so it may have been a
// status line cut short and is no answer set.
void dropAnswerSet(ParseResults& results);

// Where the integers of an "Optimization:" line go (results.cost, emptied),
// or null when nothing needs them: no answer set waits for a cost, or
// neither --optimal nor --costs asks for costs, so that such a line is
// passed as any other of the solver's lines, whatever its length.
ByteBuffer* costLine(ParseResults& results);

// The "Optimization:" line whose integers costLine took has been read to
// its line end: the answer set that waits gets them as its cost, unless
// there was none (a line without integers gives no cost).
void setCost(ParseResults& results);

// A line that is none of the solver's own was read: the answer set before
// it gets no cost any more.
void endCostWait(ParseResults& results);

// With --costs, the cost of the answer set that answers the query, or null
// when it has none.
const ByteBuffer* answerCost(const ParseResults& results);

// The input has ended (or the parse stopped): settles what still waited for
// a later line.
void endResults(ParseResults& results);

// True while listed atoms can still reach the report (no query line and no
// UNKNOWN line read so far).
bool listingWanted(const ParseResults& results);

// True while the atoms being read may still answer a query line: those of
// the first answer set, or with --optimal or --last those of every one.
bool keepsFirstSet(const ParseResults& results);

// Ends the atom whose text was just appended to results.firstSet.
void endFirstSetAtom(ParseResults& results);

// Records atom as the query atom, replacing any earlier one.
void setQuery(ParseResults& results, ByteBuffer&& atom);

// Records an UNKNOWN status line; it hides the rest of the report.
void setUnknown(ParseResults& results);

// True when the answer set that answers a query line (the first, or with
// --optimal or --last the first that counts) holds an atom with the text atom.
bool firstSetHolds(const ParseResults& results, std::string_view atom);

// True when an "OPTIMUM FOUND" line, too, gives the query its answer line.
bool optimumAnswers(const ParseResults& results);

// With --stream, before a read (see BeforeWait): when the read may wait,
// writes the listing lines read so far that are not written yet; context is
// the ParseResults. False once the output cannot be written.
bool writeListedSoFar(void* context, bool wait);
