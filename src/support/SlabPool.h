#pragma once
// Blocks of one size carved from bulk slabs (platform/Memory.h), for objects
// made by the thousand, such as the programmes of a cache being taken in:
// filling a slab costs a few page faults where the heap takes one per 4 KB.
// Freed blocks are reused first, the last freed first; the slabs stay for
// reuse until the pool goes, as the heap keeps what it has grown to. One
// thread.
#include <cstddef>
#include <vector>

class TSlabPool {
public:
    explicit TSlabPool(std::size_t blockSize);
    // Frees the slabs, blocks still handed out included.
    ~TSlabPool();
    TSlabPool(const TSlabPool&) = delete;
    TSlabPool& operator=(const TSlabPool&) = delete;

    // A block of BlockSize() bytes, aligned for any object; throws
    // std::bad_alloc when no slab can be had.
    void* Allocate();
    // block must come from Allocate of this pool and not be freed yet.
    void Free(void* block) noexcept;

    std::size_t BlockSize() const { return blockSize_; }
    std::size_t Live() const { return live_; }
    std::size_t Slabs() const { return slabs_.size(); }

private:
    struct TFree {
        TFree* next;
    };
    std::size_t SlabBytes() const;

    std::size_t blockSize_;
    std::vector<void*> slabs_;
    TFree* free_ = nullptr;     // freed blocks, the last freed first
    char* fresh_ = nullptr;     // the part of the last slab not handed out yet
    std::size_t freshLeft_ = 0;
    std::size_t live_ = 0;
};
