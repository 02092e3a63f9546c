#include "cli/commandline.h"
#include "platform/exitcode.h"

#include "cli/checkcommand.h"
#include "cli/csvexport.h"
#include "cli/importcommand.h"
#include "cli/options.h"
#include "cli/resplitcommand.h"
#include "cli/versionscommand.h"
#include "pay/summary.h"
#include "pay/yearsummary.h"
#include "platform/appinfo.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/outputfile.h"
#include "platform/qttranslation.h"
#include "platform/quotedtext.h"
#include "report/pdffile.h"
#include "report/report.h"
#include "report/yearpage.h"
#include "rules/damage.h"
#include "settings/payslipfile.h"
#include "settings/rulesfile.h"
#include "store/datafile.h"
#include "store/defaults.h"
#include "store/personbook.h"
#include "store/persondata.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <new>
#include <optional>
#include <vector>

namespace cli {

namespace {

using platform::Shown;

int Fail(QString sentence) {
    if (!sentence.endsWith(QLatin1Char('.')))
        sentence += QLatin1Char('.');
    std::fputs((sentence + QLatin1Char('\n')).toUtf8().constData(), stderr);
    return platform::kCommandLineFailure;
}

int WriteToStandardOutput(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const auto size = static_cast<std::size_t>(bytes.size());
    // ferror: a line printed before this text may have failed already.
    if (std::fwrite(bytes.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0 ||
        std::ferror(stdout) != 0)
        return Fail(QStringLiteral("Kunde inte skriva till standard ut."));
    return 0;
}

// All or nothing: a failure leaves no partial file, and an existing file as it was. "-" is
// standard output.
int WriteFile(const QString& path, const QByteArray& bytes) {
    if (path == QLatin1String(report::kStandardOutputName)) {
        const auto size = static_cast<std::size_t>(bytes.size());
        if (std::fwrite(bytes.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0)
            return Fail(QStringLiteral("Kunde inte skriva till standard ut."));
        return 0;
    }
    const QString problem = platform::WriteOutputFile(path, bytes);
    return problem.isEmpty() ? 0 : Fail(problem);
}

// The tax asked for, else the person's stored one as the window's spin shows it.
int TaxPercent(const store::PersonRecord& record, const Request& request) {
    return request.taxPercent.value_or(pay::ShownTaxPercent(record.TaxPercent));
}

// The eleven lines in the order scripts have always read them, then the overtime's.
int PrintSummary(const store::PersonRecord& record, const Request& request,
                 const rules::PayRules& payRules) {
    const int tax = TaxPercent(record, request);
    // The parser admits only months the record holds, so there always is a summary.
    const pay::MonthSummary summary =
        pay::ComputeSummary(record, request.year, request.month, request.holidayPay, tax, payRules)
            .value();
    QString lines;
    const auto add = [&](const auto& labels, const auto& texts) {
        for (std::size_t i = 0; i < labels.size(); ++i)
            lines += labels[i] + QLatin1Char('\t') + texts[i] + QLatin1Char('\n');
    };
    add(pay::SummaryLabels(summary.taxPercent), pay::SummaryTexts(summary));
    add(pay::OvertimeLabels(), pay::OvertimeTexts(summary));
    return WriteToStandardOutput(lines);
}

// The month against its payslip; exit 0 when it agrees, kPayslipDiffers when not.
pay::MonthCheck CheckedMonth(const store::PersonRecord& record, const Request& request, int month,
                             const rules::PayRules& payRules, const pay::Payslips& payslips) {
    const pay::MonthSummary summary =
        pay::ComputeSummary(record, request.year, month, request.holidayPay,
                            TaxPercent(record, request), payRules)
            .value(); // the parser admits only months the record holds
    const auto paid = payslips.find({request.year, month});
    return pay::CheckMonth(request.year, month, summary,
                           paid == payslips.end() ? nullptr : &paid->second);
}

int PrintCheck(const CheckOutput& output) {
    const int written = WriteToStandardOutput(output.lines);
    return written != 0 ? written : output.agrees ? 0 : kPayslipDiffers;
}

// Damage the scan of the stored values does not know of stops the month before any output.
QString UncountableMonth(int year, int month, const QString& file) {
    return QStringLiteral("Månad %1-%2 i datafilen %3 går inte att räkna ut, eftersom filen är "
                          "skadad; öppna månaden i fönstret och kontrollera dagarna")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(Shown(file));
}

// The year: its table of month summaries, every day of it as CSV (the months' CSVs under one
// header), or its overview page (with the column "skillnad" when `payslips` could be read). A
// damaged day in any month stops it before any output.
int RunOnYear(const store::PersonRecord& record, const Request& request, const QString& file,
              const rules::PayRules& payRules, const std::optional<pay::Payslips>& payslips) {
    for (int month = 1; month <= store::kMonthCount; ++month) {
        const std::vector<rules::DamagedValue> damaged =
            rules::MonthDamage(record, request.year, month);
        if (!damaged.empty())
            return Fail(rules::DamageSentence(file, request.year, month, damaged));
    }
    try {
        if (request.mode == Mode::Check) {
            std::vector<pay::MonthCheck> months;
            for (int month = 1; month <= store::kMonthCount; ++month) {
                try {
                    months.push_back(
                        CheckedMonth(record, request, month, payRules, payslips.value()));
                } catch (const platform::FrameworkError& e) {
                    throw pay::MonthSummaryError(month, e);
                }
            }
            return PrintCheck(YearCheckLines(pay::CheckYear(std::move(months))));
        }
        if (request.mode == Mode::Csv) {
            QByteArray csv;
            for (int month = 1; month <= store::kMonthCount; ++month) {
                try {
                    const QByteArray days = MonthCsv(record, request.year, month);
                    csv += month == 1 ? days : days.mid(days.indexOf('\n') + 1);
                } catch (const platform::FrameworkError& e) {
                    throw pay::MonthSummaryError(month, e);
                }
            }
            return WriteFile(request.output, csv);
        }
        const pay::YearSummary year =
            pay::ComputeYearSummary(record, request.year, request.holidayPay,
                                    TaxPercent(record, request), payRules)
                .value(); // the parser admits only the record's years
        if (request.mode == Mode::Summary)
            return WriteToStandardOutput(pay::YearSummaryTable(year));
        QString error;
        const std::optional<pay::YearCheck> check =
            payslips ? std::optional(pay::CheckYear(year, *payslips)) : std::nullopt;
        return report::WriteYearPdf(request.output, year, report::PersonHeading(record), &error,
                                    check ? &*check : nullptr)
                   ? 0
                   : Fail(error);
    } catch (const pay::MonthSummaryError& e) {
        return Fail(UncountableMonth(request.year, e.Month(), file));
    }
}

int RunOnMonth(const Request& request) {
    // Only reads: no fingerprint for a later save, and no save.
    store::PersonBook store(store::StoreUse::ReadOnly);
    if (request.dataFolder) {
        if (const QString why = platform::WhyNoFolder(*request.dataFolder); !why.isEmpty())
            return Fail(QStringLiteral("Datamappen %1 %2.").arg(Shown(*request.dataFolder), why));
        store.SetDataFolder(*request.dataFolder);
    } else {
        store.LocateDataFolder();
    }

    const store::LoadResult loaded = store.LoadPersonForYear(request.person, request.year);
    // Only the file of the year asked for can stop its figures: a damaged file of other
    // years does not. A year whose file does not exist yet holds no day, and the person's
    // rates and texts, so then the person's other files answer.
    const int era = store::EraOf(request.year);
    const store::LoadResult& held =
        store.LoadOf(era).status == store::LoadStatus::NoFile ? loaded : store.LoadOf(era);
    switch (held.status) {
    case store::LoadStatus::Loaded:
        break;
    case store::LoadStatus::NoFile:
        return Fail(QStringLiteral("Person %1 har ingen datafil: %2 finns inte.")
                        .arg(request.person)
                        .arg(Shown(store.DataFolder() + store::DataFileName(request.person))));
    case store::LoadStatus::NoFolder:
    case store::LoadStatus::Unreadable:
        return Fail(store::LoadProblem(held));
    case store::LoadStatus::WrongSize:
        // Figures from a cut or padded record could look right and be wrong.
        return Fail(store::LoadProblem(held) +
                    QStringLiteral("; öppna personen i fönstret och spara för att rätta filen"));
    }

    // The record of the year's span.
    store::PersonRecord* const record = &store.Era(era);
    const QString file = store.FilePath(era);

    // A settings file that cannot be used never stops the figures: the built-in rules hold,
    // and the sentence says so.
    settings::RulesFile rulesFile;
    const settings::RulesLoad payRules = rulesFile.Load(store.DataFolder(), request.person);
    if (!payRules.message.isEmpty())
        std::fputs((payRules.message + QLatin1Char('\n')).toUtf8().constData(), stderr);

    // A payslip file that cannot be used stops the check: without it there is nothing to
    // compare, and "inte inlagd" would hide that the file is damaged. The year's page goes
    // without its column "skillnad" then, and the sentence says why.
    std::optional<pay::Payslips> payslips;
    const bool yearPage = request.mode == Mode::Pdf && request.month == 0;
    if (request.mode == Mode::Check || yearPage) {
        settings::PayslipFile payslipFile;
        const settings::PayslipLoad load = payslipFile.Load(store.DataFolder(), request.person);
        if (load.status != settings::PayslipStatus::Damaged)
            payslips = load.payslips;
        else if (!yearPage)
            return Fail(load.message);
        else
            std::fputs((load.message + QLatin1Char('\n')).toUtf8().constData(), stderr);
    }

    // The month asked for goes by argument to everything below; the record's own month on
    // view plays no part, and the file is never written.
    if (request.month == 0)
        return RunOnYear(*record, request, file, payRules.rules, payslips);
    const std::vector<rules::DamagedValue> damaged =
        rules::MonthDamage(*record, request.year, request.month);
    if (!damaged.empty())
        return Fail(rules::DamageSentence(file, request.year, request.month, damaged));
    try {
        switch (request.mode) {
        case Mode::Summary:
            return PrintSummary(*record, request, payRules.rules);
        case Mode::Check:
            return PrintCheck(MonthCheckLines(
                CheckedMonth(*record, request, request.month, payRules.rules, payslips.value())));
        case Mode::Csv:
            return WriteFile(request.output, MonthCsv(*record, request.year, request.month));
        case Mode::Pdf: {
            QString error;
            return report::WriteReportPdf(request.output, *record, request.year, request.month,
                                          &error)
                       ? 0
                       : Fail(error);
        }
        case Mode::Help:
        case Mode::Version:
        case Mode::Import:
        case Mode::Resplit:
        case Mode::Versions:
        case Mode::Payslip:
            break;
        }
    } catch (const platform::FrameworkError&) {
        return Fail(UncountableMonth(request.year, request.month, file));
    }
    return 0;
}

int Run(const Request& request) {
    switch (request.mode) {
    case Mode::Help: {
        platform::QtSwedish swedish; // the help's headings ("Användning:", "Flaggor:") from Qt
        swedish.Install();
        return WriteToStandardOutput(HelpText());
    }
    case Mode::Version:
        return WriteToStandardOutput(QStringLiteral("%1 %2 (%3)\n")
                                         .arg(QString::fromUtf8(platform::kProgramTitle),
                                              QString::fromUtf8(platform::kVersion),
                                              QString::fromUtf8(platform::kVersionDate)));
    case Mode::Import:
    case Mode::Resplit: {
        const auto print = [](const QString& line) {
            const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
            std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        };
        const ImportOutcome outcome = request.mode == Mode::Import
                                          ? RunImport(request.import, print)
                                          : RunResplit(request.resplit);
        return outcome.failure ? Fail(*outcome.failure) : WriteToStandardOutput(outcome.lines);
    }
    case Mode::Versions: {
        const VersionsOutcome outcome = RunVersions(request.versions);
        if (!outcome.failure)
            return WriteToStandardOutput(outcome.lines);
        if (!outcome.lines.isEmpty())
            WriteToStandardOutput(outcome.lines);
        return Fail(*outcome.failure);
    }
    case Mode::Payslip: {
        const PayslipOutcome outcome = RunPayslip(request.payslip);
        return outcome.failure ? Fail(*outcome.failure) : WriteToStandardOutput(outcome.lines);
    }
    case Mode::Summary:
    case Mode::Check:
    case Mode::Pdf:
    case Mode::Csv:
        break;
    }
    return RunOnMonth(request);
}

QtMessageHandler toolkitHandler = nullptr;

// The toolkit's own notes (a missing XDG_RUNTIME_DIR, say) would break the rule of nothing
// on standard error but the one sentence; its critical and fatal messages still come through.
void QuietToolkitHandler(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && toolkitHandler != nullptr)
        toolkitHandler(type, context, message);
}

int RunCommandLineUnguarded(int argc, char* argv[]) {
    toolkitHandler = qInstallMessageHandler(QuietToolkitHandler);
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // A name whose bytes are no text in the system's encoding would come back as another
        // name (with U+FFFD in it), and a file would be written or read under that one.
        const QByteArray bytes(argv[i]);
        arguments << QFile::decodeName(bytes);
        if (i > 0 && QFile::encodeName(arguments.last()) != bytes)
            return Fail(QStringLiteral("Argumentet ”%1” innehåller byte som inte är text i "
                                       "systemets teckenkodning (UTF-8), så ingen fil med det "
                                       "namnet kan anges; byt namn på filen eller mappen")
                            .arg(platform::QuotedText(arguments.last())));
    }
    const Parsed parsed = Parse(arguments);
    if (!parsed.request)
        return Fail(parsed.error);

    // The application object gets the program's name only: every argument was ours, and a
    // file name such as "-reverse" must not reach the toolkit's own options.
    int applicationArgc = 1;
    if (parsed.request->mode == Mode::Pdf) {
        // A PDF needs fonts, hence a GUI application, but never a screen: offscreen whatever
        // the desktop's setting, so the same command works from cron and over ssh.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const QGuiApplication application(applicationArgc, argv);
        return Run(*parsed.request);
    }
    const QCoreApplication application(applicationArgc, argv);
    return Run(*parsed.request);
}

} // namespace

int RunCommandLine(int argc, char* argv[]) {
    // Whatever goes wrong ends in one sentence and exit code 2, never in an abort: the
    // outputs are written all or nothing, so nothing half-written is left behind.
    try {
        return RunCommandLineUnguarded(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail(QStringLiteral("Minnet räckte inte till; ingenting skrevs"));
    } catch (...) {
        return Fail(QStringLiteral("Ett oväntat fel stoppade programmet; ingenting skrevs. "
                                   "Försök igen, och rapportera felet om det kommer tillbaka"));
    }
}

} // namespace cli
