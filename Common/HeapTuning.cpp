/*
 * Raises two malloc thresholds, or does nothing where M_TRIM_THRESHOLD is undefined.
 */
#include "HeapTuning.h"

#include <malloc.h>

void KeepFreedMemory()
{
#ifdef M_TRIM_THRESHOLD
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}
