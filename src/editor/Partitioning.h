// Consecutive partitions of a position range, stored as their start positions with a
// pending step: a length change in partition p shifts every later start lazily, so that
// repeated edits at one place cost O(1) and a look-up is a binary search.
#pragma once

#include "SplitVector.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace editor {

class Partitioning {
public:
    using Pos = std::int32_t;
    // v cut to the range of a position.
    static Pos clamp(std::int64_t v)
    {
        return static_cast<Pos>(std::clamp<std::int64_t>(v, std::numeric_limits<Pos>::min(), std::numeric_limits<Pos>::max()));
    }

    Partitioning() { reset(0); }

    // One partition [0, length).
    void reset(Pos length)
    {
        BulkVector<Pos> s{0, length};
        starts.assign(std::move(s));
        stepPartition = 0;
        stepLength = 0;
    }
    // Partitions from a list of starts; the first must be 0 and the last the total length.
    void assign(BulkVector<Pos>&& startsAndEnd)
    {
        if (startsAndEnd.size() < 2 || startsAndEnd.front() != 0)
            throw std::invalid_argument("Partitioning: starts must begin at 0 and end with the length");
        starts.assign(std::move(startsAndEnd));
        stepPartition = partitions();
        stepLength = 0;
    }

    std::ptrdiff_t partitions() const { return starts.size() - 1; }
    Pos length() const { return startOf(partitions()); }

    // Start of partition p; p == partitions() gives the end of the last one.
    Pos startOf(std::ptrdiff_t p) const
    {
        if (p < 0 || p > partitions())
            throw std::out_of_range("Partitioning: partition outside the range");
        Pos v = starts[p];
        if (p > stepPartition)
            v += stepLength;
        return v;
    }
    Pos lengthOf(std::ptrdiff_t p) const { return startOf(p + 1) - startOf(p); }

    // The length of partition p changes by delta; all later starts move.
    void changeLength(std::ptrdiff_t p, Pos delta)
    {
        if (p < 0 || p >= partitions())
            throw std::out_of_range("Partitioning: partition outside the range");
        if (delta == 0)
            return;
        if (stepLength != 0)
            moveStepTo(p);
        else
            stepPartition = p;
        stepLength += delta;
    }

    // Splits partition p-1 at pos: a new partition p starts there.
    void insertPartition(std::ptrdiff_t p, Pos pos)
    {
        if (p <= 0 || p > partitions())
            throw std::out_of_range("Partitioning: new partition outside the range");
        if (stepPartition < p)   // keep the new start out of the pending step's reach
            applyStepUpTo(p - 1);
        starts.insert(p, pos);
        stepPartition++;
    }
    // Joins partition p with the one before it.
    void removePartition(std::ptrdiff_t p) { removePartitions(p, 1); }
    void removePartitions(std::ptrdiff_t p, std::ptrdiff_t count)
    {
        if (count <= 0)
            return;
        if (p <= 0 || p + count - 1 > partitions() - 1)
            throw std::out_of_range("Partitioning: removed partition outside the range");
        if (stepPartition < p + count - 1)
            applyStepUpTo(p + count - 1);
        starts.erase(p, count);
        stepPartition -= count;
    }

    // The last partition whose start is not after pos; clamped to the first and last.
    std::ptrdiff_t partitionOf(Pos pos) const
    {
        const std::ptrdiff_t n = partitions();
        if (n <= 1 || pos < startOf(1))
            return 0;
        if (pos >= startOf(n - 1))
            return n - 1;
        std::ptrdiff_t lo = 1, hi = n - 1;   // startOf(lo) <= pos < startOf(hi)
        while (hi - lo > 1) {
            const std::ptrdiff_t mid = lo + (hi - lo) / 2;
            if (startOf(mid) <= pos)
                lo = mid;
            else
                hi = mid;
        }
        return lo;
    }

    // Calls f(p, start, length) for the partitions first..last in order.
    template <typename F>
    void forEach(std::ptrdiff_t first, std::ptrdiff_t last, F&& f) const
    {
        Pos s = first <= last ? startOf(first) : 0;
        for (std::ptrdiff_t p = first; p <= last; ++p) {
            const Pos e = startOf(p + 1);
            f(p, s, e - s);
            s = e;
        }
    }

    std::size_t memoryBytes() const { return starts.memoryBytes(); }

private:
    // Starts after stepPartition (up to partitions()) still lack stepLength.
    void applyStepUpTo(std::ptrdiff_t p)
    {
        for (std::ptrdiff_t i = stepPartition + 1; i <= p; ++i)
            starts.ref(i) += stepLength;
        stepPartition = p;
        if (stepPartition >= partitions()) {
            stepPartition = partitions();
            stepLength = 0;
        }
    }
    void moveStepTo(std::ptrdiff_t p)
    {
        if (p > stepPartition) {
            applyStepUpTo(p);
        } else if (p < stepPartition) {
            for (std::ptrdiff_t i = p + 1; i <= stepPartition; ++i)
                starts.ref(i) -= stepLength;
            stepPartition = p;
        }
    }

    SplitVector<Pos> starts;          // partitions() + 1 entries; starts[0] == 0
    std::ptrdiff_t stepPartition = 0; // starts after this index lack stepLength
    Pos stepLength = 0;
};

} // namespace editor
