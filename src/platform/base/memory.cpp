/*
 * Asks the C library to trim its heap with no padding kept.
 */
#include "platform/base/memory.h"

#include <malloc.h>

namespace quorvel::platform::base {

void ReturnFreedMemory() { malloc_trim(0); }

}  // namespace quorvel::platform::base
