#pragma once
// SQLite's memory in a fuzz process that runs a scratch database. The
// engine's build here has no small-allocation pool of its own, so each of
// the many small blocks its parser and executor take and give back went
// through the sanitizer's allocator: about a tenth of an input's time, and
// as much again in page faults of fresh memory. The engine is not
// instrumented, so that allocator proved nothing about those blocks.
//
// Here the engine takes its blocks from free lists of a few hundred sizes,
// carved out of large slabs and never given back to the system. No
// instrumented code reads the engine's memory (the driver copies every value
// into the caller's buffers), so nothing the sanitizer would see is lost.
// The product and the tests keep the engine's own allocator: only these
// processes install this one, before their first connection initialises the
// library.

#include <pthread.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzSupport.h"

namespace fuzz {

class TEngineMemory {
public:
    // Installs the free lists as SQLite's allocator; a library already
    // initialised (or refusing the call) is a fault of the target.
    static void Install() {
        static const bool installed = [] {
            static const sqlite3_mem_methods methods = {&Malloc,  &Free, &Realloc,  &Size,
                                                        &Roundup, &Init, &Shutdown, nullptr};
            Require(sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK,
                    "the engine takes the fuzz process's allocator before its first connection");
            // Nothing here asks the engine how much memory it holds, and
            // counting it took a lock of the engine's around every call
            // beside this allocator's own.
            Require(sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK,
                    "the engine stops counting its memory before its first connection");
            return true;
        }();
        (void)installed;
    }

private:
    // The allocator is not what is under test: compiled like the engine,
    // without the sanitizers' checks and the coverage of its comparisons,
    // which every one of the engine's many calls would pay. The lock is the
    // C library's, not a wrapper that the quick build would leave uninlined.
#define FUZZ_ENGINE_MEMORY_PLAIN __attribute__((no_sanitize("address", "undefined", "coverage")))

    // Every block has a header of the alignment's size in front: its class
    // (Large past the largest class), its usable size and, while free, the
    // next free block of its class.
    struct THeader {
        size_t Class;  // Large for a block of the system allocator
        size_t Bytes;  // usable bytes
        THeader* Next;
        size_t Unused;
    };
    static_assert(sizeof(THeader) % 16 == 0);

    // Sizes in steps of 16 up to 1 KiB, then of 256 up to 64 KiB (a page of
    // the cache is 4 KiB and a little); larger blocks are the system's.
    static constexpr size_t SmallStep = 16, SmallLimit = 1024, BigStep = 256, Largest = 64 * 1024;
    static constexpr size_t SmallClasses = SmallLimit / SmallStep;
    static constexpr size_t Classes = SmallClasses + (Largest - SmallLimit) / BigStep + 1;
    static constexpr size_t Large = ~size_t(0);
    static constexpr size_t SlabBytes = 1 << 20;

    FUZZ_ENGINE_MEMORY_PLAIN static size_t ClassOf(size_t n) {
        if (n <= SmallLimit) return n == 0 ? 1 : (n + SmallStep - 1) / SmallStep;
        return SmallClasses + (n - SmallLimit + BigStep - 1) / BigStep;
    }
    FUZZ_ENGINE_MEMORY_PLAIN static size_t BytesOf(size_t c) {
        return c <= SmallClasses ? c * SmallStep : SmallLimit + (c - SmallClasses) * BigStep;
    }

    struct TState {
        pthread_mutex_t Lock = PTHREAD_MUTEX_INITIALIZER;
        THeader* Free[Classes] = {};
        char* Slab = nullptr;
        size_t SlabLeft = 0;
    };
    FUZZ_ENGINE_MEMORY_PLAIN static TState& State() {
        static TState* state = new TState;  // never destroyed: the engine may free at exit
        return *state;
    }

    FUZZ_ENGINE_MEMORY_PLAIN static void* Malloc(int n) {
        if (n < 0) return nullptr;
        const size_t bytes = static_cast<size_t>(n);
        if (bytes > Largest) {
            auto* header = static_cast<THeader*>(std::malloc(sizeof(THeader) + bytes));
            if (!header) return nullptr;
            header->Class = Large;
            header->Bytes = bytes;
            return header + 1;
        }
        const size_t c = ClassOf(bytes);
        TState& state = State();
        THeader* header;
        pthread_mutex_lock(&state.Lock);
        {
            header = state.Free[c];
            if (header) {
                state.Free[c] = header->Next;
            } else {
                const size_t whole = sizeof(THeader) + BytesOf(c);
                if (state.SlabLeft < whole) {
                    // What was left of the last slab is simply not used.
                    state.Slab = static_cast<char*>(std::malloc(SlabBytes));
                    if (!state.Slab) {
                        state.SlabLeft = 0;
                        pthread_mutex_unlock(&state.Lock);
                        return nullptr;
                    }
                    state.SlabLeft = SlabBytes;
                }
                header = reinterpret_cast<THeader*>(state.Slab);
                state.Slab += whole;
                state.SlabLeft -= whole;
                header->Class = c;
                header->Bytes = BytesOf(c);
            }
            header->Next = nullptr;
        }
        pthread_mutex_unlock(&state.Lock);
        return header + 1;
    }

    FUZZ_ENGINE_MEMORY_PLAIN static void Free(void* p) {
        if (!p) return;
        THeader* header = static_cast<THeader*>(p) - 1;
        if (header->Class == Large) {
            std::free(header);
            return;
        }
        TState& state = State();
        pthread_mutex_lock(&state.Lock);
        header->Next = state.Free[header->Class];
        state.Free[header->Class] = header;
        pthread_mutex_unlock(&state.Lock);
    }

    FUZZ_ENGINE_MEMORY_PLAIN static void* Realloc(void* p, int n) {
        if (!p) return Malloc(n);
        if (n < 0) return nullptr;
        const THeader* header = static_cast<THeader*>(p) - 1;
        if (header->Class != Large && static_cast<size_t>(n) <= header->Bytes) return p;
        void* moved = Malloc(n);
        if (!moved) return nullptr;
        std::memcpy(moved, p, header->Bytes < static_cast<size_t>(n) ? header->Bytes : static_cast<size_t>(n));
        Free(p);
        return moved;
    }

    FUZZ_ENGINE_MEMORY_PLAIN static int Size(void* p) {
        return p ? static_cast<int>((static_cast<THeader*>(p) - 1)->Bytes) : 0;
    }
    FUZZ_ENGINE_MEMORY_PLAIN static int Roundup(int n) {
        if (n <= 0 || static_cast<size_t>(n) > Largest) return n;
        return static_cast<int>(BytesOf(ClassOf(static_cast<size_t>(n))));
    }
    static int Init(void*) { return SQLITE_OK; }
    static void Shutdown(void*) {}
#undef FUZZ_ENGINE_MEMORY_PLAIN
};

}  // namespace fuzz
