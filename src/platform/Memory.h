#pragma once
// Bulk memory: large blocks apart from the heap for data that arrives in one
// go (a file read whole, thousands of objects of one kind). A block is
// mapped whole and, where the system offers them, in huge pages, so that
// filling it costs a handful of page faults instead of one per 4 KB page;
// freeing it gives it back to the system at once.
#include <cstddef>

namespace platform {

// Blocks below this size are better taken from the heap.
constexpr std::size_t kBulkMinBytes = std::size_t(1) << 20;
// The huge-page size the blocks are aligned to.
constexpr std::size_t kBulkAlign = std::size_t(2) << 20;

// A zero-filled block of at least bytes bytes, aligned to kBulkAlign;
// nullptr when the system has no memory for it.
void* AllocateBulk(std::size_t bytes);
// Frees a block from AllocateBulk, given the same size.
void FreeBulk(void* block, std::size_t bytes);
// The bytes of all blocks not freed yet (rounded up to kBulkAlign each).
std::size_t BulkBytesInUse();

}  // namespace platform
