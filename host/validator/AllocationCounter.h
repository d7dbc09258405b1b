#pragma once

#include <cstddef>

/** Counts heap allocations made on one thread while a scope is open, however
    they are made (new, malloc, calloc, realloc), in this program and in every
    library it loads, the plug-in under test included, and keeps the call
    stacks of the first few so a failure can say who allocated. Unavailable
    under the sanitizers, which own the allocator themselves. */
class AllocationCounter
{
public:
    static bool isAvailable() noexcept;

    static constexpr int maxStacks = 32;
    static constexpr int maxFrames = 40;

    struct Stack
    {
        void* frames[maxFrames];
        int numFrames;
    };

    /** Counts this thread's allocations for its lifetime. */
    class Scope
    {
    public:
        Scope() noexcept;
        ~Scope() noexcept;
        long count() const noexcept;

    private:
        long startCount;
    };

    /** Stacks captured since the last call to forgetStacks(); read them only
        while no Scope is open. */
    static int numStacks() noexcept;
    static const Stack& stack (int index) noexcept;
    static void forgetStacks() noexcept;
};
