/*
 * Reads and writes a person's payslips as a small CSV file beside the data file, and parses the
 * hours and amounts the window reads too. ParsePayslipText runs ReadRows in a try block, where
 * each problem is thrown as a Fault with its line and becomes a result with no payslips.
 * PayslipText writes the text that ReadRows reads back. PayslipFile::Load goes through a SideFile,
 * clears the stored payslips first, and marks the file damaged on any fault so that a later Save
 * needs confirmation. Save updates the stored payslips only after a successful write.
 */
#include "settings/payslipfile.h"

#include "platform/checked.h"
#include "platform/csvtext.h"
#include "platform/files.h"
#include "store/defaults.h"
#include "store/persondata.h"

#include <QDir>
#include <QRegularExpression>

#include <map>

namespace settings {

namespace {

using platform::Shown;

constexpr char kMonthColumn[] = "månad";
constexpr char kLineColumn[] = "rad";
constexpr char kHoursColumn[] = "timmar";
constexpr char kAmountColumn[] = "belopp";
// The row that carries the payslip's date, in the amount's column.
constexpr char kDateLine[] = "datum";

// The most a line can hold: far above any month's pay or hours, and far below what the
// arithmetic of the comparison could overflow on.
constexpr std::int64_t kMostOre = 100'000'000'00; // 100 million kronor
// Hours are kept in hundredths too, so this is 9999.99 hours.
constexpr std::int64_t kMostCentiHours = 9999'99;

struct Fault {
    int line = 0;
    QString problem;
};

// A value quoted in a sentence: cut, and with no control character that could break the line.
QString Quoted(const QString& text) {
    // Only Unicode control characters are replaced, one for one, before the value is put in
    // typographic quotes.
    constexpr qsizetype kLongest = 40;
    QString shown = text.size() > kLongest ? text.left(kLongest) + QStringLiteral("…") : text;
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return QStringLiteral("”%1”").arg(shown);
}

// "1.50", "1,50", "28 800,00", "-120" as hundredths; nullopt for anything else, more than two
// decimals included.
std::optional<std::int64_t> ReadHundredths(QString text, std::int64_t most, bool mayBeNegative) {
    // Ordinary, no-break and narrow no-break spaces are all removed first, so a thousands group
    // such as "28 800,00" reads as 28800,00.
    text.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d{1,12})(?:[.,](\\d{1,2}))?$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool negative = !m.captured(1).isEmpty();
    if (negative && !mayBeNegative)
        return std::nullopt;
    // A single decimal is padded on the right, so "1,5" gives 1*100 + 50 = 150 hundredths; no
    // decimals give "00".
    const QString decimals = m.captured(3).leftJustified(2, QLatin1Char('0'));
    const std::int64_t value = m.captured(2).toLongLong() * 100 + decimals.toLongLong();
    // The limit applies before the sign, so an amount may reach -most as well as most; twelve
    // digits times 100 stays far inside 64 bits.
    if (value > most)
        return std::nullopt;
    return negative ? -value : value;
}

QString HundredthsText(std::int64_t value) {
    return pay::KronorDotText(static_cast<long double>(value));
}

// "2026-11" of the program's years.
std::optional<std::pair<int, int>> ReadMonth(const QString& text) {
    static const QRegularExpression month(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    const QRegularExpressionMatch m = month.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The regular expression already guarantees digits, so the conversions cannot fail; only the
    // range is left to check.
    const int y = m.captured(1).toInt();
    const int mo = m.captured(2).toInt();
    if (y < store::kFirstYear || y > store::kLastYear || mo < 1 || mo > 12)
        return std::nullopt;
    return std::pair{y, mo};
}

// A quote that never closes swallows the rest of the file: the reader stops there.
void UnclosedQuote(const platform::CsvReader& records) {
    // The reader reports the line of an unclosed quote, or 0 for none, in which case this returns
    // without a fault.
    if (records.UnclosedQuoteLine() != 0)
        throw Fault{records.UnclosedQuoteLine(), QStringLiteral("ett citattecken stängs aldrig")};
}

pay::Payslips ReadRows(platform::CsvReader& records) {
    const std::optional<platform::CsvRecord> first = records.Next();
    if (!first) {
        // An empty first record may come from a quote that opened at once, so that is reported
        // before the file is called empty.
        UnclosedQuote(records);
        throw Fault{0, QStringLiteral("filen är tom; den ska börja med raden "
                                      "”månad,rad,timmar,belopp”")};
    }
    const platform::CsvRecord& header = *first;
    std::map<QString, qsizetype> position;
    // Header names are matched trimmed and in lower case, so "Månad" and " månad " both count;
    // when a name appears twice, emplace keeps its first column.
    for (qsizetype i = 0; i < header.fields.size(); ++i)
        position.emplace(header.fields[i].trimmed().toLower(), i);
    for (const char* name : {kMonthColumn, kLineColumn, kHoursColumn, kAmountColumn}) {
        if (!position.contains(QString::fromUtf8(name)))
            throw Fault{header.line, QStringLiteral("rubrikraden saknar kolumnen %1; den ska vara "
                                                    "”månad,rad,timmar,belopp”")
                                         .arg(Quoted(QString::fromUtf8(name)))};
    }
    // A record shorter than the header gives an empty field rather than an out-of-range read.
    const auto field = [&](const platform::CsvRecord& record, const char* column) {
        const qsizetype at = position.at(QString::fromUtf8(column));
        return at < record.fields.size() ? record.fields[at].trimmed() : QString();
    };

    pay::Payslips payslips;
    // Keyed by month and the lower-cased line name, so the same line twice in a month is refused
    // whatever its case, the datum row included.
    std::map<std::pair<std::pair<int, int>, QString>, int> seenAt; // (month, line) -> line
    while (const std::optional<platform::CsvRecord> next = records.Next()) {
        const platform::CsvRecord& record = *next;
        const QString monthText = field(record, kMonthColumn);
        const QString lineName = field(record, kLineColumn).toLower();
        const QString hoursText = field(record, kHoursColumn);
        const QString amountText = field(record, kAmountColumn);
        if (monthText.isEmpty() && lineName.isEmpty() && hoursText.isEmpty() &&
            amountText.isEmpty())
            continue; // a spreadsheet's empty row
        const std::optional<std::pair<int, int>> month = ReadMonth(monthText);
        if (!month)
            throw Fault{record.line, QStringLiteral("%1 är ingen månad (ÅÅÅÅ-MM, %2–%3)")
                                         .arg(Quoted(monthText))
                                         .arg(store::kFirstYear)
                                         .arg(store::kLastYear)};
        const auto [seen, first] = seenAt.emplace(std::pair{*month, lineName}, record.line);
        if (!first)
            throw Fault{record.line, QStringLiteral("%1 för %2 står redan på rad %3")
                                         .arg(Quoted(lineName), monthText)
                                         .arg(seen->second)};
        // Creates the month's entry before the row is checked; if a later fault is thrown, the
        // whole map is discarded with it.
        pay::PaidMonth& paid = payslips[*month];
        if (lineName == QString::fromUtf8(kDateLine)) {
            // The date row takes its date in ISO form from the amount column and must leave the
            // hours empty.
            const QDate date = QDate::fromString(amountText, Qt::ISODate);
            if (!date.isValid() || !hoursText.isEmpty())
                throw Fault{record.line,
                            QStringLiteral("%1 är inget datum (ÅÅÅÅ-MM-DD i kolumnen belopp)")
                                .arg(Quoted(amountText))};
            paid.paidOn = date;
            continue;
        }
        const std::optional<pay::PayslipLine> line = pay::PayslipLineOfName(lineName);
        if (!line)
            throw Fault{record.line,
                        QStringLiteral("%1 är ingen rad på ett lönebesked (timlön, ob vardag, ob "
                                       "natt, ob helg, ob storhelg, öt enkel, öt kval, "
                                       "semesterlön, skatt eller datum)")
                            .arg(Quoted(lineName))};
        // Whether a line takes hours comes from the line table; hours on a line without them are
        // refused, while empty hours are accepted on any line.
        const bool hasHours = pay::kPayslipLines[static_cast<std::size_t>(*line)].hasHours;
        pay::PaidLine paidLine;
        if (!hoursText.isEmpty()) {
            if (!hasHours)
                throw Fault{
                    record.line,
                    QStringLiteral("%1 har inga timmar, bara ett belopp").arg(Quoted(lineName))};
            paidLine.centiHours = ReadPayslipHours(hoursText);
            if (!paidLine.centiHours)
                throw Fault{record.line,
                            QStringLiteral("%1 är inget antal timmar (högst två decimaler, "
                                           "0–9999,99)")
                                .arg(Quoted(hoursText))};
        }
        // Every line needs an amount, and it may be negative for a deduction.
        const std::optional<std::int64_t> ore = ReadPayslipAmount(amountText);
        if (!ore)
            throw Fault{record.line,
                        QStringLiteral("%1 är inget belopp i kronor (högst två decimaler)")
                            .arg(Quoted(amountText))};
        paidLine.ore = *ore;
        // Each line has one slot in its month, indexed by its place in the line table.
        paid.lines[static_cast<std::size_t>(*line)] = paidLine;
    }
    // Checked again at the end, because an unclosed quote ends the records early and the rows
    // after it would otherwise be lost without a word.
    UnclosedQuote(records);
    return payslips;
}

} // namespace

std::optional<std::int64_t> ReadPayslipHours(const QString& text) {
    return ReadHundredths(text, kMostCentiHours, false);
}

std::optional<std::int64_t> ReadPayslipAmount(const QString& text) {
    return ReadHundredths(text, kMostOre, true);
}

QString PayslipFileName(int person) {
    platform::CheckRange(person, 0, store::kPersonCount - 1);
    return QStringLiteral("pel_vik%1-lonebesked.csv").arg(person);
}

ParsedPayslips ParsePayslipText(const QByteArray& text) {
    platform::CsvReader records(text);
    try {
        return {ReadRows(records), 0, {}};
    } catch (const Fault& fault) {
        return {std::nullopt, fault.line, fault.problem};
    }
}

QByteArray PayslipText(const pay::Payslips& payslips) {
    // The header is written in the fixed order månad, rad, timmar, belopp; ReadRows finds columns
    // by name, so this order matters only to a person reading the file.
    QString text = QStringLiteral("%1,%2,%3,%4\n")
                       .arg(QString::fromUtf8(kMonthColumn), QString::fromUtf8(kLineColumn),
                            QString::fromUtf8(kHoursColumn), QString::fromUtf8(kAmountColumn));
    // Months come in the map's order and lines in the line table's order, with the date row last
    // in each month, so the same payslips always give the same bytes.
    for (const auto& [when, paid] : payslips) {
        const QString month =
            QStringLiteral("%1-%2").arg(when.first).arg(when.second, 2, 10, QLatin1Char('0'));
        for (std::size_t i = 0; i < pay::kPayslipLineCount; ++i) {
            const std::optional<pay::PaidLine>& line = paid.lines[i];
            if (!line)
                continue;
            text += QStringLiteral("%1,%2,%3,%4\n")
                        .arg(month, QString::fromUtf8(pay::kPayslipLines[i].name),
                             line->centiHours ? HundredthsText(*line->centiHours) : QString(),
                             HundredthsText(line->ore));
        }
        if (paid.paidOn)
            text +=
                QStringLiteral("%1,%2,,%3\n")
                    .arg(month, QString::fromUtf8(kDateLine), paid.paidOn->toString(Qt::ISODate));
    }
    return text.toUtf8();
}

PayslipLoad PayslipFile::Load(const QString& folder, int person) {
    const QString name = PayslipFileName(person); // throws for a person outside 0..9 first
    // Cleared before reading, so every early return leaves no payslips from an earlier person or
    // file.
    stored_.clear();
    file_.KeepVersions();
    const SideFile::Found found =
        file_.Load(folder.isEmpty() ? QString() : QDir(folder).filePath(name),
                   kMostPayslipFileBytes, QStringLiteral("en lönebeskedsfil"), person);
    const auto damaged = [&](int line, const QString& problem) {
        // Marking the file damaged is what makes a later Save without confirmation refuse to
        // overwrite it.
        file_.MarkDamaged();
        const QString where =
            line > 0
                ? QStringLiteral("Lönebeskedsfilen %1, rad %2: ").arg(Shown(file_.Path())).arg(line)
                : QStringLiteral("Lönebeskedsfilen %1: ").arg(Shown(file_.Path()));
        return PayslipLoad{PayslipStatus::Damaged,
                           {},
                           where + problem +
                               QStringLiteral(". Inga lönebesked visas förrän filen är rättad, "
                                              "och programmet skriver inte över den utan att du "
                                              "bekräftar det.")};
    };
    switch (found.kind) {
    case SideFile::Found::Kind::Absent:
        // A missing file is no fault: the default result has status None and no payslips.
        return {};
    case SideFile::Found::Kind::Damaged:
        return damaged(0, found.problem);
    case SideFile::Found::Kind::Read:
        break;
    }
    const ParsedPayslips parsed = ParsePayslipText(found.bytes);
    if (!parsed.payslips)
        return damaged(parsed.line, parsed.problem);
    stored_ = *parsed.payslips;
    return {PayslipStatus::Loaded, stored_, {}};
}

store::SaveResult PayslipFile::Save(const pay::Payslips& payslips, store::Overwrite overwrite) {
    if (file_.Path().isEmpty())
        return {store::SaveStatus::Failed,
                QStringLiteral("Kunde inte spara lönebeskeden: det finns ingen datamapp.")};
    const store::SaveResult saved =
        file_.Save(PayslipText(payslips), overwrite,
                   {QStringLiteral("Lönebeskedsfilen"), QStringLiteral("lönebeskeden")});
    if (saved.status != store::SaveStatus::Saved)
        return saved;
    // Only a successful write updates Stored(), so it keeps matching what is on disk after a
    // refusal or failure.
    stored_ = payslips;
    return saved;
}

} // namespace settings
