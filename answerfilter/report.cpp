// The report, built in one buffer that starts as the listing so the largest
// part of it is never copied.
#include "report.h"

ByteBuffer makeReport(ParseResults& r) {
    ByteBuffer out;
    if (r.isunknown) {
        append(out, "UNKNOWN\n");
        return out;
    }
    if (!r.query) out = finishListing(r.listing);
    if (r.hassat && !r.query) append(out, "ANSWER SET FOUND\n");
    // The solver found a model when it found the optimum: with a choice of
    // answer sets the query gets its answer line then too.
    if (r.query && (r.hassat || optimumAnswers(r))) {
        if (firstSetHolds(r, r.queryAtom.view())) {
            append(out, r.queryAtom.view());
            append(out, '.');
        }
        append(out, '\n');
        // --costs: the cost of the answer set that answered, as the solver wrote it.
        if (const ByteBuffer* cost = answerCost(r)) {
            append(out, "Optimization: ");
            append(out, cost->view());
            append(out, '\n');
        }
    }
    if (r.hasunsat) append(out, "INCONSISTENT\n");
    if (r.hasoptim) append(out, "OPTIMUM FOUND\n");
    return out;
}
