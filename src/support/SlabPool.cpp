/*
 * Hands out fixed-size blocks. A block comes first from the free list, then from the unused tail
 * of the latest slab, and only then from a new slab from platform::AllocateBulk. A freed block
 * keeps the list link in its own first bytes, which is why no block is smaller than TFree.
 */
#include "support/SlabPool.h"

#include <new>

#include "platform/Memory.h"

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);

std::size_t RoundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

}  // namespace

// Raised to the size of TFree and rounded up to kAlign. For example, with kAlign 16, a size of 20
// gives 32.
TSlabPool::TSlabPool(std::size_t blockSize) : blockSize_(RoundUp(blockSize < sizeof(TFree) ? sizeof(TFree) : blockSize))
{
}

std::size_t TSlabPool::SlabBytes() const
{
    return platform::kBulkAlign > blockSize_ ? platform::kBulkAlign : blockSize_;
}

TSlabPool::~TSlabPool()
{
    for (void* s : slabs_) platform::FreeBulk(s, SlabBytes());
}

void* TSlabPool::Allocate()
{
    void* block = nullptr;
    if (free_) {
        block = free_;
        free_ = free_->next;
    } else {
        // A tail smaller than one block is left unused.
        if (freshLeft_ < blockSize_) {
            // Reserved first so that push_back cannot throw after the slab is obtained, which
            // would lose track of it.
            slabs_.reserve(slabs_.size() + 1);
            void* memory = platform::AllocateBulk(SlabBytes());
            if (!memory) throw std::bad_alloc();
            slabs_.push_back(memory);
            fresh_ = static_cast<char*>(memory);
            freshLeft_ = SlabBytes();
        }
        block = fresh_;
        fresh_ += blockSize_;
        freshLeft_ -= blockSize_;
    }
    ++live_;
    return block;
}

void TSlabPool::Free(void* block) noexcept
{
    if (!block) return;
    auto* f = static_cast<TFree*>(block);
    f->next = free_;
    free_ = f;
    --live_;
}
