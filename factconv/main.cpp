// factconv: converts a file of ground facts into a structure file.
#include <malloc.h>

#include "driver.h"

int main(int argc, char** argv) {
    // A fixed threshold keeps every large block mapped on its own, so that
    // freeing it returns the memory. Left to itself, the allocator raises
    // the threshold when the first such block is freed and serves the next
    // ones from the heap, which never shrinks: the writer's sort buffers
    // then stayed resident after use.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    return runFactconv(argc, argv);
}
