// The report: the listing of selected atoms or the query answer, then one
// line per status reported, or "UNKNOWN" alone. Under --stream it is the
// part not yet written.
#pragma once

#include "byte_buffer.h"
#include "parse_results.h"

// Returns the complete report text for results. Takes the listing out of
// results rather than copying it, since it may be most of the memory in use.
ByteBuffer makeReport(ParseResults& results);
