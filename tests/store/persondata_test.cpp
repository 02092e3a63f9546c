/*
 * Tests the fixed binary layout of a person record: default bytes, rate values stored as 80-bit
 * extended numbers, day offsets, and length-prefixed strings. Each test builds a default record on
 * the heap, reads its raw bytes through Bytes, and measures where fields lie with OffsetIn.
 * Out-of-range dates and person numbers must throw RangeError without changing the record.
 */
#include "store/defaults.h"
#include "store/persondata.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace store;

namespace {

// The record is half a megabyte: keep it off the stack.
std::unique_ptr<PersonRecord> DefaultRecord(int person = 0) {
    // Base defaults first, then person-specific ones; ApplyPersonDefaults checks the person
    // number.
    auto record = std::make_unique<PersonRecord>();
    ResetToBaseDefaults(*record);
    ApplyPersonDefaults(*record, person);
    return record;
}

const unsigned char* Bytes(const PersonRecord& record) {
    return reinterpret_cast<const unsigned char*>(&record);
}

// Byte offset of a day entry within the record it came from.
std::size_t OffsetIn(const PersonRecord& record, const DayRecord& entry) {
    return static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&entry) - Bytes(record));
}

} // namespace

TEST(PersonData, DefaultRecordHasTheBytesOfTheEarlierVersion) {
    const auto record = DefaultRecord();
    // Starts from all zeros and patches in each listed field; every other byte of the default
    // record must be zero.
    std::vector<unsigned char> expected(kPersonDataSize, 0);
    const std::vector<std::pair<std::size_t, std::vector<unsigned char>>> fields = {
        {0, {0xe2, 0x07, 0x00, 0x00}},
        {4, {0x09, 0x00, 0x00, 0x00}},
        {8, {0xe1, 0x7a, 0x14, 0xae, 0x47, 0xe1, 0x3a, 0x87, 0x06, 0x40}},
        {24, {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x9b, 0x03, 0x40}},
        {40, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9e, 0x04, 0x40}},
        {56, {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xc1, 0x04, 0x40}},
        {72, {0xe1, 0x7a, 0x14, 0xae, 0x47, 0xe1, 0x7a, 0xf8, 0x05, 0x40}},
        {322, {0x1e}},
    };
    // Offsets 0 and 4 hold the year and month; the ten-byte fields lie sixteen bytes apart.
    for (const auto& [offset, bytes] : fields)
        std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<long>(offset));
    // Compares byte by byte, so a failure names the first differing offset.
    for (std::size_t i = 0; i < kPersonDataSize; ++i)
        ASSERT_EQ(Bytes(*record)[i], expected[i]) << "byte " << i;
}

TEST(PersonData, DefaultsAreTheSameForEveryPersonAndCheckThePersonNumber) {
    const auto first = DefaultRecord(0);
    for (int person = 1; person < kPersonCount; ++person)
        EXPECT_EQ(std::memcmp(Bytes(*first), Bytes(*DefaultRecord(person)), kPersonDataSize), 0)
            << "person " << person;

    auto record = DefaultRecord();
    record->Name.Assign("Kvar");
    // Both numbers throw before anything is written, so the name set just above survives.
    for (int person : {-1, 10}) {
        EXPECT_THROW(ApplyPersonDefaults(*record, person), platform::RangeError);
        EXPECT_EQ(record->Name.View(), "Kvar");
    }
}

TEST(PersonData, DefaultRatesAreTheNearestExtendedValues) {
    const auto record = DefaultRecord();
    EXPECT_EQ(record->HourlyWage.Value(), 135.23L);
    EXPECT_EQ(record->ObWeekdayRate.Value(), 19.40L);
    EXPECT_EQ(record->ObNightRate.Value(), 39.50L);
    EXPECT_EQ(record->ObWeekendRate.Value(), 48.30L);
    EXPECT_EQ(record->ObMajorHolidayRate.Value(), 124.24L);
}

