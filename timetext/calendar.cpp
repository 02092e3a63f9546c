#include "timetext/calendar.h"

#include "platform/codepage.h"
#include "timetext/timetext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace timetext {
namespace {

// Windows-1252 bytes: 0xF6 is "ö", 0xE5 is "å". The second week repeats the first so that
// both 0 and the ISO number 7 name Sunday and every ISO number 1..7 indexes its own day.
constexpr std::array<std::string_view, 14> kWeekdayNames = {
    "S\xF6ndag  ", "M\xE5ndag  ", "Tisdag  ", "Onsdag  ", "Torsdag ", "Fredag  ", "L\xF6rdag  ",
    "S\xF6ndag  ", "M\xE5ndag  ", "Tisdag  ", "Onsdag  ", "Torsdag ", "Fredag  ", "L\xF6rdag  ",
};

// Index 0 is unused so that the month number is the index.
constexpr std::array<std::string_view, 13> kMonthNames = {
    "",     "Januari", "Februari",  "Mars",    "April",    "Maj",      "Juni",
    "Juli", "Augusti", "September", "Oktober", "November", "December",
};

// A common year; February gains its leap day in DaysInMonth.
constexpr std::array<std::int32_t, 13> kMonthDays = {0,  31, 28, 31, 30, 31, 30,
                                                     31, 31, 30, 31, 30, 31};

// The Windows-1252 characters that code page 850 letters turn into when their bytes are
// read as 1252 (U+201D "”" is the byte of "ö", U+2020 "†" the byte of "å", ...). Only text
// holding one of them is worth repairing, because the repair rewrites every byte.
constexpr std::array<char16_t, 12> kOemLetterMarks = {
    u'\u0081', u'\u201A', u'\u201E', u'\u2020', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201D', u'\u2122', u'\u0161',
};

// The repair works on at most this many bytes; anything beyond is dropped.
constexpr std::size_t kOemRepairCapacity = 1024;

std::string& Stamp() {
    static std::string stamp;
    return stamp;
}

std::string CutTo(std::string text, std::size_t capacity) {
    if (text.size() > capacity)
        text.resize(capacity);
    return text;
}

// Characters `first` to `last` (counted from 1) of the stamp; a stamp that is shorter
// gives what it has, so an uninitialised stamp yields empty pieces rather than a fault.
std::string StampPiece(std::size_t first, std::size_t last) {
    const std::string& stamp = Stamp();
    if (first > stamp.size())
        return {};
    return stamp.substr(first - 1, last - first + 1);
}

// A number written in the stamp; text that holds none reads as 0.
std::int32_t StampNumber(std::size_t first, std::size_t last) {
    const std::string piece = StampPiece(first, last);
    std::int32_t value = 0;
    const auto result = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return result.ec == std::errc() ? value : 0;
}

std::string StampYearMonthDay() {
    return StampPiece(11, 12) + StampPiece(14, 15) + StampPiece(17, 18);
}

std::string WeekdayEntry(std::int32_t weekday) {
    const bool inTable = weekday >= 0 && weekday < static_cast<std::int32_t>(kWeekdayNames.size());
    return std::string(kWeekdayNames[inTable ? static_cast<std::size_t>(weekday) : 0]);
}

} // namespace

std::string WeekdayName(std::int32_t weekday) {
    // The name takes the same road as any text shown in the window: out to UTF-16, through
    // the letter repair, back to Windows-1252. The entries hold no repair marks, so it comes
    // back as it is, blanks included.
    const QString repaired = FixOemLetters(platform::FromAnsi(WeekdayEntry(weekday)));
    return platform::ToAnsi(repaired, kNameCapacity);
}

std::string MonthName(std::int32_t month) {
    const bool inTable = month >= 1 && month <= 12;
    return std::string(kMonthNames[inTable ? static_cast<std::size_t>(month) : 1]);
}

QString MonthInWords(int year, int month) {
    const QString name = platform::FromAnsi(MonthName(month)).toLower();
    return year == 0 ? name : name + QLatin1Char(' ') + QString::number(year);
}

