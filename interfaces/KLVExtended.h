#pragma once
// C++ helpers for KLVExtended, the packed 10-byte amount of the driver
// interface (interfaces/KLVDriverApi.h, which stays plain C).

#include <cstring>

#include "interfaces/KLVDriverApi.h"

inline KLVExtended KLVExtendedFrom(long double value) {
    KLVExtended result;
    std::memcpy(result.Bytes, &value, sizeof result.Bytes);
    return result;
}

inline long double KLVExtendedValue(const KLVExtended& packed) {
    long double value = 0;
    std::memcpy(&value, packed.Bytes, sizeof packed.Bytes);
    return value;
}
