#pragma once
// Length-prefixed single-byte string of fixed capacity, as the data files hold it: one
// length byte, then `Capacity` character bytes. A store writes the length and the new
// characters only, so bytes of an earlier, longer value stay where they were and travel
// to the next saved file untouched.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace store {

template <std::size_t Capacity> struct ShortString {
    static_assert(Capacity <= 255, "the length must fit in its one byte");
    static constexpr std::size_t kCapacity = Capacity;

    std::uint8_t length = 0;
    char chars[Capacity] = {};

    // The value; a damaged file's length byte above the capacity reads as the full field.
    std::string_view View() const {
        return std::string_view(chars, std::min<std::size_t>(length, Capacity));
    }
    std::string Str() const { return std::string(View()); }

    // Stores `value` cut to the capacity.
    void Assign(std::string_view value) {
        const std::size_t n = std::min(value.size(), Capacity);
        std::copy_n(value.data(), n, chars);
        length = static_cast<std::uint8_t>(n);
    }
};

} // namespace store
