/*
 * Formats pay checks as tab-separated text and runs the payslip import for the command line.
 * MonthCheckLines writes one row per payslip line and then a sum row. YearCheckLines writes one
 * row per month and then the year's total. RunPayslip reads and parses the given file whole before
 * touching any data folder. It then loads the person's stored payslips, merges the parsed months
 * over them and saves. It returns either the months it changed plus the save message, or one
 * failure sentence with empty output.
 */
#include "cli/checkcommand.h"

#include "platform/files.h"
#include "settings/payslipfile.h"
#include "store/personbook.h"
#include "store/privatefiles.h"

namespace cli {

namespace {

using platform::Shown;

// Shown in the paid-kronor column, and in the sum row's paid column, when the month has no payslip
// entered.
const QString kNotEntered = QStringLiteral("inte inlagd");

// A line without hours gets an empty column, so the tab-separated columns stay aligned. trimmed()
// drops whitespace around the figure text.
QString HoursColumn(const pay::CheckedLine& line, bool hasHours) {
    return hasHours ? pay::FigureText(line.reckonedHours).trimmed() : QString();
}

// MonthText(2026, 4) gives "2026-04".
QString MonthText(int year, int month) {
    return QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

} // namespace

CheckOutput MonthCheckLines(const pay::MonthCheck& check) {
    CheckOutput out;
    // Only lines for which CountsTowardsOwed is true add to these. The sum row can therefore
    // differ from the column totals.
    long double reckoned = 0;
    long double paid = 0;
    for (std::size_t i = 0; i < pay::kPayslipLineCount; ++i) {
        const pay::CheckedLine& line = check.lines[i];
        const bool hasHours = pay::kPayslipLines[i].hasHours;
        QString paidHours;
        QString paidKronor = kNotEntered;
        QString owed;
        // Without an entered payslip, paid hours and owed stay empty. When entered, a line with no
        // paid value shows 0 kronor and empty paid hours.
        if (check.entered) {
            paidHours = line.paid && line.paid->centiHours
                            ? pay::HoursDotText(*line.paid->centiHours)
                            : QString();
            paidKronor = pay::KronorDotText(line.paid ? line.paid->ore : 0);
            owed = pay::KronorDotText(line.owedOre);
        }
        // Six columns: line name, reckoned hours, paid hours, reckoned kronor, paid kronor, owed.
        out.lines += QStringList{pay::PayslipLineName(line.line),
                                 HoursColumn(line, hasHours),
                                 paidHours,
                                 pay::KronorDotText(line.reckonedOre),
                                 paidKronor,
                                 owed}
                         .join(QLatin1Char('\t')) +
                     QLatin1Char('\n');
        if (pay::CountsTowardsOwed(line.line)) {
            reckoned += line.reckonedOre;
            paid += line.paid ? line.paid->ore : 0;
        }
    }
    // The sum row's owed figure is check.owedOre as given, not a sum of the lines' owedOre.
    out.lines += QStringList{QStringLiteral("summa"),
                             {},
                             {},
                             pay::KronorDotText(reckoned),
                             check.entered ? pay::KronorDotText(paid) : kNotEntered,
                             check.entered ? pay::KronorDotText(check.owedOre) : QString()}
                     .join(QLatin1Char('\t')) +
                 QLatin1Char('\n');
    // Copied from the check, not worked out again here.
    out.agrees = check.agrees;
    return out;
}

CheckOutput YearCheckLines(const pay::YearCheck& year) {
    CheckOutput out;
    for (const pay::MonthCheck& check : year.months)
        out.lines += MonthText(check.year, check.month) + QLatin1Char('\t') +
                     pay::MonthOwedText(check) + QLatin1Char('\n');
    // The total is year.owedOre as given, not summed from the month rows above.
    out.lines += QStringLiteral("summa\t") + pay::KronorDotText(year.owedOre) + QLatin1Char('\n');
    out.agrees = year.agrees;
    return out;
}

PayslipOutcome RunPayslip(const PayslipRequest& request) {
    // A failure carries empty output and the sentence as its message.
    const auto failed = [](const QString& sentence) { return PayslipOutcome{{}, sentence}; };
    // The rows first, whole: a file that does not read leaves the person's file untouched.
    const store::FileBytes given =
        store::ReadRegularFile(request.file, settings::kMostPayslipFileBytes);
    // Every kind other than Read ends here with a sentence naming the file. Read goes on to
    // parsing.
    switch (given.kind) {
    case store::FileBytes::Kind::Absent:
        return failed(QStringLiteral("Filen %1 finns inte; inga lönebesked lades in.")
                          .arg(Shown(request.file)));
    case store::FileBytes::Kind::TooLarge:
        return failed(QStringLiteral("Filen %1 är större än en lönebeskedsfil kan vara (%2 byte); "
                                     "inga lönebesked lades in.")
                          .arg(Shown(request.file))
                          .arg(settings::kMostPayslipFileBytes));
    case store::FileBytes::Kind::Failed:
        return failed(QStringLiteral("Filen %1 kunde inte läsas (%2); inga lönebesked lades in.")
                          .arg(Shown(request.file), given.reason));
    case store::FileBytes::Kind::Read:
        break;
    }
    const settings::ParsedPayslips parsed = settings::ParsePayslipText(given.bytes);
    // A problem tied to a line names it, for example "rad 12". A line of 0 means the file as a
    // whole.
    if (!parsed.payslips)
        return failed(
            (parsed.line > 0
                 ? QStringLiteral("Filen %1, rad %2: ").arg(Shown(request.file)).arg(parsed.line)
                 : QStringLiteral("Filen %1: ").arg(Shown(request.file))) +
            parsed.problem + QStringLiteral("; inga lönebesked lades in."));

    store::PersonBook book;
    // A given data folder must already exist. Without one, InitDataFolder picks the folder the
    // window would use.
    if (request.dataFolder) {
        if (!platform::FolderExists(*request.dataFolder))
            return failed(QStringLiteral("Datamappen %1 finns inte, så inga lönebesked lades in.")
                              .arg(Shown(*request.dataFolder)));
        book.SetDataFolder(*request.dataFolder);
    } else {
        book.InitDataFolder(); // it saves, as the window does
    }
    // Empty after either path means no folder could be used; NoFolderReason gives the sentence.
    if (book.DataFolder().isEmpty())
        return failed(book.NoFolderReason());

    settings::PayslipFile file;
    const settings::PayslipLoad loaded = file.Load(book.DataFolder(), request.person);
    // Only a damaged payslip file stops the import. Any other load status goes on from
    // loaded.payslips.
    if (loaded.status == settings::PayslipStatus::Damaged)
        return failed(loaded.message);
    pay::Payslips payslips = loaded.payslips;
    QString lines;
    // A month already stored is overwritten by the parsed one and listed as "ersatt"; a new month
    // is listed as "inlagd".
    for (const auto& [when, month] : *parsed.payslips) {
        const bool replaces = payslips.contains(when);
        payslips[when] = month;
        lines += QStringLiteral("%1\t%2\n")
                     .arg(MonthText(when.first, when.second),
                          replaces ? QStringLiteral("ersatt") : QStringLiteral("inlagd"));
    }
    const store::SaveResult saved = file.Save(payslips);
    // A file changed by another program gets its own sentence asking to try again. Any other
    // failed save passes on the save's own message.
    if (saved.status == store::SaveStatus::ChangedOnDisk)
        return failed(QStringLiteral("Lönebeskedsfilen %1 ändrades av ett annat program medan "
                                     "raderna lades in; inga lönebesked lades in. Försök igen.")
                          .arg(Shown(file.Path())));
    if (saved.status != store::SaveStatus::Saved)
        return failed(saved.message);
    // On success, the output is the per-month list followed by the save message, and there is no
    // error.
    return {lines + saved.message + QLatin1Char('\n'), std::nullopt};
}

} // namespace cli
