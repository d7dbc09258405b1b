/*
 * Counts heap allocations per thread by defining malloc, calloc, realloc, aligned_alloc and
 * posix_memalign itself and passing each to the C library's own allocator after noteAllocation.
 * Counting happens only on a thread whose Scope is open. Each counted allocation also takes a slot
 * in one global array shared by all threads and records its backtrace there. Stacks are read
 * through numStacks and stack, and forgetStacks starts a new collection.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <execinfo.h>

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 #define CORVANTHIL_COUNT_ALLOCATIONS 0
#else
 #define CORVANTHIL_COUNT_ALLOCATIONS 1
#endif

namespace
{
    thread_local bool countingThisThread = false;
    thread_local bool insideHook = false;
    thread_local long allocationsOnThisThread = 0;

    AllocationCounter::Stack stacks[AllocationCounter::maxStacks];
    std::atomic<int> stacksTaken { 0 };

    inline void noteAllocation() noexcept
    {
        // insideHook stops backtrace, which can itself allocate, from re-entering this hook and
        // counting its own allocations.
        if (! countingThisThread || insideHook)
            return;

        insideHook = true;
        ++allocationsOnThisThread;
        // The counter keeps rising past maxStacks, so an allocation with no slot left is still
        // counted but its stack is not kept; after 40 allocations stacksTaken is 40 and numStacks
        // gives 32.
        const int slot = stacksTaken.fetch_add (1);
        if (slot < AllocationCounter::maxStacks)
            stacks[slot].numFrames = backtrace (stacks[slot].frames, AllocationCounter::maxFrames);
        insideHook = false;
    }

    // The unwinder loads itself on its first use, allocating; do that now.
    const bool unwinderLoaded = [] {
        void* frames[4];
        return backtrace (frames, 4) > 0;
    }();
}

#if CORVANTHIL_COUNT_ALLOCATIONS
// The program exports these (it is linked with its symbols exported), so the
// dynamic linker binds every library's malloc to them, and operator new in
// libstdc++ comes through here too.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12; // ENOMEM
    }
}
#endif

bool AllocationCounter::isAvailable() noexcept
{
    // False under the sanitizers, or when the unwinder could not be loaded before any counting
    // began.
    return CORVANTHIL_COUNT_ALLOCATIONS != 0 && unwinderLoaded;
}

// Keeps the thread's total when the scope opens, so count() is what was added since; a total of
// 100 at opening and 103 later gives 3.
AllocationCounter::Scope::Scope() noexcept
    : startCount (allocationsOnThisThread)
{
    countingThisThread = true;
}

AllocationCounter::Scope::~Scope() noexcept
{
    countingThisThread = false;
}

long AllocationCounter::Scope::count() const noexcept
{
    return allocationsOnThisThread - startCount;
}

int AllocationCounter::numStacks() noexcept
{
    const int taken = stacksTaken.load();
    return taken < maxStacks ? taken : maxStacks;
}

const AllocationCounter::Stack& AllocationCounter::stack (int index) noexcept
{
    return stacks[index];
}

void AllocationCounter::forgetStacks() noexcept
{
    stacksTaken.store (0);
}
