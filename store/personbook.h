#pragma once
// A person's whole time sheet, 2018 to 2099, as a book of eras: each era is one record of
// the data file's layout holding 13 years, in a file of its own beside the others.
//
//   pel_vik3.dat       2018..2030   the earlier Windows version's file, unchanged
//   pel_vik3-2031.dat  2031..2043
//   pel_vik3-2044.dat  2044..2056   and so on, to 2099
//
// An era file exists only once a day of its span (or a rate or text edited while it was on
// view) has been saved; until then the era lives in memory, with the rates, texts and tax of
// the newest era that exists. The rates and texts of the newest era are the person's.
//
// A save writes every era that changed, each all or nothing through its own DataStore. What
// would stop one of them (a file changed on disk, one that could not be read) is asked before
// any is written; when a write still fails after another era was written, the sentence names
// the years that were saved and those that were not, and no file on disk is left half
// written.

#include "store/datafile.h"
#include "store/persondata.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace store {

// The month a data file names for the view, as stored.
struct StatedMonth {
    int era = 0;
    std::uint32_t year = 0;
    std::uint32_t month = 0;
};

class PersonBook {
public:
    explicit PersonBook(StoreUse use = StoreUse::Edit);

    // As DataStore's: the same folder for every era.
    void InitDataFolder();
    void LocateDataFolder();
    void SetDataFolder(const QString& folder);
    QString NoFolderReason() const;
    const QString& DataFolder() const { return stores_[0]->DataFolder(); }

    // Which era files a load reads at once. A person who has saved for decades has a file
    // per 13 years, and a start needs only the month on view and the person's rates.
    enum class Reading {
        All,    // every era file, for a command that changes the person's days in one go
        Needed, // the file of the month on view and the newest file (its rates are the
                // person's); every other era file is read when first asked for (Era, Day,
                // LoadOf, ShowMonth) and what went wrong then waits in TakeLateProblems
    };

    // Reads the era files of the person that `reading` asks for (the eras without a file are
    // forgotten). The result is the first era's read that found a problem, or else the first
    // era's ("pel_vikN.dat") when it was read and exists, or else the first era file's read,
    // Loaded when any era file was read. The month on view is the one the most recently
    // written era file that could be read holds in its own span, else the first era's Year
    // and Month as they are. Throws platform::RangeError for a person outside 0..9 before
    // anything changes.
    LoadResult LoadPerson(int person, Reading reading = Reading::Needed);
    // For a reader of one year's figures: reads the file of `year`'s era, or, when that era
    // has none, the newest era file (the person's rates and texts). The month on view is
    // left as that file names it.
    LoadResult LoadPersonForYear(int person, int year);
    // What the load found for the file of `era` alone (NoFile for one without a file); an
    // era file not read yet is read now.
    const LoadResult& LoadOf(int era) const;
    // The loads of era files read after LoadPerson that found a problem (a damaged file of
    // a month shown later), each given once, in the order they were read.
    std::vector<LoadResult> TakeLateProblems();

    // Writes every changed era (see the file comment), and the era on view when it has a file
    // or is the first, so "spara" always writes the month on view. A new era is written only
    // when more than its Year and Month differ from how it began.
    // Each era's file replaced is kept as a version (store/versions.h) unless `versioning`
    // says Skip.
    SaveResult SavePerson(Overwrite overwrite = Overwrite::OnlyIfSafe,
                          Versioning versioning = Versioning::Keep);
    // Writes the changed eras only.
    SaveResult SaveChanged(Overwrite overwrite = Overwrite::OnlyIfSafe,
                           Versioning versioning = Versioning::Keep);

