#pragma once
// What a tab-separated range pasted into the month grid means: its rows are days from the
// current cell's day on, its columns grid columns from the current cell's column on. Texts
// that land on computed columns are passed over (so a copied row pastes back in place);
// every other text is read as if typed. Either every text is a value and the result is the
// changed days, or nothing changes and the first refused text is named.

#include "app/dayentrychange.h"
#include "rules/payrules.h"
#include "store/persondata.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace app {

struct PasteResult {
    std::vector<DayEntryChange> changes; // only days whose entry changed
    QString problem;                     // empty when the paste can be applied
};

// A range pasted at day `row` of (year, month) in `record`, nothing for a month outside the
// book. Pasted shifts are split on the person's clock `limits`, as typed ones are.
PasteResult PasteIntoMonth(const store::PersonRecord& record, int year, int month, int col, int row,
                           const QList<QStringList>& texts, const rules::SplitLimits& limits);

} // namespace app
