#include "app/versionsaction.h"

#include "app/editcommands.h"
#include "app/persondocument.h"
#include "app/userdialogs.h"
#include "store/datafile.h"
#include "store/personbook.h"
#include "store/versions.h"

#include <QByteArray>
#include <QProgressDialog>

#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace app {

namespace {

template <typename T> const char* BytesOf(const T& part) {
    return reinterpret_cast<const char*>(&part);
}

// The patches that turn `now` into `then`: one per day entry that differs, of the month
// given or of every month, and for the whole file also the rates, texts and gaps. Year and
// Month stay: they are the month on view, not data.
std::vector<app::RecordPatch> RestorePatches(const store::PersonRecord& now,
                                             const store::PersonRecord& then,
                                             const std::optional<store::SheetMonth>& month,
                                             int firstYear, int era) {
    std::vector<app::RecordPatch> patches;
    const char* before = BytesOf(now);
    const char* after = BytesOf(then);
    const auto add = [&](std::size_t from, std::size_t to) {
        if (std::memcmp(before + from, after + from, to - from) == 0)
            return;
        const auto size = static_cast<qsizetype>(to - from);
        patches.push_back(
            {era, from, QByteArray(before + from, size), QByteArray(after + from, size)});
    };
    const auto addMonth = [&](int y, int m) {
        for (const store::DayRecord& day : now.Days[y][m]) {
            const auto at = static_cast<std::size_t>(BytesOf(day) - before);
            add(at, at + sizeof day);
        }
    };
    if (month) {
        addMonth(month->year - firstYear, month->month - 1);
        return patches;
    }
    add(store::kSettingsFirst, store::kSettingsEnd);
    for (int y = 0; y < store::kYearCount; ++y)
        for (int m = 0; m < store::kMonthCount; ++m)
            addMonth(y, m);
    add(offsetof(store::PersonRecord, Gap503268), store::kPersonDataSize);
    return patches;
}

} // namespace

VersionsAction::VersionsAction(PersonDocument& document, UserDialogs& dialogs, QWidget& window,
                               NoTextWaits noTextWaits, ShowMonth showMonth)
    : document_(document), dialogs_(dialogs), window_(window), noTextWaits_(std::move(noTextWaits)),
      showMonth_(std::move(showMonth)), questions_(std::make_unique<VersionQuestions>()) {}

VersionsAction::~VersionsAction() = default;

void VersionsAction::SetQuestions(std::unique_ptr<VersionQuestions> questions) {
    questions_ = std::move(questions);
}

QString VersionsAction::Run() {
    // Compared with the record, which holds every edit; a refused text is mended first.
    if (!noTextWaits_())
        return {};
    store::PersonBook& book = document_.Book();
    const QString folder = book.DataFolder();
    if (folder.isEmpty()) {
        dialogs_.ShowProblem(&window_, book.NoFolderReason());
        return {};
    }
    const QString dataFile = book.CurrentFileName();
    // The list comes from the versions' log; rebuilding it (after versions were copied in by
    // hand, say) unpacks each new version once, which may take a while.
    QProgressDialog progress(QStringLiteral("Läser versionerna …"), QString(), 0, 0, &window_);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    const std::vector<app::VersionRow> rows =
        app::VersionRowsOf(folder, dataFile, document_.Record(), [&](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
        });
    progress.reset();
    const std::optional<app::VersionChoice> choice =
        questions_->Ask(&window_, rows, store::VersionFolder(folder));
    if (!choice || choice->row >= rows.size() || !rows[choice->row].restorable)
        return {};
    const app::VersionRow& row = rows[choice->row];
    QString problem;
    const std::unique_ptr<store::PersonRecord> then = app::ReadVersionRecord(row.version, problem);
    if (!then) {
        dialogs_.ShowProblem(&window_,
                             QStringLiteral("Versionen från %1 kunde inte återställas: %2.")
                                 .arg(app::SavedAtText(row.version), problem));
        return {};
    }
    const int firstYear = store::FirstYearOfDataFile(dataFile);
    std::vector<app::RecordPatch> patches =
        RestorePatches(document_.Record(), *then, choice->month, firstYear, book.CurrentEra());
    const QString from = app::SavedAtText(row.version);
    if (patches.empty()) {
        dialogs_.ShowProblem(&window_, QStringLiteral("Inget att återställa: det som visas är "
                                                      "redan som i versionen från %1.")
                                           .arg(from));
        return {};
    }
    const QString restored = app::RestoredText(row, choice->month, *then);
    if (choice->month) {
        // The month is shown before it changes, so the restore is seen where it happens.
        showMonth_(choice->month->year, choice->month->month);
        document_.Push(QStringLiteral("återställ %1-%2 från versionen %3")
                           .arg(choice->month->year)
                           .arg(choice->month->month, 2, 10, QLatin1Char('0'))
                           .arg(from),
                       0, std::move(patches));
    } else {
        document_.Push(QStringLiteral("återställ allt från versionen %1").arg(from), 0,
                       std::move(patches));
    }
    return restored;
}

} // namespace app
