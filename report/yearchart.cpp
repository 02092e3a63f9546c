/*
 * Draws a year's hours as a stacked bar chart. For each month, StackedHours splits that month's
 * summary into heights, one per class. The Chart constructor then computes every stack, the
 * tallest one, an axis step and top, and a plot rectangle inside the area. Draw paints the legend,
 * then the axis, then one bar per month. When no hours were worked it also prints a notice.
 * DrawYearChart builds a temporary Chart and draws it once; the chart holds references to the
 * canvas and the summary only for that call.
 */
#include "report/yearchart.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr std::uint32_t kGridRgb = 0xD9D9D9;
// The hour axis has 4 to 10 steps of 1, 2 or 5 times a power of ten hours.
constexpr int kMinimumSteps = 4;
constexpr int kMaximumSteps = 10;

// The smallest of 1, 2, 5, 10, 20, 50 ... hours that divides `top` into at most
// kMaximumSteps steps; whole hours, so the axis's labels stay whole numbers.
long double AxisStep(long double top) {
    // The outer loop has no bound and returns at the first fitting step. For example, a top of 37
    // fails for 1 (37 steps) and 2 (18.5 steps), and returns 5 (7.4 steps). Any top from 4 to 10
    // gets a step of 1.
    for (long double power = 1;; power *= 10) {
        for (const long double factor : {1.0L, 2.0L, 5.0L}) {
            if (top / (power * factor) <= kMaximumSteps)
                return power * factor;
        }
    }
}

QString MonthAbbreviation(int month) {
    return pay::MonthTitle(month).left(3).toLower();
}

class Chart {
public:
    Chart(platform::Canvas& canvas, const QRect& area, const pay::YearSummary& summary)
        : canvas_(canvas), area_(area), summary_(summary),
          line_(canvas.TextHeight(QStringLiteral("X"))), gap_(std::max(1, line_ / 2)) {
        for (std::size_t i = 0; i < stacks_.size(); ++i) {
            stacks_[i] = StackedHours(summary.months[i]);
            long double height = 0;
            for (const long double hours : stacks_[i])
                height += hours;
            highest_ = std::max(highest_, height);
        }
        // Taking at least kMinimumSteps hours keeps an empty or tiny year at step 1. The top is
        // then the tallest stack rounded up to a whole step, and never less than four steps. For
        // example, a highest stack of 37 gives step 5 and ceil(7.4) = 8 steps, so top 40; a
        // highest of 0 gives step 1 and top 4.
        step_ = AxisStep(std::max(highest_, static_cast<long double>(kMinimumSteps)));
        top_ =
            std::max(std::ceil(highest_ / step_), static_cast<long double>(kMinimumSteps)) * step_;

        // The legend's line, a free line for the figures above the tallest bar, the plot,
        // and the month names under it.
        plot_.setTop(area.top() + 3 * line_);
        // Leaves one line plus a gap below the plot for the month names.
        plot_.setBottom(area.bottom() - line_ - gap_);
        // The top label is the widest one, since labels only grow upwards, so this reserves room
        // for every label at the left.
        plot_.setLeft(area.left() + canvas.TextWidth(AxisLabel(top_)) + 2 * gap_);
        plot_.setRight(area.right() - gap_);
    }

    void Draw() {
        Legend();
        Axis();
        for (int month = 1; month <= store::kMonthCount; ++month)
            Bar(month);
        // With no hours, every bar returns before drawing, and this notice fills the empty plot.
        if (highest_ <= 0)
            CenteredText(plot_.center().x(), plot_.center().y() - line_ / 2,
                         QStringLiteral("Inga arbetade timmar %1").arg(summary_.year));
    }

private:
    static QString AxisLabel(long double hours) {
        return QString::number(static_cast<long long>(std::llround(hours)));
    }

    // The y of a height in hours above the plot's bottom.
    int Y(long double hours) const {
        // Scales linearly from the plot's bottom. For example, with a top of 40 and a plot 400
        // pixels high, 10 hours sits 100 pixels above the bottom.
        const long double pixels = hours / top_ * plot_.height();
        return plot_.bottom() - static_cast<int>(std::lround(pixels));
    }

    void Line(int x1, int y1, int x2, int y2) {
        canvas_.MoveTo(x1, y1);
        canvas_.LineTo(x2, y2);
    }

    void CenteredText(int centreX, int y, const QString& text) {
        canvas_.TextOut(centreX - canvas_.TextWidth(text) / 2, y, text);
    }

