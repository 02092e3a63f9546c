/*
 * Turns the program's arguments into a Parsed: either a Request for one command-line mode, or a
 * refusal sentence with no request. Options holds the one parser and every option. Parse parses
 * with it, refuses arguments that cannot be read or that are positional, and then hands off in a
 * fixed order: help, version, resplit, versions or restore, import, payslip, and last the output
 * modes summary, check, pdf and csv. Each mode's parser refuses options that do not belong to it
 * before it checks the person and the other values. HelpText, OptionsForShell and
 * AsksForCommandLine build their own Options, so help, shell completion and the window-or-command
 * decision all see the same option set.
 */
#include "cli/options.h"

#include "cli/commandline.h"
#include "pay/summary.h"
#include "platform/files.h"
#include "store/defaults.h"
#include "store/persondata.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

namespace cli {

namespace {

using platform::Shown;

// Builds a Parsed with no request and only the sentence; every refusal in this file goes through
// it.
Parsed Refused(const QString& sentence) {
    return {std::nullopt, sentence};
}

// Sets only the mode and leaves every other Request field at its default, which is enough for help
// and version.
Parsed Accepted(Mode mode) {
    Request request;
    request.mode = mode;
    return {request, {}};
}

// Every option once, for parsing and for the help text alike.
struct Options {
    // The parser knows an option only once the constructor has passed it to addOptions; until then
    // it reports that option as unknown.
    QCommandLineParser parser;
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Visar den här hjälpen.")};
    const QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Visar programmets version.")};
    const QCommandLineOption person{QStringLiteral("person"), QStringLiteral("Personen, 0 till 9."),
                                    QStringLiteral("N")};
    const QCommandLineOption year{
        QStringLiteral("year"),
        QStringLiteral("Året, %1 till %2.").arg(store::kFirstYear).arg(store::kLastYear),
        QStringLiteral("ÅR")};
    const QCommandLineOption month{
        QStringLiteral("month"),
        QStringLiteral("Månaden, 1 till 12. Utan --month gäller utskriften hela året."),
        QStringLiteral("M")};
    const QCommandLineOption summary{
        QStringLiteral("summary"),
        QStringLiteral("Skriver månadens summor som \"etikett<TAB>värde\", en per rad; "
                       "för ett år en tabell med en rad per månad och en summarad.")};
    const QCommandLineOption holidayPay{
        QStringLiteral("holiday-pay"),
        QStringLiteral("Summan inkluderar semesterlön med personens egen procentsats, den i "
                       "personens regler (”regler” i fönstret, pel_vikN.ini).")};
    const QCommandLineOption tax{
        QStringLiteral("tax"),
        QStringLiteral("Skatt i procent, 0 till 99 (annars personens sparade skatt)."),
        QStringLiteral("P")};
    const QCommandLineOption pdf{
        QStringLiteral("pdf"),
        QStringLiteral("Skriver månadens tidrapport som PDF till FIL (- för standard ut); för "
                       "ett år årsöversikten."),
        QStringLiteral("FIL")};
    const QCommandLineOption csv{
        QStringLiteral("csv"),
        QStringLiteral("Skriver månadens (eller årets) dagar som CSV (UTF-8) till FIL (- för "
                       "standard ut)."),
        QStringLiteral("FIL")};
    const QCommandLineOption check{
        QStringLiteral("check"),
        QStringLiteral("Jämför månadens lönebesked (personens pel_vikN-lonebesked.csv) med det "
                       "månaden räknar: en rad per lönebeskedsrad med räknat och utbetalt och "
                       "skillnaden i kronor; för ett år en rad per månad. Slutkod 0 när allt "
                       "stämmer inom 1 kr per rad, 1 när en skillnad finns kvar.")};
    const QCommandLineOption payslip{
        QStringLiteral("payslip"),
        QStringLiteral("Lägger in lönebeskedsraderna i FIL (månad,rad,timmar,belopp) i "
                       "personens lönebeskedsfil; varje månad i FIL ersätter den månadens rader."),
        QStringLiteral("FIL")};
    const QCommandLineOption dataDir{
        QStringLiteral("data-dir"),
        QStringLiteral("Läser datafilerna från MAPP i stället för datamappen."),
        QStringLiteral("MAPP")};
    const QCommandLineOption importFile{
        QStringLiteral("import"),
        QStringLiteral("Lägger in skiftschemat i FIL (iCalendar .ics eller CSV) i personens "
                       "datafiler, alla månader det täcker."),
        QStringLiteral("FIL")};
    const QCommandLineOption replace{
        QStringLiteral("replace"),
        QStringLiteral("Med --import: ersätter dagar som redan har ett annat pass.")};
    const QCommandLineOption resplit{
        QStringLiteral("resplit"),
        QStringLiteral("Delar om OB-timmarna i personens sparade dagar från månaden ÅÅÅÅ-MM och "
                       "framåt med reglerna i personens regelfil (pel_vikN.ini); tidigare "
                       "månader behåller sina värden."),
        QStringLiteral("ÅÅÅÅ-MM")};
    const QCommandLineOption versions{
        QStringLiteral("versions"),
        QStringLiteral("Listar personens versioner: tiden då innehållet sparades, filen och "
                       "månaderna som skiljer från filen nu, med timmar då och nu.")};
    const QCommandLineOption restore{
        QStringLiteral("restore"),
        QStringLiteral("Återställer versionen från TID (som i --versions, minst till minuten); "
                       "med --year och --month bara den månaden. Filen som ersätts sparas som "
                       "version."),
        QStringLiteral("TID")};

