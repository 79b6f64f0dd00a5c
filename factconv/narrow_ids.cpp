/*
 * Widens a NarrowIds array in place, moving ids back to front so none is overwritten before it is
 * read.
 */
#include "narrow_ids.h"

void widenIds(NarrowIds& ids, unsigned width) {
    ids.bytes.reserve(ids.count * width + width);
    uint8_t* bytes = ids.bytes.data();
    for (size_t i = ids.count; i-- > 0;) storeId(bytes + i * width, width, loadId(bytes + i * ids.width, ids.width));
    ids.width = width;
    ids.bytes.setSize(ids.count * width);
}
