#pragma once
// The 10-byte x87 extended real of the data files: 64-bit significand with explicit
// integer bit, then sign and 15-bit exponent, little-endian. Held as its bytes so that a
// loaded value goes back to disk unchanged, whatever bit pattern the file had.

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace store {

// long double on x86-64 is this very format; the conversion is then a plain copy, exact in
// both directions.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit extended format");

struct Extended80 {
    std::array<std::uint8_t, 10> bytes{};

    static Extended80 From(long double value) {
        Extended80 e;
        std::memcpy(e.bytes.data(), &value, e.bytes.size());
        return e;
    }

    long double Value() const {
        long double value = 0.0L;
        std::memcpy(&value, bytes.data(), bytes.size());
        return value;
    }

    friend bool operator==(const Extended80&, const Extended80&) = default;
};

static_assert(sizeof(Extended80) == 10 && alignof(Extended80) == 1);

} // namespace store
