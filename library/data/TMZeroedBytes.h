#pragma once
// A zero-filled byte buffer of a size fixed when it is filled, taken from
// calloc: a large buffer comes as fresh pages that are only faulted in where
// they are written or read, so a reader that must be ready for the largest
// block pays for the bytes of the blocks it meets, not for the buffer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

class TMZeroedBytes {
public:
    // ASize bytes, every one 0, in place of what was held.
    void Assign(size_t ASize) {
        Free();
        if (ASize == 0) return;
        void* bytes = std::calloc(ASize, 1);
        if (!bytes) throw std::bad_alloc();
        FBytes.reset(static_cast<uint8_t*>(bytes));
        FSize = ASize;
    }
    void Free() {
        FBytes.reset();
        FSize = 0;
    }

    uint8_t* data() { return FBytes.get(); }
    const uint8_t* data() const { return FBytes.get(); }
    size_t size() const { return FSize; }
    uint8_t* begin() { return FBytes.get(); }
    uint8_t* end() { return FBytes.get() + FSize; }
    uint8_t& operator[](size_t AIndex) { return FBytes[AIndex]; }
    uint8_t operator[](size_t AIndex) const { return FBytes[AIndex]; }

private:
    struct TFree {
        void operator()(uint8_t* ABytes) const { std::free(ABytes); }
    };
    std::unique_ptr<uint8_t[], TFree> FBytes;
    size_t FSize = 0;
};