    Options() {
        parser.setApplicationDescription(QStringLiteral(
            "Skiftora, tidrapport för timavlönad personal.\n"
            "Utan argument startar fönstret; med en schemafil som enda argument\n"
            "(skiftora schema.ics) öppnar fönstret förhandsvisningen av dess import.\n"
            "Med --person, --year och --month och ett av --summary, --pdf och --csv\n"
            "skriver programmet ut en sparad månad, utan --month hela året; datafilen\n"
            "läses men ändras inte. Med --person och --import FIL läggs ett skiftschema\n"
            "in i personens datafil. Med --versions listas personens sparade versioner\n"
            "och --restore TID lägger tillbaka en. Bara flaggorna nedan ger\n"
            "kommandoraden; Qt:s egna flaggor (-style, -platform, -reverse m.fl.) går\n"
            "till fönstret."));
        // "-person 3" means what "--person 3" does, not "-p -e -r ...".
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // Between them, the two lists hold the same 18 options as ValueOptions (11) and
        // FlagOptions (7). A new option has to go into one of these calls and into one of those
        // arrays, with the array's size raised to match.
        parser.addOptions(
            {help, version, person, year, month, summary, holidayPay, tax, pdf, csv, dataDir});
        parser.addOptions({importFile, replace, resplit, versions, restore, check, payslip});
    }