    // The record of `era` (0..kEraCount - 1), read from its file when not read yet, made in
    // memory when no file holds it. The const one reads a file not read yet; an era without
    // a file that is not in memory is a RangeError.
    PersonRecord& Era(int era);
    const PersonRecord& Era(int era) const;
    // Whether the era is in memory or has a file still to be read.
    bool HasEra(int era) const {
        return eras_[static_cast<std::size_t>(era)] != nullptr ||
               unread_[static_cast<std::size_t>(era)];
    }
    // Whether the era's file has been read (or the era made in memory).
    bool IsRead(int era) const {
        return eras_[static_cast<std::size_t>(era)] != nullptr &&
               !unread_[static_cast<std::size_t>(era)];
    }
    // The record holding `year` (kFirstYear..kLastYear).
    PersonRecord& RecordOf(int year) { return Era(EraOf(year)); }
    DayRecord& Day(int year, int month, int day);
    const DayRecord& Day(int year, int month, int day) const;

    // The month on view: its era's record holds it in Year and Month, and the window reads
    // and writes that record (Current()). Switching to another era makes it the current one.
    void ShowMonth(int year, int month);
    PersonRecord& Current() { return *eras_[static_cast<std::size_t>(current_)]; }
    // The year and month on view as numbers (the record's Year and Month, which
    // HasMonthInRange(Current()) checks before they are used as a month).
    int ViewYear() const;
    int ViewMonth() const;
    int CurrentEra() const { return current_; }

    // The era whose record `address` lies in, or -1.
    int EraHolding(const void* address) const;

    // The eras a save would write now.
    std::array<bool, kEraCount> ChangedEras() const;
    // Whether any era differs from its file as last read or written (the month on view aside).
    bool HasChanges() const;

    int Person() const { return person_; }
    // The file that decides the month on view and the Year and Month it names, for a window
    // whose record on view names no month (HasMonthInRange): that file names a month outside
    // its own years. The first file when no file was read.
    const StatedMonth& StrayMonth() const { return strayMonth_; }
    // Whether the era was read from its file or written to it, or has a file still to be read.
    bool OnDisk(int era) const {
        return onDisk_[static_cast<std::size_t>(era)] || unread_[static_cast<std::size_t>(era)];
    }
    // The data folder + the era's file name.
    QString FilePath(int era) const;
    // The file of the era on view: "pel_vik3-2031.dat".
    QString CurrentFileName() const;
    void SetSaveFilter(int era, DeviceFilter filter);
    // The store of the era on view.
    DataStore& CurrentStore() { return *stores_[static_cast<std::size_t>(current_)]; }

private:
    void Forget();
    void KeepInSpan(int era);
    // A zeroed record of `era` and its store in the same folders, nothing read yet.
    void MakeEra(int era);
    SaveResult Save(Overwrite overwrite, Versioning versioning, bool withCurrent);
    std::size_t EraHash(int era) const;
    // Reads the file of `era`, or sets up the era without one, as a load does.
    LoadResult ReadEra(int era);
    // Reads an era whose file was left for later, keeping what went wrong for the caller.
    void ReadLate(int era);
    void ReadFileLeftForLater(int era) const;
    bool HasFileOf(int era) const;
    // Forgets the person before and tells which era files `person` has.
    std::array<bool, kEraCount> StartLoad(int person);
    // Picks the month on view among the files read, and the result of the load.
    LoadResult Settle(const std::array<LoadResult, kEraCount>& results);

    StoreUse use_;
    int person_ = 0;
    int current_ = 0;
    std::array<std::unique_ptr<PersonRecord>, kEraCount> eras_;
    std::array<std::unique_ptr<DataStore>, kEraCount> stores_;
    std::vector<std::unique_ptr<PersonRecord>> retired_;
    std::array<std::size_t, kEraCount> savedHash_{}; // as last read or written
    std::array<bool, kEraCount> onDisk_{};           // read from, or written to, a file
    std::pair<std::uint32_t, std::uint32_t> firstFileMonth_{};
    StatedMonth strayMonth_{};
    std::array<LoadResult, kEraCount> loads_{};
    std::array<bool, kEraCount> unread_{}; // has a file, not read yet
    std::vector<LoadResult> lateProblems_;
};

// The years of an era as a sentence names them: "2031–2043".
QString EraYears(int era);

} // namespace store
