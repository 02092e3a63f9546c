#pragma once
// A month's days as CSV for spreadsheets and payroll systems. Its text cells are kept from
// being run as formulas by schedule/spreadsheettext.h. The schedule import reads the file
// back, so every value is written in a form that reads back to the stored seconds:
//
// - starttid, sluttid, rast: clock text not folded at 24 hours ("30:00" for 06:00 the next
//   morning, "25:00" for a 25-hour break), ":SS" only when the value has seconds;
// - timtid, ötenkel, ötkval and the four ob columns: decimal hours not folded at 24 hours
//   ("33.00"), four decimals when the seconds are no whole hundredth of an hour;
// - a text cell beginning with =, +, -, @, a tab or a carriage return gets a leading
//   apostrophe, as spreadsheets expect of text that must not be a formula.
//
// "," separates the cells, CRLF ends each line (RFC 4180), the file is UTF-8.

#include "store/persondata.h"

#include <QByteArray>
#include <QString>

namespace cli {

// The month's days from the 1st to its last: a header line, then one line per day.
// Throws platform::RangeError or platform::IntOverflowError for a damaged day (a value of
// 2^31 seconds or more), before anything is returned.
QByteArray MonthCsv(const store::PersonRecord& record, int year, int month);

} // namespace cli
