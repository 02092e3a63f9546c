#pragma once
// The three run-time errors of the framework the data files come from. Their texts are
// the ones users of the earlier version saw in its error box, so they stay word for word.

#include <stdexcept>
#include <string>

namespace platform {

// Base of every error that a window handler may report and then carry on after.
class FrameworkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An index or value outside its declared range (a negative time into an unsigned
// field, a year outside the record).
class RangeError : public FrameworkError {
public:
    RangeError() : FrameworkError("Range check error") {}
};

// A signed 32-bit result that does not fit.
class IntOverflowError : public FrameworkError {
public:
    IntOverflowError() : FrameworkError("Integer overflow") {}
};

// Parts of a date or time that form no valid date and time; `parts` is the text that
// stands in place of %s in the message.
class DateError : public FrameworkError {
public:
    explicit DateError(const std::string& parts)
        : FrameworkError("'" + parts + "' is not a valid date and time") {}
};

} // namespace platform