TEST(PersonData, ExtendedValuesKeepEveryBit) {
    // Values a double cannot hold must survive; so must any byte pattern of a file.
    for (long double v : {1.0L / 3.0L, -0.0L, 1e-4940L, 1.18973149535723176502e+4932L}) {
        // Checks the sign separately, because -0.0 compares equal to 0.0.
        EXPECT_EQ(Extended80::From(v).Value(), v);
        EXPECT_EQ(std::signbit(Extended80::From(v).Value()), std::signbit(v));
    }
    Extended80 odd;
    // Arbitrary file bytes must come back unchanged after Value and From, so a field can be read
    // and rewritten without altering it.
    odd.bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x7f};
    EXPECT_EQ(Extended80::From(odd.Value()), odd);
}

TEST(PersonData, DayEntriesLieAtTheirFixedOffsets) {
    const auto record = DefaultRecord();
    struct Case {
        int year, month, day;
        std::size_t offset;
    };
    // A day slot is 104 bytes, with 31 slots per month and 372 per year, all starting at byte 324.
    // For 2024-02-29: (6 × 372 + 31 + 28) × 104 + 324 = 238588.
    const Case cases[] = {
        {2018, 1, 1, 324},
        {2024, 2, 29, 238'588},
        {2030, 12, 31, 503'164},
        {2019, 2, 31, 324 + 38'688 + 3'224 + 30 * 104}, // a day the month lacks still exists
    };
    for (const Case& c : cases) {
        const DayRecord& entry = DayEntry(*record, c.year, c.month, c.day);
        EXPECT_EQ(OffsetIn(*record, entry), c.offset) << c.year << "-" << c.month << "-" << c.day;
    }
    // The last slot ends at byte 503268.
    EXPECT_EQ(OffsetIn(*record, DayEntry(*record, 2030, 12, 31)) + kDayEntrySize, 503'268u);
}

TEST(PersonData, DayEntryOutsideTheRecordRaisesRangeErrorAndTouchesNothing) {
    auto record = DefaultRecord();
    const std::vector<unsigned char> before(Bytes(*record), Bytes(*record) + kPersonDataSize);
    struct Case {
        int year, month, day;
    };
    const Case cases[] = {{2017, 12, 31}, {2031, 1, 1}, {2024, 0, 1},
                          {2024, 13, 1},  {2024, 1, 0}, {2024, 1, 32}};
    for (const Case& c : cases) {
        // The assignment is reached only if DayEntry returns, so a throwing call writes nothing.
        EXPECT_THROW(DayEntry(*record, c.year, c.month, c.day).StartTime = 1, platform::RangeError)
            << c.year << "-" << c.month << "-" << c.day;
    }
    EXPECT_EQ(std::memcmp(before.data(), Bytes(*record), kPersonDataSize), 0);
}

TEST(PersonData, NoteHoldsSixtyFourCharactersAndCutsTheRest) {
    auto record = DefaultRecord();
    DayRecord& entry = DayEntry(*record, 2024, 5, 1);
    // Sixty-five characters, one more than the note holds.
    const std::string sixtyFive = std::string(64, 'x') + "y";
    entry.Note.Assign(sixtyFive);
    EXPECT_EQ(entry.Note.View(), std::string(64, 'x'));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&entry);
    // The note's length byte sits at byte 36 of the entry, followed by 64 characters at bytes 37
    // to 100.
    EXPECT_EQ(bytes[36], 64);
    EXPECT_EQ(bytes[37], 'x');
    EXPECT_EQ(bytes[100], 'x');
    EXPECT_EQ(bytes[101], 0); // the gap after the note is untouched
}

TEST(PersonData, ShorterStringLeavesTheOldCharactersBehind) {
    auto record = DefaultRecord();
    record->Name.Assign("Anna Lind1");
    // Assign rewrites only the length byte and the first characters, so the tail of the earlier
    // name stays in the field's bytes.
    record->Name.Assign("Bo ");
    EXPECT_EQ(record->Name.View(), "Bo ");
    const unsigned char* name = Bytes(*record) + 82;
    EXPECT_EQ(name[0], 3);
    // The name field starts at byte 82 with its length byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name) + 1, 10), "Bo a Lind1");
}

TEST(PersonData, DamagedLengthByteReadsAsTheWholeField) {
    auto record = DefaultRecord();
    std::memset(static_cast<void*>(&record->Area), 'a', sizeof record->Area);
    // A length of 255 is larger than the field, so View is capped at the field's 79 characters.
    record->Area.length = 255;
    EXPECT_EQ(record->Area.View().size(), 79u);
}
