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
    if (r.hassat) {
        if (!r.query) {
            append(out, "ANSWER SET FOUND\n");
        } else {
            if (firstSetHolds(r, r.queryAtom.view())) {
                append(out, r.queryAtom.view());
                append(out, '.');
            }
            append(out, '\n');
        }
    }
    if (r.hasunsat) append(out, "INCONSISTENT\n");
    if (r.hasoptim) append(out, "OPTIMUM FOUND\n");
    return out;
}
