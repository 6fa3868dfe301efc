// A vector with a movable gap: insertions and removals near the last edit move only the
// elements between the old and the new edit position.
#pragma once

#include "ByteCopy.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace editor {

// Allocator for the large per-line arrays. Elements that a vector creates without a value
// stay uninitialised (their writer fills them); blocks of kBulkBytes and more are fresh
// zero pages from the system that take no memory until written, those of a huge page and
// more aligned to one.
template <typename T>
struct BulkAllocator {
    using value_type = T;
    static constexpr std::size_t kBulkBytes = std::size_t(1) << 20;
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;

    BulkAllocator() = default;
    template <typename U>
    BulkAllocator(const BulkAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > (std::size_t(-1) - kHugePage) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kBulkBytes) {
            void* p = std::malloc(bytes ? bytes : 1);
            if (!p)
                throw std::bad_alloc();
            return static_cast<T*>(p);
        }
        const std::size_t extra = bytes >= kHugePage ? kHugePage : 0;
        void* m = mmap(nullptr, bytes + extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED)
            throw std::bad_alloc();
        auto* p = static_cast<char*>(m);
        if (extra) {
            // Keep the aligned part; the pages around it go back.
            char* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1));
            const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
            char* end = aligned + (bytes + page - 1) / page * page;
            if (aligned > p)
                munmap(p, static_cast<std::size_t>(aligned - p));
            if (p + bytes + extra > end)
                munmap(end, static_cast<std::size_t>(p + bytes + extra - end));
            p = aligned;
        }
        return reinterpret_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) >= kBulkBytes)
            munmap(p, n * sizeof(T));
        else
            std::free(p);
    }
    // Asks for huge pages under a block that is about to be filled: fewer page faults.
    static void preferHugePages(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) >= kHugePage)
            madvise(p, n * sizeof(T), MADV_HUGEPAGE);
    }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <typename U>
    bool operator==(const BulkAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A vector whose resize leaves new elements uninitialised.
template <typename T>
using BulkVector = std::vector<T, BulkAllocator<T>>;

// Huge pages for the storage of v, which is about to be filled.
template <typename T>
void preferHugePages(BulkVector<T>& v)
{
    BulkAllocator<T>::preferHugePages(v.data(), v.capacity());
}

// n zeros; a large block is not written at all.
template <typename T>
BulkVector<T> zeros(std::size_t n)
{
    BulkVector<T> v;
    v.resize(n);
    if (n * sizeof(T) < BulkAllocator<T>::kBulkBytes)
        std::fill(v.begin(), v.end(), T{});
    return v;
}

template <typename T>
class SplitVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved with memmove");

public:
    std::ptrdiff_t size() const { return lengthBody; }
    bool empty() const { return lengthBody == 0; }

    // Out-of-range reads and writes throw; the element type never sees an invalid index.
    T at(std::ptrdiff_t i) const
    {
        check(i, lengthBody);
        return i < part1Length ? body[i] : body[i + gapLength];
    }
    T operator[](std::ptrdiff_t i) const { return i < part1Length ? body[i] : body[i + gapLength]; }
    T& ref(std::ptrdiff_t i)
    {
        check(i, lengthBody);
        return i < part1Length ? body[i] : body[i + gapLength];
    }
    void set(std::ptrdiff_t i, T v) { ref(i) = v; }

    void insert(std::ptrdiff_t pos, T v) { insertValue(pos, 1, v); }
    void insertValue(std::ptrdiff_t pos, std::ptrdiff_t count, T v)
    {
        check(pos, lengthBody + 1);
        if (count <= 0)
            return;
        makeRoom(pos, count);
        std::fill_n(body.data() + part1Length, count, v);
        advance(count);
    }
    void insertFrom(std::ptrdiff_t pos, const T* values, std::ptrdiff_t count)
    {
        check(pos, lengthBody + 1);
        if (count <= 0)
            return;
        makeRoom(pos, count);
        copyBytes(body.data() + part1Length, values, sizeof(T) * count);
        advance(count);
    }
    void erase(std::ptrdiff_t pos, std::ptrdiff_t count = 1)
    {
        if (count <= 0)
            return;
        if (pos < 0 || pos + count > lengthBody)
            throw std::out_of_range("SplitVector: erase outside the vector");
        if (pos == 0 && count == lengthBody) {
            clear();
            return;
        }
        moveGap(pos);
        gapLength += count;
        lengthBody -= count;
    }
    void clear()
    {
        body.clear();
        body.shrink_to_fit();
        lengthBody = part1Length = gapLength = 0;
    }
    // Takes over a filled vector.
    void assign(BulkVector<T>&& values)
    {
        lengthBody = part1Length = static_cast<std::ptrdiff_t>(values.size());
        body = std::move(values);
        gapLength = 0;
    }
    void reserveGap(std::ptrdiff_t count)
    {
        if (gapLength < count)
            grow(count - gapLength);
    }
    std::size_t memoryBytes() const { return body.capacity() * sizeof(T); }

private:
    static void check(std::ptrdiff_t i, std::ptrdiff_t limit)
    {
        if (i < 0 || i >= limit)
            throw std::out_of_range("SplitVector: index outside the vector");
    }
    // Gap moves with one memmove of the elements between the old and the new position.
    void moveGap(std::ptrdiff_t pos)
    {
        if (pos == part1Length)
            return;
        T* b = body.data();
        if (pos < part1Length)
            moveBytes(b + pos + gapLength, b + pos, sizeof(T) * (part1Length - pos));
        else
            moveBytes(b + part1Length, b + part1Length + gapLength, sizeof(T) * (pos - part1Length));
        part1Length = pos;
    }
    void grow(std::ptrdiff_t extra)
    {
        // Growth proportional to the size keeps appends and typing amortised O(1).
        const std::ptrdiff_t add = std::max<std::ptrdiff_t>(extra, std::max<std::ptrdiff_t>(8, lengthBody / 8));
        const std::ptrdiff_t tail = lengthBody - part1Length;
        body.resize(body.size() + add);
        T* b = body.data();
        moveBytes(b + part1Length + gapLength + add, b + part1Length + gapLength, sizeof(T) * tail);
        gapLength += add;
    }
    void makeRoom(std::ptrdiff_t pos, std::ptrdiff_t count)
    {
        if (gapLength < count) {
            moveGap(lengthBody);   // gap to the end so that growth copies nothing twice
            grow(count - gapLength);
        }
        moveGap(pos);
    }
    void advance(std::ptrdiff_t count)
    {
        part1Length += count;
        lengthBody += count;
        gapLength -= count;
    }

    BulkVector<T> body;
    std::ptrdiff_t lengthBody = 0;    // elements held; body.size() == lengthBody + gapLength
    std::ptrdiff_t part1Length = 0;   // elements before the gap
    std::ptrdiff_t gapLength = 0;
};

} // namespace editor
