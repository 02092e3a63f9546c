#pragma once
// A person's own pay rules, kept in a small text file beside the data file: pel_vik3.ini
// beside pel_vik3.dat. The data file is never touched by it, so the earlier Windows version
// keeps reading pel_vikN.dat as before; without the settings file the built-in rules hold.
//
// The format (version 1), UTF-8, one "name = value" a line; blank lines and lines starting
// with "#" are comments:
//
//   format = 1
//   öt enkel = 200,50                      kronor per hour, "," or "." as the point
//   öt kval = 250
//   kväll från = 18:00                     clock times 00:00..24:00 (rules::NamedLimits)
//   natt från = 22:00
//   måndag morgon till = 07:00
//   afton (dagtyp 5) från = 18:00
//   storhelgsafton (dagtyp 8) från = 18:00
//   dagen efter storhelg (dagtyp 10) till = 07:00
//   semesterlön = 12,39536                 percent, at most five decimals
//
// "format" comes first; every other name once, in any order. A file that breaks any of this,
// is larger than kMostRulesFileBytes or carries another format number is not used: the
// built-in rules hold, a sentence names the file and the line, and the file is not replaced
// unless the user confirms it.

#include "rules/payrules.h"
#include "settings/sidefile.h"
#include "store/datafile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace settings {

// "pel_vik3.ini" for person 3; the person must lie in 0..9.
QString RulesFileName(int person);

// Far more than any rules file the program writes (under 400 bytes).
inline constexpr qint64 kMostRulesFileBytes = 64 * 1024;

struct ParsedRules {
    std::optional<rules::PayRules> rules; // nullopt when the text is not a usable rules file
    int line = 0;                         // the line the problem is on (1-based), 0 for none
    QString problem;                      // Swedish clause, empty when the text is usable
};

// The values as the file and the "regler" window write them. A clock limit "HH:MM" (":SS"
// allowed) within 00:00..24:00; holiday pay in percent with "," or "." and at most five
// decimals, 0..100 (exactly, in hundred-thousandths).
std::optional<std::int32_t> ReadLimitText(const QString& text);
QString LimitText(std::int32_t seconds);
std::optional<std::int32_t> ReadHolidayPayText(const QString& text);
QString HolidayPayText(std::int32_t units);

// Reads the text of a rules file.
ParsedRules ParseRulesText(const QByteArray& text);

// The text the program writes: reads back to exactly `rules`.
QByteArray RulesText(const rules::PayRules& rules);

enum class RulesStatus {
    BuiltIn, // no settings file: the built-in rules
    Loaded,  // the file's rules
    Damaged, // a file that cannot be used: the built-in rules, and a save needs confirmation
};

struct RulesLoad {
    RulesStatus status = RulesStatus::BuiltIn;
    rules::PayRules rules;
    QString message; // Damaged: the sentence for the user, naming the file and the line
    QString problem; // Damaged: its first part, "Regelfilen F, rad N: ...", for other endings
};

// The settings file of the person on view and what is known of it, as the DataStore is for
// the data file.
class RulesFile {
public:
    // Reads DataFolder + RulesFileName(person). An empty folder (no data folder) gives the
    // built-in rules. Never writes.
    RulesLoad Load(const QString& folder, int person);

    // Writes `rules` all or nothing with mode 0600. Refused, with the question to confirm,
    // when the file could not be used at load or has changed since it was read or written,
    // unless `overwrite` is Confirmed.
    store::SaveResult Save(const rules::PayRules& rules,
                           store::Overwrite overwrite = store::Overwrite::OnlyIfSafe);

    // The rules as the file holds them since the last load or save (built-in for no file or
    // a damaged one): a save is needed only when the person's rules differ from these.
    const rules::PayRules& Stored() const { return stored_; }
    const QString& Path() const { return file_.Path(); }

private:
    SideFile file_;
    rules::PayRules stored_;
};

} // namespace settings
