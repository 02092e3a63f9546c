/*
 * Reads and writes a person's pay rules as a small "name = value" text file beside the data file.
 * One table built by Entries gives each value its name, its expected form, a reader into
 * rules::PayRules and a writer from it. ParseRulesText and RulesText both walk this table, so
 * every entry is required when reading and written when saving, in the same order. RulesFile::Load
 * falls back to the built-in rules when the file is missing or damaged, and marks a damaged file
 * so that saving needs confirmation. Save checks the rules with rules::RulesProblem before
 * anything is written.
 */
#include "settings/rulesfile.h"

#include "platform/checked.h"
#include "platform/files.h"
#include "platform/quotedtext.h"
#include "platform/systemreason.h"
#include "platform/wholewrite.h"
#include "store/defaults.h"
#include "store/privatefiles.h"
#include "timetext/exacttext.h"
#include "timetext/realtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <vector>

namespace settings {

namespace {

constexpr int kFormat = 1;
// The first line with a name must be this name with the value kFormat; a file of another format is
// refused rather than guessed at.
const QString kFormatName = QStringLiteral("format");
const QString kOvertimeSingleName = QStringLiteral("öt enkel");
const QString kOvertimeQualifiedName = QStringLiteral("öt kval");
const QString kHolidayPayName = QStringLiteral("semesterlön");
constexpr int kHolidayPayDecimals = 5; // kHolidayPayUnitsPerPercent = 10^5

using platform::Shown;

// A name or value of the file in a sentence: a NUL would cut the sentence where it is
// printed, a carriage return would garble it.
QString Quoted(const QString& text) {
    // platform::QuotedText makes the value fit for the sentence; the typographic quotes are added
    // around it here.
    return QStringLiteral("”%1”").arg(platform::QuotedText(text));
}

} // namespace

// "12,39536" for 1239536 hundred-thousandths of a percent; no trailing zeros ("12").
QString HolidayPayText(std::int32_t units) {
    // Whole percent, then the remainder padded to five digits with trailing zeros dropped: 1239536
    // gives 12 and "39536"; 1250000 gives 12 and "50000", shown as 12,5; 1200000 leaves no
    // decimals and shows as 12.
    const std::int32_t whole = units / rules::kHolidayPayUnitsPerPercent;
    QString decimals = QStringLiteral("%1").arg(units % rules::kHolidayPayUnitsPerPercent,
                                                kHolidayPayDecimals, 10, QLatin1Char('0'));
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    return decimals.isEmpty() ? QString::number(whole)
                              : QString::number(whole) + QLatin1Char(',') + decimals;
}

// Digits, then optionally "," or "." and at most five digits, read exactly (no binary
// fraction in between), 0..100 %.
std::optional<std::int32_t> ReadHolidayPayText(const QString& typed) {
    const QString text = typed.trimmed();
    // Only the first comma or point splits the text; a second one lands in the decimals and fails
    // the digit check.
    const qsizetype point = text.indexOf(QRegularExpression(QStringLiteral("[,.]")));
    const QString whole = point < 0 ? text : text.left(point);
    QString decimals = point < 0 ? QString() : text.mid(point + 1);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // At most three whole digits keeps the sum inside 32 bits. An empty whole part, as in ",5", is
    // refused, and so are empty decimals after a separator, as in "12,".
    if (!digits.match(whole).hasMatch() || whole.size() > 3 ||
        (point >= 0 && !digits.match(decimals).hasMatch()) || decimals.size() > kHolidayPayDecimals)
        return std::nullopt;
    // Decimals are padded to five places, so "12.5" gives 12*100000 + 50000 = 1250000.
    decimals = decimals.leftJustified(kHolidayPayDecimals, QLatin1Char('0'));
    const std::int32_t units = whole.toInt() * rules::kHolidayPayUnitsPerPercent + decimals.toInt();
    // Anything above 100 % is refused: "100,00001" gives 10000001 units, over the 10000000
    // allowed.
    if (units > 100 * rules::kHolidayPayUnitsPerPercent)
        return std::nullopt;
    return units;
}

std::optional<std::int32_t> ReadLimitText(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<std::int32_t> seconds = timetext::ExactClockTextToSeconds(text);
    // A limit may equal kDaySeconds, so a whole day's end, 24:00, is accepted.
    if (!seconds || *seconds > rules::kDaySeconds)
        return std::nullopt;
    return seconds;
}

QString LimitText(std::int32_t seconds) {
    return timetext::SecondsToExactClockText(seconds);
}

namespace {

std::optional<long double> ReadRate(const QString& text) {
    const std::optional<long double> rate = timetext::ReadRateText(text);
    // Written as a negated range test, so a value that compares false both ways is refused too.
    if (!rate || !(*rate >= 0 && *rate <= rules::kMostOvertimeRate))
        return std::nullopt;
    return rate;
}

// One value of the file: its name, how it is read into the rules and written from them.
struct Entry {
    QString name;
    QString expected; // what the value must look like, for the sentence
    std::function<bool(const QString&, rules::PayRules&)> read;
    std::function<QString(const rules::PayRules&)> write;
};

std::vector<Entry> Entries() {
    std::vector<Entry> entries;
    // Adds one entry for a long double member of PayRules; the member pointer is captured by
    // value, and the entries vector captured by reference is used only during this call.
    const auto rate = [&](const QString& name, long double rules::PayRules::*member) {
        entries.push_back(
            {name, QStringLiteral("ett belopp i kronor per timme, till exempel 200,50"),
             [member](const QString& text, rules::PayRules& r) {
                 const std::optional<long double> value = ReadRate(text);
                 if (value)
                     r.*member = *value;
                 return value.has_value();
             },
             [member](const rules::PayRules& r) { return timetext::RateText(r.*member); }});
    };
    rate(kOvertimeSingleName, &rules::PayRules::overtimeSingleRate);
    rate(kOvertimeQualifiedName, &rules::PayRules::overtimeQualifiedRate);
    // One entry per named limit, in the order NamedLimits gives, placed between the overtime rates
    // and the holiday pay; RulesText writes them in this order.
    for (const rules::NamedLimit& named : rules::NamedLimits()) {
        const auto limit = named.limit;
        entries.push_back(
            {QString::fromUtf8(named.name), QStringLiteral("ett klockslag mellan 00:00 och 24:00"),
             [limit](const QString& text, rules::PayRules& r) {
                 const std::optional<std::int32_t> value = ReadLimitText(text);
                 if (value)
                     r.limits.*limit = *value;
                 return value.has_value();
             },
             [limit](const rules::PayRules& r) { return LimitText(r.limits.*limit); }});
    }
    entries.push_back({kHolidayPayName,
                       QStringLiteral("procent mellan 0 och 100 med högst fem decimaler"),
                       [](const QString& text, rules::PayRules& r) {
                           const std::optional<std::int32_t> value = ReadHolidayPayText(text);
                           if (value)
                               r.holidayPay = *value;
                           return value.has_value();
                       },
                       [](const rules::PayRules& r) { return HolidayPayText(r.holidayPay); }});
    return entries;
}

// Every parse failure gives no rules, the line and a clause describing the problem.
ParsedRules Problem(int line, QString problem) {
    return {std::nullopt, line, std::move(problem)};
}

} // namespace

QString RulesFileName(int person) {
    platform::CheckRange(person, 0, store::kPersonCount - 1);
    return QStringLiteral("pel_vik%1.ini").arg(person);
}

ParsedRules ParseRulesText(const QByteArray& text) {
    const std::vector<Entry> entries = Entries();
    std::map<QString, int> seenAt; // name -> line
    rules::PayRules result;
    int lineNumber = 0;
    bool formatSeen = false;
    const QList<QByteArray> lines = text.split('\n');
    // The text is split on line feeds only; the carriage return of a Windows line ending is
    // removed by the trimming below.
    for (const QByteArray& raw : lines) {
        // Split gives one empty piece after a final newline; skipping it keeps the last line's
        // number right for the end-of-file messages.
        if (lineNumber + 1 == lines.size() && raw.isEmpty())
            break; // after the newline that ends the last line
        ++lineNumber;
        // A fresh decoder for each line, so an invalid byte is blamed on the line that holds it.
        QStringDecoder decode(QStringDecoder::Utf8);
        const QString line = QString(decode(raw)).trimmed();
        if (decode.hasError())
            return Problem(lineNumber, QStringLiteral("raden är inte skriven i UTF-8"));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            return Problem(lineNumber, QStringLiteral("raden ska ha formen ”namn = värde”"));
        const QString name = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // The first non-empty, non-comment line must be the format line; every later line is an
        // entry.
        if (!formatSeen) {
            if (name != kFormatName)
                return Problem(lineNumber,
                               QStringLiteral("filen ska börja med ”format = %1”").arg(kFormat));
            if (value != QString::number(kFormat))
                return Problem(lineNumber,
                               QStringLiteral("filen har formatet %1, som den här versionen av "
                                              "programmet inte känner (den läser format %2)")
                                   .arg(Quoted(value))
                                   .arg(kFormat));
            formatSeen = true;
            continue;
        }
        // Names are compared exactly, case included, against the entry table.
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const Entry& e) { return e.name == name; });
        if (entry == entries.end())
            return Problem(lineNumber,
                           QStringLiteral("%1 är inget namn som filen kan ha").arg(Quoted(name)));
        if (const auto seen = seenAt.find(name); seen != seenAt.end())
            return Problem(
                lineNumber,
                QStringLiteral("%1 står redan på rad %2").arg(Quoted(name)).arg(seen->second));
        // Recorded before the value is read, and the first bad value ends the parse.
        seenAt.emplace(name, lineNumber);
        if (!entry->read(value, result))
            return Problem(lineNumber, QStringLiteral("%1 ska vara %2, inte %3")
                                           .arg(Quoted(name), entry->expected, Quoted(value)));
    }
    if (!formatSeen)
        return Problem(
            lineNumber,
            QStringLiteral("filen är tom; den ska börja med ”format = %1”").arg(kFormat));
    // Every entry of the table must appear, so a file with fewer values is refused rather than
    // filled in with defaults.
    for (const Entry& entry : entries)
        if (seenAt.count(entry.name) == 0)
            return Problem(lineNumber,
                           QStringLiteral("filen slutar utan raden %1").arg(Quoted(entry.name)));
    // Values that are each valid may still contradict one another. Such a problem is blamed on the
    // line of the first named limit, which seenAt is sure to hold because every entry was found.
    const QString problem = rules::RulesProblem(result);
    if (!problem.isEmpty()) {
        const QString evening = QString::fromUtf8(rules::NamedLimits().front().name);
        return Problem(seenAt.at(evening), problem);
    }
    return {result, 0, {}};
}

