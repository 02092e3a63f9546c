#pragma once
// Checked 32-bit arithmetic: the one place where overflow and range rules of the record's
// integer fields are enforced. Every routine that computes with times or indexes calls
// these instead of repeating its own test.

#include "platform/errors.h"

#include <cstdint>
#include <limits>

namespace platform {

inline std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw IntOverflowError();
    return r;
}

inline std::int32_t CheckedSub(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_sub_overflow(a, b, &r))
        throw IntOverflowError();
    return r;
}

inline std::int32_t CheckedMul(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_mul_overflow(a, b, &r))
        throw IntOverflowError();
    return r;
}

// |a|; -2147483648 has no positive counterpart in 32 bits.
inline std::int32_t CheckedAbs(std::int32_t a) {
    if (a == std::numeric_limits<std::int32_t>::min())
        throw IntOverflowError();
    return a < 0 ? -a : a;
}

inline std::int32_t CheckedNeg(std::int32_t a) {
    return CheckedSub(0, a);
}

// A stored unsigned field read as a signed value: 2^31 and above do not fit.
inline std::int32_t ToSigned(std::uint32_t v) {
    if (v > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        throw RangeError();
    return static_cast<std::int32_t>(v);
}

// A signed value stored into an unsigned field: negative values are out of range.
inline std::uint32_t ToUnsigned(std::int32_t v) {
    if (v < 0)
        throw RangeError();
    return static_cast<std::uint32_t>(v);
}

// An index that must lie in [low, high].
inline void CheckRange(long long value, long long low, long long high) {
    if (value < low || value > high)
        throw RangeError();
}

} // namespace platform
