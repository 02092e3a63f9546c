#pragma once
// Shifts from a CSV file in the form the program's own --csv writes: a header row with the
// grid's column names ("datum,veckodag,starttid,sluttid,rast,timtid,ötenkel,ötkval,obvard,
// obvanatt,obhelg,obsthelg,övrig info") and one row per day. The same file as a Swedish
// spreadsheet saves it, ";" between the fields and "," as the decimal point, and in
// Windows-1252 rather than UTF-8, reads as well.
//
// Taken from each row: start, end, break, the two overtimes and the note. The working time
// and the supplement columns are computed again on import, as typing the times would, so
// they are not read. The columns are found by their header names, so a spreadsheet that
// moved or dropped the computed columns still reads; "datum", "starttid" and "sluttid" must
// be there, and a missing "rast", "ötenkel", "ötkval" or "övrig info" keeps the day's value.

#include "schedule/schedule.h"

#include <QByteArray>
#include <QString>

namespace schedule {

// An end before the start is the next morning on the clock (22:00,06:00 is 22:00-30:00, and
// on the nights the clock is changed the hours actually worked: 22:00-29:00 into summer time,
// 22:00-31:00 out of it); an end of 00:00 after a start is midnight, 24:00; an end past 24:00
// (30:00, as --csv writes it) is taken as written.
//
// A row whose fields are all empty or zero (a day without a shift in an exported month) is
// no shift. Any fault (a date or time that does not read, a date twice, a missing column)
// refuses the whole file, naming the line and the column.
ReadResult ReadScheduleCsv(const QByteArray& bytes, const QString& fileName);

} // namespace schedule
