/*
 * Allocations through operator new, array forms included by default, update process-wide atomics
 * before malloc runs; callers compare two readings of the running totals, which never go down on
 * delete.
 */
#include "tests/support/CountingNew.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> count { 0 };
std::atomic<std::uint64_t> bytes { 0 };
std::atomic<std::uint64_t> largest { 0 };
} // namespace

std::uint64_t testing_support::allocationCount()
{
    return count.load(std::memory_order_relaxed);
}

std::uint64_t testing_support::allocatedBytes()
{
    return bytes.load(std::memory_order_relaxed);
}

std::uint64_t testing_support::largestAllocation()
{
    return largest.load(std::memory_order_relaxed);
}

void testing_support::resetLargestAllocation()
{
    largest.store(0, std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    count.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once size is stored or a value at least as
    // large stands: with 64 held, 100 replaces it and 32 does not.
    for (auto seen = largest.load(std::memory_order_relaxed);
         size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed);)
    {
    }
    // malloc(0) may return null, which would be thrown as bad_alloc.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
