// Giving freed memory back to the system.
#pragma once

namespace quorvel::platform::base {

// Hands the pages of freed heap blocks back to the system, in the middle of
// the heap too, where a block still in use above them would keep them. For
// the moment after a phase that freed much at once: the pages are taken
// afresh when the heap grows into them again.
void ReturnFreedMemory();

}  // namespace quorvel::platform::base
