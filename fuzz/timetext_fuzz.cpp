// TimeTextToSeconds for every time format code: the first byte is the code, the rest the
// typed text. The only failure a text may cause is the overflow error of a value beyond the
// signed 32-bit range.

#include "fuzzcheck.h"

#include "platform/errors.h"
#include "timetext/timetext.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool Reads(std::uint8_t code) {
    return code == 1 || code == 3 || code == 4 || code == 6 || code == 15;
}

// What reading a written time gives back, for the codes that read what they write: code 1
// keeps whole minutes and shows a time past midnight once as the next day's clock, code 6
// keeps the seconds of the time of day, codes 3 and 4 the minutes and seconds as they are.
std::int32_t ExpectedBack(std::uint8_t code, std::int32_t seconds) {
    switch (code) {
    case 1: {
        const std::int32_t minutes = seconds / 60;
        return (minutes >= 1440 ? minutes - 1440 : minutes) * 60;
    }
    case 6:
        return seconds % 86400;
    default:
        return seconds;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t code = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::int32_t seconds = 0;
    try {
        seconds = timetext::TimeTextToSeconds(code, text);
    } catch (const platform::IntOverflowError&) {
        return 0;
    }
    if (!Reads(code)) {
        FUZZ_CHECK(seconds == 0, "a code without a reading gives 0");
        return 0;
    }
    const bool negated = !text.empty() && text.front() == '-';
    FUZZ_CHECK(negated ? seconds <= 0 : seconds >= 0, "only a leading minus makes it negative");

    // Writing and reading agree: a time written in a code's text form reads back in the same
    // code as what that form keeps of it.
    if (code != 15 && seconds >= 0) {
        const std::string written = timetext::SecondsToTimeText(code, seconds);
        if (written.size() < timetext::kTimeTextCapacity) // not cut short
            FUZZ_CHECK(timetext::TimeTextToSeconds(code, written) == ExpectedBack(code, seconds),
                       "a written time reads back");
    }
    return 0;
}