    void Legend() {
        const QString caption = QStringLiteral("Timmar per månad:");
        canvas_.TextOut(area_.left(), area_.top(), caption);
        int x = area_.left() + canvas_.TextWidth(caption) + 2 * line_;
        for (const HourClass& hourClass : kHourClasses) {
            const QString label = QString::fromUtf8(hourClass.label);
            canvas_.FillRect(x, area_.top(), line_, line_, hourClass.rgb);
            canvas_.TextOut(x + line_ + gap_, area_.top(), label);
            x += line_ + gap_ + canvas_.TextWidth(label) + 2 * line_;
        }
    }

    void Axis() {
        // The half-step slack keeps the top label even when repeated addition lands just above
        // top_. No grid line is drawn at 0 because the x axis is ruled there.
        for (long double hours = 0; hours <= top_ + step_ / 2; hours += step_) {
            const int y = Y(hours);
            if (hours > 0)
                canvas_.FillRect(plot_.left() + 1, y, plot_.width() - 1, 1, kGridRgb);
            const QString label = AxisLabel(hours);
            canvas_.TextOut(plot_.left() - gap_ - canvas_.TextWidth(label), y - line_ / 2, label);
            Line(plot_.left() - gap_ / 2, y, plot_.left(), y);
        }
        Line(plot_.left(), plot_.top(), plot_.left(), plot_.bottom());
        Line(plot_.left(), plot_.bottom(), plot_.right(), plot_.bottom());
    }

    void Bar(int month) {
        const std::size_t index = static_cast<std::size_t>(month - 1);
        // The integer division leaves any remainder pixels unused at the right. Each bar takes
        // three fifths of its slot, centred, and is at least 1 pixel wide.
        const int slot = plot_.width() / store::kMonthCount;
        const int width = std::max(1, slot * 3 / 5);
        const int left = plot_.left() + static_cast<int>(index) * slot + (slot - width) / 2;
        const int centre = left + width / 2;
        CenteredText(centre, plot_.bottom() + gap_ / 2, MonthAbbreviation(month));

        long double below = 0;
        int bottomY = plot_.bottom();
        // Each segment's top comes from the running total, not the segment alone, so rounding
        // never opens gaps between segments. A segment that rounds to no height is skipped, but
        // the next one still starts at its top.
        for (std::size_t c = 0; c < kHourClasses.size(); ++c) {
            const long double hours = stacks_[index][c];
            if (hours <= 0)
                continue;
            below += hours;
            const int topY = Y(below);
            if (topY < bottomY) {
                canvas_.FillRect(left, topY, width, bottomY - topY, kHourClasses[c].rgb);
                Line(left, topY, left + width, topY);
            }
            bottomY = topY;
        }
        // An empty month keeps its name but gets no outline and no figure.
        if (below <= 0)
            return;
        Line(left, plot_.bottom(), left, bottomY);
        Line(left + width, plot_.bottom(), left + width, bottomY);
        // The month's worked hours, as its row in the table shows them.
        CenteredText(centre, bottomY - line_ - gap_ / 2,
                     pay::FigureText(summary_.months[index].hours));
    }

    platform::Canvas& canvas_;
    const QRect area_;
    const pay::YearSummary& summary_;
    const int line_; // text height
    const int gap_;
    // Indexed by month minus one, then by class in kHourClasses order.
    std::array<std::array<long double, kHourClassCount>, store::kMonthCount> stacks_{};
    long double highest_ = 0; // the tallest stack in hours
    long double step_ = 1;    // hours between the axis's labels
    long double top_ = 1;     // the axis's top in hours
    QRect plot_;
};

} // namespace

// For example, 10 worked hours with 3 weekday and 1 night supplement hours give 6 ordinary hours.
// Supplements totalling 12 would give 0 ordinary hours, not -2.
std::array<long double, kHourClassCount> StackedHours(const pay::MonthSummary& month) {
    const long double supplements = month.obWeekdayHours + month.obNightHours +
                                    month.obWeekendHours + month.obMajorHolidayHours;
    return {std::max(0.0L, month.hours - supplements), month.obWeekdayHours, month.obNightHours,
            month.obWeekendHours, month.obMajorHolidayHours};
}

void DrawYearChart(platform::Canvas& canvas, const QRect& area, const pay::YearSummary& summary) {
    Chart(canvas, area, summary).Draw();
}

} // namespace report
