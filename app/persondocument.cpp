#include "app/persondocument.h"

#include "platform/datetime.h"

#include <QDir>

#include <cstdint>
#include <utility>

namespace app {

PersonDocument::PersonDocument(QObject* parent) : QObject(parent) {}

PersonDocument::~PersonDocument() {
    // The commands report to this document while they go.
    undo_.clear();
}

void PersonDocument::ShowMonth(int year, int month) {
    if (year >= store::kFirstYear && year <= store::kLastYear) {
        // The book puts the era of the year on view; its record keeps the month its file
        // opens on until a save.
        store::PersonRecord& record = book_.Era(store::EraOf(year));
        const std::uint32_t fileYear = record.Year;
        const std::uint32_t fileMonth = record.Month;
        book_.ShowMonth(year, month);
        record.Year = fileYear;
        record.Month = fileMonth;
    }
    viewYear_ = year;
    viewMonth_ = month;
}

store::DayRecord& PersonDocument::DayOnView(int day) {
    return store::DayEntry(book_.Current(), ViewYear(), ViewMonth(), day);
}

void PersonDocument::Push(const QString& undoText, int mergeKey, std::vector<RecordPatch> patches) {
    undo_.push(new RecordEditCommand(
        book_, undoText, mergeKey, WithLaterEras(book_, std::move(patches)),
        [this](const std::vector<RecordPatch>& applied, bool) { emit recordChanged(applied); }));
}

void PersonDocument::PushDays(const QString& undoText, const std::vector<DayEntryChange>& changes) {
    if (!changes.empty())
        Push(undoText, 0, DayEntryPatches(book_, changes));
}

void PersonDocument::SetCompanion(Companion companion) {
    companion_ = std::move(companion);
}

bool PersonDocument::HasChanges() const {
    return book_.HasChanges() || (companion_.hasChanges && companion_.hasChanges());
}

PersonDocument::Opened PersonDocument::Load(int person) {
    Opened opened{book_.LoadPerson(person), {}};
    undo_.clear();
    undo_.setClean();
    viewYear_ = book_.ViewYear();
    viewMonth_ = book_.ViewMonth();
    if (opened.load.status == store::LoadStatus::NoFile) {
        const platform::DateTime now = platform::Now();
        if (now.Year() >= store::kFirstYear && now.Year() <= store::kLastYear)
            ShowMonth(now.Year(), now.Month());
    } else {
        // A damaged Year or Month would leave the window blank and drop what is typed there.
        opened.monthNotice = OpenOnAMonthTheFileHolds();
    }
    return opened;
}

QString PersonDocument::OpenOnAMonthTheFileHolds() {
    if (HasMonthOnView())
        return {};
    const platform::DateTime now = platform::Now();
    // The file that decides the month on view names one outside its own years; the month
    // shown instead is today's, or the last one that file holds when today is in no file.
    // The file named is that one, whichever file the load reports on.
    const bool nowHeld = now.Year() >= store::kFirstYear && now.Year() <= store::kLastYear;
    const store::StatedMonth stray = book_.StrayMonth();
    const QString file = book_.FilePath(stray.era);
    const QString before = QStringLiteral("%1-%2").arg(stray.year).arg(stray.month);
    const int year = nowHeld ? now.Year() : store::EraLastYear(stray.era);
    const int month = nowHeld ? now.Month() : 12;
    ShowMonth(year, month);
    return QStringLiteral("Datafilen %1 anger månaden %2, som inte finns i filen (den rymmer "
                          "åren %3–%4); i stället visas %5-%6. Inget annat i filen ändras.")
        .arg(QDir::toNativeSeparators(file), before)
        .arg(store::EraFirstYear(stray.era))
        .arg(store::EraLastYear(stray.era))
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'));
}

PersonDocument::SaveAttempt PersonDocument::SaveAsking(UserDialogs& dialogs, QWidget* parent) {
    // At most two questions: whether to replace a file that must not be replaced silently,
    // and, on a full disk, whether to save without keeping the old file as a version.
    store::Overwrite overwrite = store::Overwrite::OnlyIfSafe;
    store::Versioning versioning = store::Versioning::Keep;
    // The file opens on the month on view, as the earlier Windows version's file did.
    if (HasMonthOnView()) {
        Record().Year = static_cast<std::uint32_t>(viewYear_);
        Record().Month = static_cast<std::uint32_t>(viewMonth_);
    }
    store::SaveResult result = book_.SavePerson(overwrite, versioning);
    while ((result.NeedsConfirmation() && overwrite == store::Overwrite::OnlyIfSafe) ||
           (result.status == store::SaveStatus::NoRoomForVersion &&
            versioning == store::Versioning::Keep)) {
        if (!dialogs.Confirm(parent, result.message))
            return {false, true, {}};
        if (result.NeedsConfirmation())
            overwrite = store::Overwrite::Confirmed;
        else
            versioning = store::Versioning::Skip;
        result = book_.SavePerson(overwrite, versioning);
    }
    if (!result.Ok())
        return {false, false, result.message};
    undo_.setClean();
    // The companion after the book: the days typed are what matters most.
    if (companion_.saveAsking)
        return companion_.saveAsking();
    return {true, false, {}};
}

bool PersonDocument::SaveTelling(UserDialogs& dialogs, QWidget* parent) {
    const SaveAttempt attempt = SaveAsking(dialogs, parent);
    if (!attempt.saved && !attempt.declined)
        dialogs.ShowProblem(parent, attempt.problem);
    return attempt.saved;
}

bool PersonDocument::MayClose(UserDialogs& dialogs, QWidget* parent) {
    if (!HasChanges())
        return true;
    switch (dialogs.AskSaveChanges(parent)) {
    case UserDialogs::SaveAnswer::Save:
        return SaveTelling(dialogs, parent);
    case UserDialogs::SaveAnswer::Discard:
        return true;
    case UserDialogs::SaveAnswer::Cancel:
        break;
    }
    return false;
}

} // namespace app