QByteArray RulesText(const rules::PayRules& rules) {
    QString text =
        QStringLiteral("# Skiftora: personens egna regler, bredvid datafilen med samma namn.\n"
                       "# Ändras i fönstret ”regler”; formatet beskrivs i README.\n");
    // The format line follows the comments, because ParseRulesText skips comments and takes the
    // first other line as the format.
    text += QStringLiteral("%1 = %2\n").arg(kFormatName).arg(kFormat);
    for (const Entry& entry : Entries())
        text += QStringLiteral("%1 = %2\n").arg(entry.name, entry.write(rules));
    return text.toUtf8();
}

RulesLoad RulesFile::Load(const QString& folder, int person) {
    const QString name = RulesFileName(person); // throws for a person outside 0..9 first
    // Reset to the built-in rules first, so every early return leaves the rules the program will
    // count with.
    stored_ = rules::kBuiltInRules;
    const SideFile::Found found =
        file_.Load(folder.isEmpty() ? QString() : QDir(folder).filePath(name), kMostRulesFileBytes,
                   QStringLiteral("en regelfil"), person);
    const auto damaged = [&](int line, const QString& problem) {
        file_.MarkDamaged();
        const QString where =
            (line > 0 ? QStringLiteral("Regelfilen %1, rad %2: ").arg(Shown(file_.Path())).arg(line)
                      : QStringLiteral("Regelfilen %1: ").arg(Shown(file_.Path()))) +
            problem;
        // The damaged result carries the built-in rules, the full sentence for the user and,
        // separately, the file and line with the problem alone.
        return RulesLoad{RulesStatus::Damaged, rules::kBuiltInRules,
                         where + QStringLiteral(". Programmet räknar med de inbyggda reglerna "
                                                "tills filen är rättad, och skriver inte över "
                                                "den utan att du bekräftar det."),
                         where};
    };
    switch (found.kind) {
    case SideFile::Found::Kind::Absent:
        // A missing file is no fault; the default result is returned, and Stored() keeps the
        // built-in rules.
        return {};
    case SideFile::Found::Kind::Damaged:
        return damaged(0, found.problem);
    case SideFile::Found::Kind::Read:
        break;
    }
    const ParsedRules parsed = ParseRulesText(found.bytes);
    if (!parsed.rules)
        return damaged(parsed.line, parsed.problem);
    stored_ = *parsed.rules;
    return {RulesStatus::Loaded, stored_, {}, {}};
}

store::SaveResult RulesFile::Save(const rules::PayRules& rules, store::Overwrite overwrite) {
    if (file_.Path().isEmpty())
        return {store::SaveStatus::Failed,
                QStringLiteral("Kunde inte spara reglerna: det finns ingen datamapp.")};
    // Rules that rules::RulesProblem rejects are never written, since ParseRulesText would refuse
    // them on reading back.
    const QString problem = rules::RulesProblem(rules);
    if (!problem.isEmpty())
        return {store::SaveStatus::Failed,
                QStringLiteral("Sparade inte reglerna: %1.").arg(problem)};
    const store::SaveResult saved = file_.Save(
        RulesText(rules), overwrite, {QStringLiteral("Regelfilen"), QStringLiteral("reglerna")});
    if (saved.status != store::SaveStatus::Saved)
        return saved;
    // Updated only after a successful write, so Stored() matches the file on disk.
    stored_ = rules;
    return saved;
}

} // namespace settings