    // Together every option of the parser: the window starts unless one of them is given.
    std::array<const QCommandLineOption*, 11> ValueOptions() const {
        // The array size must equal the number of entries. ParseError uses this list to find a
        // value option given as the last argument, and AsksForCommandLine and OptionsForShell use
        // it for names.
        return {&person,  &year,       &month,   &tax,     &pdf,    &csv,
                &dataDir, &importFile, &resplit, &restore, &payslip};
    }
    // Options that take no value; ParseError uses this list to refuse a form such as
    // "--summary=1".
    std::array<const QCommandLineOption*, 7> FlagOptions() const {
        return {&help, &version, &summary, &holidayPay, &replace, &versions, &check};
    }
};

// One-letter names get a single dash and longer ones two: "h" gives "-h", "help" gives "--help".
QString Dashed(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The argument as it was typed that gave the option `name`: "-style" stays "-style".
QString TypedAs(const QString& name, const QStringList& arguments) {
    // mid(1) skips the program name. The first argument that matches wins, and its text before any
    // '=' is returned, so "-style=fusion" gives "-style". When nothing matches, it falls back to
    // Dashed.
    for (const QString& argument : arguments.mid(1)) {
        for (const QString& dashes : {QStringLiteral("--"), QStringLiteral("-")}) {
            // "--" is tried before "-", so "--x" is not also matched as "-" followed by "-x".
            if (argument == dashes + name || argument.startsWith(dashes + name + QLatin1Char('=')))
                return argument.section(QLatin1Char('='), 0, 0);
        }
    }
    return Dashed(name);
}

// Arguments that cannot be read as options at all; the hint is added by the caller.
QString ParseError(const Options& options, const QStringList& arguments) {
    // Only the first unknown name is reported, as the argument was typed.
    const QStringList unknown = options.parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return QStringLiteral("Okänt argument: %1").arg(TypedAs(unknown.first(), arguments));
    // An option with a value takes the next argument whatever it looks like, so only the last
    // argument can lack its value.
    for (const QCommandLineOption* option : options.ValueOptions()) {
        for (const QString& name : option->names()) {
            // The size check keeps the program name, when it is the only argument, from being read
            // as an option that lacks its value.
            if (arguments.size() > 1 && (arguments.last() == QStringLiteral("--") + name ||
                                         arguments.last() == QStringLiteral("-") + name))
                return QStringLiteral("Värdet saknas efter %1").arg(arguments.last());
        }
    }
    // Every argument is scanned for "--flag=" or "-flag=", and the refusal names the flag in its
    // dashed form, not as typed.
    for (const QCommandLineOption* option : options.FlagOptions()) {
        for (const QString& name : option->names()) {
            for (const QString& argument : arguments) {
                if (argument.startsWith(QStringLiteral("--") + name + QLatin1Char('=')) ||
                    argument.startsWith(QStringLiteral("-") + name + QLatin1Char('=')))
                    return QStringLiteral("%1 tar inget värde").arg(Dashed(name));
            }
        }
    }
    // Qt's own error text is the last resort. Its trailing full stop is dropped because
    // WithHelpHint goes on with "; se skiftora --help."
    QString reason = options.parser.errorText();
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return QStringLiteral("Kommandoraden kunde inte tolkas: %1").arg(reason);
}

// Gives nullopt for text that toInt cannot read and for values outside low..high, bounds included.
// With 1..12, "12" gives 12, while "13", "x" and "" give nullopt.
std::optional<int> NumberIn(const QString& text, int low, int high) {
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (!isNumber || value < low || value > high)
        return std::nullopt;
    return value;
}

// The subject is a UTF-8 literal with Swedish letters, hence fromUtf8. The sentence quotes the
// text exactly as it was given.
QString OutOfRange(const char* subject, int low, int high, const QString& given) {
    return QStringLiteral("%1 måste vara ett heltal från %2 till %3 (inte \"%4\").")
        .arg(QString::fromUtf8(subject))
        .arg(low)
        .arg(high)
        .arg(given);
}

// An output under a data file's name, or a link to one, would replace a person's data.
bool NamesADataFile(const QString& path) {
    // Matches, ignoring case, "pel_vik" followed by one digit, an optional dash with four digits,
    // and ".dat". It is static, so it is compiled once.
    static const QRegularExpression dataFileName(QStringLiteral("^pel_vik[0-9](-[0-9]{4})?\\.dat$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // The second test uses the link's target. For a path that does not exist, canonicalFilePath is
    // empty and gives no match, so then only the typed name is tested.
    const QFileInfo info(path);
    return dataFileName.match(info.fileName()).hasMatch() ||
           dataFileName.match(QFileInfo(info.canonicalFilePath()).fileName()).hasMatch();
}

// --import works on the person's whole file, not on one month.
Parsed ParseImport(const Options& o) {
    // The misplaced options are checked before --person, so a misplaced option is named even when
    // --person is also missing. resplit, versions and restore are not listed because Parse sends
    // those commands elsewhere before it gets here.
    const QCommandLineParser& p = o.parser;
    for (const QCommandLineOption* monthOption :
         {&o.year, &o.month, &o.summary, &o.pdf, &o.csv, &o.holidayPay, &o.tax}) {
        if (p.isSet(*monthOption))
            return Refused(QStringLiteral("%1 hör inte till --import, som lägger in schemats alla "
                                          "månader.")
                               .arg(Dashed(monthOption->names().first())));
    }
    if (!p.isSet(o.person))
        return Refused(QStringLiteral("Ange --person N för --import."));
    // Persons run from 0 to kPersonCount - 1, and the refusal sentence gives the same bounds.
    const std::optional<int> person = NumberIn(p.value(o.person), 0, store::kPersonCount - 1);
    if (!person)
        return Refused(OutOfRange("Personen", 0, store::kPersonCount - 1, p.value(o.person)));
    // Catches "--import=" and an empty quoted argument, which the parser accepts as a value.
    if (p.value(o.importFile).isEmpty())
        return Refused(QStringLiteral("Ange ett filnamn efter --import."));
    Request r;
    r.mode = Mode::Import;
    // dataFolder starts as nullopt and is set only when --data-dir is given, so by default the
    // data folder is used.
    r.import = {*person, p.value(o.importFile), std::nullopt, p.isSet(o.replace)};
    if (p.isSet(o.dataDir))
        r.import.dataFolder = p.value(o.dataDir);
    return {r, {}};
}

// --payslip puts a file's payslip rows into the person's payslip file.
Parsed ParsePayslip(const Options& o) {
    // Parse reaches this only when none of resplit, versions, restore and import is set. The list
    // also refuses every output-mode option, so the payslip rows are the command's only work.
    const QCommandLineParser& p = o.parser;
    for (const QCommandLineOption* other :
         {&o.year, &o.month, &o.summary, &o.pdf, &o.csv, &o.holidayPay, &o.tax, &o.importFile,
          &o.replace, &o.versions, &o.restore, &o.resplit, &o.check}) {
        if (p.isSet(*other))
            return Refused(QStringLiteral("%1 hör inte till --payslip, som lägger in filens alla "
                                          "månader.")
                               .arg(Dashed(other->names().first())));
    }
    if (!p.isSet(o.person))
        return Refused(QStringLiteral("Ange --person N för --payslip."));
    const std::optional<int> person = NumberIn(p.value(o.person), 0, store::kPersonCount - 1);
    if (!person)
        return Refused(OutOfRange("Personen", 0, store::kPersonCount - 1, p.value(o.person)));
    if (p.value(o.payslip).isEmpty())
        return Refused(QStringLiteral("Ange ett filnamn efter --payslip."));
    Request r;
    r.mode = Mode::Payslip;
    r.payslip = {*person, p.value(o.payslip), std::nullopt};
    if (p.isSet(o.dataDir))
        r.payslip.dataFolder = p.value(o.dataDir);
    return {r, {}};
}

// --resplit works on the person's months from the one given to the last.
Parsed ParseResplit(const Options& o) {
    // Parse tries resplit before any other mode, so a command that has --resplit is judged here
    // whatever else it has.
    const QCommandLineParser& p = o.parser;
    for (const QCommandLineOption* other :
         {&o.year, &o.month, &o.summary, &o.pdf, &o.csv, &o.holidayPay, &o.tax, &o.importFile,
          &o.replace, &o.versions, &o.restore}) {
        if (p.isSet(*other))
            return Refused(QStringLiteral("%1 hör inte till --resplit, som delar om månaderna "
                                          "från den angivna och framåt.")
                               .arg(Dashed(other->names().first())));
    }
    if (!p.isSet(o.person))
        return Refused(QStringLiteral("Ange --person N för --resplit."));
    const std::optional<int> person = NumberIn(p.value(o.person), 0, store::kPersonCount - 1);
    if (!person)
        return Refused(OutOfRange("Personen", 0, store::kPersonCount - 1, p.value(o.person)));
    // Exactly four digits, a dash and two digits. A one-digit month fails the pattern, so year and
    // month stay 0 and the range check below refuses the text, quoting it.
    static const QRegularExpression monthText(QStringLiteral("^([0-9]{4})-([0-9]{2})$"));
    const QRegularExpressionMatch from = monthText.match(p.value(o.resplit));
    const int year = from.hasMatch() ? from.captured(1).toInt() : 0;
    const int month = from.hasMatch() ? from.captured(2).toInt() : 0;
    if (year < store::kFirstYear || year > store::kLastYear || month < 1 ||
        month > store::kMonthCount)
        return Refused(QStringLiteral("--resplit vill ha en månad som ÅÅÅÅ-MM från %1-01 till "
                                      "%2-12 (inte \"%3\").")
                           .arg(store::kFirstYear)
                           .arg(store::kLastYear)
                           .arg(p.value(o.resplit)));
    Request r;
    r.mode = Mode::Resplit;
    r.resplit = {*person, year, month, std::nullopt};
    if (p.isSet(o.dataDir))
        r.resplit.dataFolder = p.value(o.dataDir);
    return {r, {}};
}

// --versions lists the person's versions; --restore puts one back, whole or one month.
Parsed ParseVersions(const Options& o) {
    // The mode is picked before the conflict check so that every sentence below names --restore
    // when it is set, and --versions otherwise.
    const QCommandLineParser& p = o.parser;
    const QCommandLineOption& mode = p.isSet(o.restore) ? o.restore : o.versions;
    if (p.isSet(o.versions) && p.isSet(o.restore))
        return Refused(QStringLiteral("Ange bara ett av --versions och --restore TID."));
    // --year and --month are missing from this list on purpose: --restore uses them to pick one
    // month.
    for (const QCommandLineOption* other :
         {&o.summary, &o.pdf, &o.csv, &o.holidayPay, &o.tax, &o.importFile, &o.replace}) {
        if (p.isSet(*other))
            return Refused(QStringLiteral("%1 hör inte till %2.")
                               .arg(Dashed(other->names().first()), Dashed(mode.names().first())));
    }
    if (!p.isSet(o.person))
        return Refused(QStringLiteral("Ange --person N för %1.").arg(Dashed(mode.names().first())));
    const std::optional<int> person = NumberIn(p.value(o.person), 0, store::kPersonCount - 1);
    if (!person)
        return Refused(OutOfRange("Personen", 0, store::kPersonCount - 1, p.value(o.person)));
    Request r;
    r.mode = Mode::Versions;
    r.versions.person = *person;
    if (p.isSet(o.dataDir))
        r.versions.dataFolder = p.value(o.dataDir);
    // A plain listing takes no month; the refusal keeps --year and --month from being ignored
    // without a word.
    if (!p.isSet(o.restore)) {
        if (p.isSet(o.year) || p.isSet(o.month))
            return Refused(QStringLiteral("--year och --month hör till --restore, inte till "
                                          "--versions."));
        return {r, {}};
    }
    r.versions.restoreTime = p.value(o.restore);
    // Both must be given or neither. With neither, year and month stay unset and the whole file is
    // restored.
    if (p.isSet(o.year) != p.isSet(o.month))
        return Refused(QStringLiteral("Ange både --year ÅR och --month M för att återställa en "
                                      "månad, eller ingen av dem för hela filen."));
    if (p.isSet(o.year)) {
        const std::optional<int> year =
            NumberIn(p.value(o.year), store::kFirstYear, store::kLastYear);
        if (!year)
            return Refused(
                OutOfRange("Året", store::kFirstYear, store::kLastYear, p.value(o.year)));
        const std::optional<int> month = NumberIn(p.value(o.month), 1, 12);
        if (!month)
            return Refused(OutOfRange("Månaden", 1, 12, p.value(o.month)));
        r.versions.year = *year;
        r.versions.month = *month;
    }
    return {r, {}};
}

} // namespace

Parsed Parse(const QStringList& arguments) {
    // A fresh Options each call, so nothing parsed earlier carries over.
    Options o;
    QCommandLineParser& p = o.parser;
    // Arguments that are no options, or options written wrong, are refused before any of
    // them is acted on (--version or --help included), with the hint the window's start gives.
    if (!p.parse(arguments))
        return Refused(WithHelpHint(ParseError(o, arguments)));
    // Positional arguments get the window's unknown-argument sentence, which already carries the
    // help hint.
    if (!p.positionalArguments().isEmpty())
        return Refused(UnknownWindowArgument(p.positionalArguments().first()));
    // values() holds every occurrence, so even one empty --data-dir, such as "--data-dir=", is
    // refused before any mode is chosen.
    if (p.values(o.dataDir).contains(QString()))
        return Refused(QStringLiteral("Ange en mapp efter --data-dir."));
    // Help and version come first and win over every other valid option on the line.
    if (p.isSet(o.help))
        return Accepted(Mode::Help);
    if (p.isSet(o.version))
        return Accepted(Mode::Version);
    // The order matters. A line that has several of these options goes to the first one here, and
    // that mode's list of refused options decides whether it is accepted.
    if (p.isSet(o.resplit))
        return ParseResplit(o);
    if (p.isSet(o.versions) || p.isSet(o.restore))
        return ParseVersions(o);
    if (p.isSet(o.importFile))
        return ParseImport(o);
    if (p.isSet(o.payslip))
        return ParsePayslip(o);
    // Reached only when --import is absent, so --replace on its own is refused.
    if (p.isSet(o.replace))
        return Refused(QStringLiteral("--replace hör bara till --import."));

    // Counts the output modes that were given. "--summary --csv x" gives 2 and the "bara ett"
    // sentence, while giving none of them gives 0 and "ett".
    const int modes =
        int{p.isSet(o.summary)} + int{p.isSet(o.pdf)} + int{p.isSet(o.csv)} + int{p.isSet(o.check)};
    if (modes != 1)
        return Refused(QStringLiteral("Ange %1 av --summary, --check, --pdf FIL och --csv FIL.")
                           .arg(modes == 0 ? QStringLiteral("ett") : QStringLiteral("bara ett")));
    // --month is optional. When it is absent, r.month keeps its default, which showsPay below
    // reads as the whole year when it is 0.
    if (!p.isSet(o.person) || !p.isSet(o.year))
        return Refused(
            QStringLiteral("Ange --person N och --year ÅR (och --month M för en månad)."));

    Request r;
    // Exactly one of the four flags is set at this point, so the order of the tests picks nothing.
    r.mode = p.isSet(o.summary) ? Mode::Summary
             : p.isSet(o.check) ? Mode::Check
             : p.isSet(o.pdf)   ? Mode::Pdf
                                : Mode::Csv;
    const std::optional<int> person = NumberIn(p.value(o.person), 0, store::kPersonCount - 1);
    if (!person)
        return Refused(OutOfRange("Personen", 0, store::kPersonCount - 1, p.value(o.person)));
    const std::optional<int> year = NumberIn(p.value(o.year), store::kFirstYear, store::kLastYear);
    if (!year)
        return Refused(OutOfRange("Året", store::kFirstYear, store::kLastYear, p.value(o.year)));
    r.person = *person;
    r.year = *year;
    if (p.isSet(o.month)) {
        const std::optional<int> month = NumberIn(p.value(o.month), 1, store::kMonthCount);
        if (!month)
            return Refused(OutOfRange("Månaden", 1, store::kMonthCount, p.value(o.month)));
        r.month = *month;
    }

    // The year's PDF shows pay figures too; the month's report and the days show none.
    const bool showsPay =
        r.mode == Mode::Summary || r.mode == Mode::Check || (r.mode == Mode::Pdf && r.month == 0);
    if (!showsPay && (p.isSet(o.holidayPay) || p.isSet(o.tax)))
        return Refused(QStringLiteral(
            "--holiday-pay och --tax hör bara till --summary, --check och till årets --pdf."));
    r.holidayPay = p.isSet(o.holidayPay);
    if (p.isSet(o.tax)) {
        // The optional result is stored straight away and tested, so a bad value leaves nothing
        // behind, because the refusal drops the Request.
        r.taxPercent = NumberIn(p.value(o.tax), 0, pay::kMaxTaxPercent);
        if (!r.taxPercent)
            return Refused(OutOfRange("Skatten", 0, pay::kMaxTaxPercent, p.value(o.tax)));
    }

    // Only pdf and csv write a file; "-" stands for standard output, and NamesADataFile does not
    // match it.
    if (r.mode == Mode::Pdf || r.mode == Mode::Csv) {
        const QCommandLineOption& option = r.mode == Mode::Pdf ? o.pdf : o.csv;
        r.output = p.value(option);
        if (r.output.isEmpty())
            return Refused(
                QStringLiteral("Ange ett filnamn efter %1.").arg(Dashed(option.names().first())));
        // Refuses an output path whose name, or whose link target's name, looks like a person's
        // data file.
        if (NamesADataFile(r.output))
            return Refused(QStringLiteral("Skriver inte till %1: det är namnet på en datafil.")
                               .arg(Shown(r.output)));
    }
    // Without --data-dir, dataFolder stays unset and the default data folder is used.
    if (p.isSet(o.dataDir))
        r.dataFolder = p.value(o.dataDir);
    return {r, {}};
}

QString HelpText() {
    // Builds its own Options, so the help text lists exactly the options that parsing accepts.
    return Options().parser.helpText();
}

// Flags come first and value options after, each entry with all of that option's names, so the
// shell gets the same 18 options.
std::vector<OptionForShell> OptionsForShell() {
    const Options o;
    const auto value = [&o](const QCommandLineOption* option) {
        // An option with no value name takes no value, which covers every flag.
        if (option->valueName().isEmpty())
            return ValueKind::None;
        if (option == &o.pdf || option == &o.csv || option == &o.importFile || option == &o.payslip)
            return ValueKind::File;
        if (option == &o.dataDir)
            return ValueKind::Folder;
        if (option == &o.person)
            return ValueKind::Person;
        if (option == &o.month)
            return ValueKind::Month;
        // Year, tax, resplit and restore end here: their values are typed text with nothing to
        // complete.
        return ValueKind::Typed;
    };
    std::vector<OptionForShell> options;
    for (const QCommandLineOption* option : o.FlagOptions())
        options.push_back({option->names(), value(option)});
    for (const QCommandLineOption* option : o.ValueOptions())
        options.push_back({option->names(), value(option)});
    return options;
}

// Works on raw argv, so it can run before any Qt application exists. It returns true as soon as
// any argument names one of this file's options.
bool AsksForCommandLine(int argc, char* argv[]) {
    const Options options;
    QStringList names;
    for (const QCommandLineOption* option : options.ValueOptions())
        names += option->names();
    for (const QCommandLineOption* option : options.FlagOptions())
        names += option->names();
    // Takes the name after one or two leading dashes, up to any '='. "--person=3" gives "person"
    // and true; "-style" gives "style", which is not a name here; "schema.ics" has no dash at all.
    static const QRegularExpression dashed(QStringLiteral("^--?([^=]+)"));
    for (int i = 1; i < argc; ++i) {
        const QRegularExpressionMatch match = dashed.match(QString::fromLocal8Bit(argv[i]));
        if (match.hasMatch() && names.contains(match.captured(1)))
            return true;
    }
    return false;
}

QString WithHelpHint(const QString& sentence) {
    // Every refusal that suggests help ends this way, which is why ParseError drops Qt's full stop
    // first.
    return sentence + QStringLiteral("; se skiftora --help.");
}

QString UnknownWindowArgument(const QString& argument) {
    // The same sentence shape that ParseError uses for unknown options, here for positional
    // arguments.
    return WithHelpHint(QStringLiteral("Okänt argument: %1").arg(argument));
}

} // namespace cli
