#pragma once
// The year's hours as a chart: one bar per month, stacked from the bottom by class (ordinary
// hours, then weekday evening, night, weekend and major holiday), a legend above and an hour
// axis at the left. Drawn on a canvas, so the window and the PDF page show the same picture.

#include "pay/yearsummary.h"
#include "platform/canvas/canvas.h"

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>

namespace report {

inline constexpr int kHourClassCount = 5;

struct HourClass {
    const char* label; // UTF-8, as the legend shows it
    std::uint32_t rgb; // fill colour 0xRRGGBB
};

// The classes in stacking order, bottom first. The colours differ in lightness too, so the
// stack still reads on a black-and-white print.
inline constexpr std::array<HourClass, kHourClassCount> kHourClasses = {{
    {"ordinarie tid", 0xB9C6D2},
    {"ob vardag", 0xF2C14E},
    {"ob natt", 0x2F3F8F},
    {"ob helg", 0x58A05F},
    {"ob storhelg", 0xC0392B},
}};

// A month's hours by class in stacking order. Ordinary hours are the worked hours outside
// every supplement class. Supplement time is measured on the clock between start and end
// while a break shortens the worked hours only, so a month whose breaks fell in supplement
// time can have more supplement hours than worked hours: its ordinary hours are then 0 and
// its bar shows the supplement hours in full.
std::array<long double, kHourClassCount> StackedHours(const pay::MonthSummary& month);

// Draws the chart into `area`, in device pixels of the canvas.
void DrawYearChart(platform::Canvas& canvas, const QRect& area, const pay::YearSummary& summary);

} // namespace report
