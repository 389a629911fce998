#pragma once
// The owning and non-owning ordered lists the listing model is built from.
// Reading or deleting a position outside the list throws std::out_of_range
// (the list's index error).
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

[[noreturn]] inline void ThrowListIndexError(int index)
{
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

// Owns its items; Clear and the destructor free them first to last.
template <class T>
class TOwnedList {
public:
    using const_iterator = typename std::vector<std::unique_ptr<T>>::const_iterator;

    TOwnedList() = default;
    ~TOwnedList() { Clear(); }
    TOwnedList(const TOwnedList&) = delete;
    TOwnedList& operator=(const TOwnedList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    T* GetItem(int index) const
    {
        if (index < 0 || index >= Count()) ThrowListIndexError(index);
        return items_[static_cast<size_t>(index)].get();
    }
    // The position of item, -1 when it is not in the list.
    int IndexOf(const T* item) const
    {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == item) return static_cast<int>(i);
        return -1;
    }
    // Frees the item at index and removes its position.
    void Delete(int index)
    {
        if (index < 0 || index >= Count()) ThrowListIndexError(index);
        std::unique_ptr<T> gone = std::move(items_[static_cast<size_t>(index)]);
        items_.erase(items_.begin() + index);
    }
    void Clear()
    {
        for (auto& item : items_) item.reset();
        items_.clear();
    }
    // Swaps the items at the two positions; nothing is freed.
    void Exchange(int index1, int index2)
    {
        if (index1 < 0 || index1 >= Count()) ThrowListIndexError(index1);
        if (index2 < 0 || index2 >= Count()) ThrowListIndexError(index2);
        std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
    }
    // Makes room for count items in all without moving them again.
    void Reserve(int count)
    {
        if (count > 0) items_.reserve(static_cast<size_t>(count));
    }

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

protected:
    T* Append(std::unique_ptr<T> item)
    {
        items_.push_back(std::move(item));
        return items_.back().get();
    }

    std::vector<std::unique_ptr<T>> items_;
};

// Holds pointers to items owned elsewhere.
template <class T>
class TRefList {
public:
    using const_iterator = typename std::vector<T*>::const_iterator;

    int Count() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    // Appends the pointer; gives its position.
    int Add(T* item)
    {
        items_.push_back(item);
        return Count() - 1;
    }
    T* GetItem(int index) const
    {
        if (index < 0 || index >= Count()) ThrowListIndexError(index);
        return items_[static_cast<size_t>(index)];
    }
    int IndexOf(const T* item) const
    {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == item) return static_cast<int>(i);
        return -1;
    }
    // Removes the position (the item is not freed).
    void Delete(int index)
    {
        if (index < 0 || index >= Count()) ThrowListIndexError(index);
        items_.erase(items_.begin() + index);
    }
    void Clear() { items_.clear(); }

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    std::vector<T*> items_;
};
