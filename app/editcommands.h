#pragma once
// Undoable changes of the person record. Every change the user makes in the window (a typed
// cell, a pasted range, an imported schedule, a rate, a name, the tax) is one of these on
// the document's QUndoStack (app/persondocument.h), so the record is the only copy of what
// was typed and undo and redo restore it byte for byte.
//
// A command holds byte patches of the person's book: which era (store/personbook.h), where in
// its record, the bytes before and the bytes after. A step made while one year was on view
// still undoes in its own era when another is on view.
// Keystrokes into one field while it is being edited share a merge key and become one step;
// a step whose bytes end as they began (typing and then Escape) leaves the stack.

#include "app/dayentrychange.h"
#include "store/personbook.h"
#include "store/persondata.h"

#include <QByteArray>
#include <QUndoCommand>

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

namespace app {

struct RecordPatch {
    int era = 0;            // the record of the person's book it patches
    std::size_t offset = 0; // from the start of that record
    QByteArray before;
    QByteArray after;
};

// A patch that sets `field` (a part of a record of `book`) to `value`.
template <typename T>
RecordPatch PatchOf(const store::PersonBook& book, const T& field, const T& value) {
    RecordPatch patch;
    patch.era = book.EraHolding(&field);
    const auto* base = reinterpret_cast<const char*>(&book.Era(patch.era));
    const auto* at = reinterpret_cast<const char*>(&field);
    patch.offset = static_cast<std::size_t>(at - base);
    patch.before = QByteArray(at, sizeof(T));
    patch.after = QByteArray(reinterpret_cast<const char*>(&value), sizeof(T));
    return patch;
}

// The day (year, month, day) a patch lies in, when it lies in a day entry.
struct DayAt {
    int year = 0, month = 0, day = 0;
};
std::optional<DayAt> DayOfPatch(const RecordPatch& patch);

// The patches with each one of the person's settings (rates, texts, tax) also made in every
// later era `book` holds: the newest era's settings are the person's.
std::vector<RecordPatch> WithLaterEras(const store::PersonBook& book,
                                       std::vector<RecordPatch> patches);

class RecordEditCommand : public QUndoCommand {
public:
    // Called after each redo and undo with the patches just written.
    using Applied = std::function<void(const std::vector<RecordPatch>&, bool undone)>;

    // `mergeKey` 0: never merged. The patches are written into `book`, which outlives the
    // command (the document owns both).
    RecordEditCommand(store::PersonBook& book, const QString& text, int mergeKey,
                      std::vector<RecordPatch> patches, Applied applied);

    void redo() override;
    void undo() override;
    int id() const override { return mergeKey_ == 0 ? -1 : 1; }
    bool mergeWith(const QUndoCommand* other) override;

    int MergeKey() const { return mergeKey_; }
    const std::vector<RecordPatch>& Patches() const { return patches_; }

private:
    char* BaseOf(const RecordPatch& patch) const;

    store::PersonBook& book_;
    int mergeKey_;
    std::vector<RecordPatch> patches_;
    Applied applied_;
};

// The patches that write whole day entries.
std::vector<RecordPatch> DayEntryPatches(const store::PersonBook& book,
                                         const std::vector<DayEntryChange>& changes);

} // namespace app
