/*
 * Maps blocks outside the heap, each rounded up to a whole number of kBulkAlign units and starting
 * on such a boundary, and keeps a running total of their rounded sizes. AllocateBulk adds to the
 * total and FreeBulk takes away from it. FreeBulk must get the size that was asked of
 * AllocateBulk, so that it unmaps and subtracts the same rounded length.
 */
#include "platform/Memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {
namespace {

std::size_t Rounded(std::size_t bytes)
{
    // With 2 MB units, a request of 3 MB rounds to 4 MB, and 4 MB stays 4 MB.
    return (bytes + kBulkAlign - 1) / kBulkAlign * kBulkAlign;
}

std::size_t g_inUse = 0;

}  // namespace

std::size_t BulkBytesInUse()
{
    return g_inUse;
}

void* AllocateBulk(std::size_t bytes)
{
    if (bytes == 0)
        bytes = 1;
    const std::size_t size = Rounded(bytes);
    // Map one alignment more and trim to an aligned start.
    void* raw = ::mmap(nullptr, size + kBulkAlign, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kBulkAlign - 1) / kBulkAlign * kBulkAlign;
    // The extra unit mapped gives room to slide the start up to a boundary. The unused head and
    // tail are unmapped, so exactly size bytes stay mapped.
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + size;
    const std::uintptr_t end = start + size + kBulkAlign;
    if (end > tail)
        ::munmap(reinterpret_cast<void*>(tail), end - tail);
    void* block = reinterpret_cast<void*>(aligned);
    // Advice only: without huge pages the block works the same.
    ::madvise(block, size, MADV_HUGEPAGE);
    g_inUse += size;
    return block;
}

void FreeBulk(void* block, std::size_t bytes)
{
    if (!block)
        return;
    const std::size_t size = Rounded(bytes == 0 ? 1 : bytes);
    ::munmap(block, size);
    g_inUse -= size;
}

}  // namespace platform
