// The listing's format in one place: ". " after each atom, a line end after
// each answer set.
#include "listing.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The listing's memory is faulted in this many bytes ahead of its text with
// one call, instead of one page fault per 4 KiB written: a listing of tens
// of megabytes spent a sixth of its time on those faults. No more than this
// is taken before it is used.
constexpr size_t kFaultAhead = size_t{1} << 20;
constexpr uintptr_t kPage = 4096;

// Moves listing.ready up to kFaultAhead past the text, within its capacity,
// faulting in the pages between where the system can do that in one call.
void prepare(Listing& listing) {
    ByteBuffer& text = listing.text;
    size_t from = std::max(listing.ready, text.size);
    size_t to = std::min(text.capacity, text.size + kFaultAhead);
    if (to <= from) {
        listing.ready = std::min(listing.ready, text.capacity);
        return;
    }
#ifdef MADV_POPULATE_WRITE
    auto start = reinterpret_cast<uintptr_t>(text.data + from) & ~(kPage - 1);
    auto stop = reinterpret_cast<uintptr_t>(text.data + to);
    madvise(reinterpret_cast<void*>(start), stop - start, MADV_POPULATE_WRITE);  // only advice: faults do the same
#endif
    listing.ready = to;
}

}  // namespace

void openAnswerSet(Listing& listing) {
    // A held listing of tens of megabytes is written once from start to end.
    listing.text.hugePages = true;
    if (listing.answerSets > 0) append(listing.text, '\n');
    ++listing.answerSets;
    listing.lineStart = listing.text.size;
    listing.lineOpen = true;
}

void closeLine(Listing& listing) { listing.lineOpen = false; }

void addCostLine(Listing& listing, std::string_view cost) {
    constexpr std::string_view kHead = "Optimization: ";
    ByteBuffer& text = listing.text;
    // A long cost grows the listing to fit rather than to twice its size.
    // (with room for the status lines of the report after it).
    if (cost.size() > kFaultAhead) reserve(text, text.size + kHead.size() + cost.size() + kPage);
    if (listing.answerSets > 0) {
        append(text, '\n');
    } else {  // written with its line end: the cost line stands alone
        listing.answerSets = 1;
        listing.lineStart = text.size;
    }
    append(text, kHead);
    append(text, cost);
}

void dropEarlierLines(Listing& listing) {
    ByteBuffer& text = listing.text;
    if (listing.lineStart == 0) return;
    size_t size = text.size - listing.lineStart;
    std::memmove(text.data, text.data + listing.lineStart, size);
    text.size = size;
    listing.lineStart = 0;
    listing.answerSets = 1;
}

void dropLastLine(Listing& listing) {
    if (listing.answerSets == 0) return;
    // The line end before the line went in when it was begun.
    shrinkTo(listing.text, listing.lineStart > 0 ? listing.lineStart - 1 : 0);
    --listing.answerSets;
    listing.lineOpen = false;
    listing.lineStart = listing.text.view().rfind('\n') + 1;  // npos + 1 == 0
}

bool writeCompleteLines(Listing& listing, OutputSink& sink) {
    ByteBuffer& text = listing.text;
    if (!listing.lineOpen) {
        if (listing.answerSets == 0) return sink.error == 0;
        // The line end goes in now rather than when the next line begins,
        // so that the line reaches its reader whole.
        append(text, '\n');
        bool written = writeOut(sink, text.view().substr(listing.written));
        shrinkTo(text, 0);
        listing.answerSets = 0;
        listing.lineStart = 0;
        listing.written = 0;
        return written;
    }
    // The line end of the last complete line went in when the open one began.
    size_t from = listing.written;
    listing.written = std::max(from, listing.lineStart);
    return writeOut(sink, text.view().substr(from, listing.written - from));
}

void dropWritten(Listing& listing) {
    ByteBuffer& text = listing.text;
    size_t gone = listing.written;
    if (gone == 0) return;
    std::memmove(text.data, text.data + gone, text.size - gone);
    text.size -= gone;
    listing.lineStart -= gone;
    listing.written = 0;
}

void addAtomAfterGrowing(Listing& listing, std::string_view atom) {
    append(listing.text, atom);
    append(listing.text, ". ");
    prepare(listing);
}

size_t beginAtom(const Listing& listing) { return listing.text.size; }

void endAtom(Listing& listing, size_t begun, bool listed) {
    if (listed) append(listing.text, ". ");
    else shrinkTo(listing.text, begun);
}

ByteBuffer finishListing(Listing& listing) {
    dropWritten(listing);
    if (listing.answerSets > 0) append(listing.text, '\n');
    listing.answerSets = 0;
    listing.ready = 0;
    listing.lineStart = 0;
    listing.lineOpen = false;
    listing.written = 0;
    return std::move(listing.text);
}

void release(Listing& listing) {
    release(listing.text);
    listing.answerSets = 0;
    listing.ready = 0;
    listing.lineStart = 0;
    listing.lineOpen = false;
    listing.written = 0;
}