std::int32_t DaysInMonth(std::uint16_t year, std::uint16_t month) {
    const std::size_t index = month >= 1 && month <= 12 ? month : 1;
    // Every fourth year: exact for 1901..2099, which holds every year the record can store.
    const bool leap = (year & 3) == 0;
    return kMonthDays[index] + (index == 2 && leap ? 1 : 0);
}

platform::DateTime MakeDateTime(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                                std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                                std::uint16_t millisecond) {
    return platform::DateTime::FromParts(year, month, day, hour, minute, second, millisecond);
}

NowDate DecodeNowDate() {
    const platform::DateTime now = platform::Now();
    return {static_cast<std::uint16_t>(now.Year()), static_cast<std::uint16_t>(now.Month()),
            static_cast<std::uint16_t>(now.Day()), static_cast<std::uint16_t>(now.IsoWeekday())};
}

NowTime DecodeNowTime() {
    const platform::DateTime now = platform::Now();
    return {static_cast<std::uint16_t>(now.Hour()), static_cast<std::uint16_t>(now.Minute()),
            static_cast<std::uint16_t>(now.Second()),
            static_cast<std::uint16_t>(now.Millisecond() / 10)};
}

void InitStartStamp() {
    std::string& stamp = Stamp();
    stamp.clear();

    // The raw table entry: the stamp must not depend on the letter repair.
    const NowDate date = DecodeNowDate();
    stamp = CutTo(WeekdayEntry(date.weekday), kStampCapacity);
    stamp = CutTo(stamp + IntToZeroPadded(date.year, 4) + "-" + IntToZeroPadded(date.month, 2) +
                      "-" + IntToZeroPadded(date.day, 2) + " ",
                  kStampCapacity);

    const NowTime time = DecodeNowTime();
    stamp = CutTo(stamp + IntToZeroPadded(time.hour, 2) + ":" + IntToZeroPadded(time.minute, 2) +
                      ":" + IntToZeroPadded(time.second, 2),
                  kStampCapacity);
}

const std::string& StartStamp() {
    return Stamp();
}

void DateText(std::uint8_t code, std::string& destination) {
    // The stamp reads "Wwwwwwww YYYY-MM-DD hh:mm:ss"; positions below count from 1.
    std::string text;
    switch (code & 0x7F) {
    case 12:
        text = StampPiece(9, 15);
        break;
    case 13:
        text = StampYearMonthDay();
        break;
    case 14:
        text = Stamp();
        break;
    case 17:
        text = StampPiece(1, 8) + StampYearMonthDay();
        break;
    case 18:
        text = StampPiece(9, 13) + "00";
        break;
    case 19:
        text = StampPiece(9, 18);
        break;
    case 20:
        text = StampPiece(20, 21);
        break;
    case 21:
        text = StampPiece(9, 27);
        break;
    case 22:
        text = StampPiece(1, 8);
        break;
    case 23: {
        std::int32_t year = StampNumber(9, 12);
        std::int32_t month = StampNumber(14, 15) - 1;
        if (month == 0) {
            month = 12;
            year -= 1;
        }
        text = IntToZeroPadded(year, 4) + "-" + IntToZeroPadded(month, 2);
        break;
    }
    case 24:
        text = IntToZeroPadded(StampNumber(9, 12) - 1, 4) + "-00";
        break;
    default:
        return;
    }
    destination = CutTo(std::move(text), kStampCapacity);
}

QString FixOemLetters(const QString& text) {
    const bool marked = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return std::find(kOemLetterMarks.begin(), kOemLetterMarks.end(), c.unicode()) !=
               kOemLetterMarks.end();
    });
    if (!marked)
        return text;
    // Back to the bytes that were misread, then read them as the code page they came from.
    const std::string bytes = platform::ToAnsi(text, kOemRepairCapacity);
    return platform::FromAnsi(platform::OemToAnsi(bytes));
}

} // namespace timetext
