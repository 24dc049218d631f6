/*
 * Counts allocation requests by raising one of two process-wide counters and then handing the
 * request to the C library. A malloc in the program's code goes through __wrap_malloc to
 * __real_malloc, which is the malloc defined here when that is compiled in, so one program request
 * raises both counts. A malloc made inside a shared library enters at that malloc directly and
 * raises only the second. The counts never go down, so the cost of a stretch of code is the
 * difference of two readings.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Constant initialisation sets both counters before any constructor runs, so allocations made
// during start-up count too. Relaxed increments are enough: none is lost between threads, and no
// other memory depends on their order.
std::atomic<std::uint64_t> s_nProgramAllocations{0};
std::atomic<std::uint64_t> s_nProcessAllocations{0};
} // namespace

extern "C"
{
void* __real_malloc(size_t nSize);
void* __real_calloc(size_t nCount, size_t nSize);
void* __real_realloc(void* pBlock, size_t nSize);
void* __libc_malloc(size_t nSize);
void* __libc_calloc(size_t nCount, size_t nSize);
void* __libc_realloc(void* pBlock, size_t nSize);

void* __wrap_malloc(size_t nSize)
{
    s_nProgramAllocations.fetch_add(1, std::memory_order_relaxed);
    return __real_malloc(nSize);
}

void* __wrap_calloc(size_t nCount, size_t nSize)
{
    s_nProgramAllocations.fetch_add(1, std::memory_order_relaxed);
    return __real_calloc(nCount, nSize);
}

void* __wrap_realloc(void* pBlock, size_t nSize)
{
    s_nProgramAllocations.fetch_add(1, std::memory_order_relaxed);
    return __real_realloc(pBlock, nSize);
}

#ifndef HALCYRA_COUNT_PROCESS_ALLOCATIONS
#define HALCYRA_COUNT_PROCESS_ALLOCATIONS 1
#endif

#if HALCYRA_COUNT_PROCESS_ALLOCATIONS
// Defined in the executable, these take the place of the C library's entry points
// for every shared library of the process as well.
void* malloc(size_t nSize)
{
    s_nProcessAllocations.fetch_add(1, std::memory_order_relaxed);
    // Going through malloc or __real_malloc here would lead back into this function and recurse
    // without end.
    return __libc_malloc(nSize);
}

void* calloc(size_t nCount, size_t nSize)
{
    s_nProcessAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(nCount, nSize);
}

void* realloc(void* pBlock, size_t nSize)
{
    s_nProcessAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pBlock, nSize);
}
#endif
}

namespace
{
void* CountedNew(size_t nSize)
{
    s_nProgramAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for a failure, while operator new must return a
    // usable pointer even for zero bytes.
    if (nSize == 0)
        nSize = 1;
    // Skips the wrapper, which would count the request again: one new adds 1 to the program's
    // count, not 2.
    void* pBlock = __real_malloc(nSize);
    if (pBlock == nullptr)
        throw std::bad_alloc();
    return pBlock;
}
} // namespace

void* operator new(size_t nSize)
{
    return CountedNew(nSize);
}

void* operator new[](size_t nSize)
{
    return CountedNew(nSize);
}

void* operator new(size_t nSize, const std::nothrow_t&) noexcept
{
    s_nProgramAllocations.fetch_add(1, std::memory_order_relaxed);
    // This form must not throw, so the null of a failed malloc goes straight to the caller.
    return __real_malloc(nSize == 0 ? 1 : nSize);
}

void* operator new[](size_t nSize, const std::nothrow_t&) noexcept
{
    s_nProgramAllocations.fetch_add(1, std::memory_order_relaxed);
    return __real_malloc(nSize == 0 ? 1 : nSize);
}

void operator delete(void* pBlock) noexcept
{
    std::free(pBlock);
}

void operator delete[](void* pBlock) noexcept
{
    std::free(pBlock);
}

void operator delete(void* pBlock, size_t) noexcept
{
    std::free(pBlock);
}

void operator delete[](void* pBlock, size_t) noexcept
{
    std::free(pBlock);
}

namespace QORV::Bench
{

std::uint64_t ProgramAllocations()
{
    return s_nProgramAllocations.load();
}

std::uint64_t ProcessAllocations()
{
    return s_nProcessAllocations.load();
}

} // namespace QORV::Bench
