#pragma once
// Undoable changes of the person record. Every change the user makes in the window (a typed
// cell, a pasted range, an imported schedule, a rate, a name, the tax) is one of these on
// the window's QUndoStack, so the record is the only copy of what was typed and undo and
// redo restore it byte for byte.
//
// A command holds byte patches of the record: where, the bytes before and the bytes after.
// Keystrokes into one field while it is being edited share a merge key and become one step;
// a step whose bytes end as they began (typing and then Escape) leaves the stack.

#include "app/dayentrychange.h"
#include "store/persondata.h"

#include <QByteArray>
#include <QUndoCommand>

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

namespace app {

struct RecordPatch {
    std::size_t offset = 0; // from the start of the record
    QByteArray before;
    QByteArray after;
};

// A patch that sets `field` (a part of store::PersonRecord()) to `value`.
template <typename T> RecordPatch PatchOf(const T& field, const T& value) {
    const auto* base = reinterpret_cast<const char*>(&store::PersonRecord());
    const auto* at = reinterpret_cast<const char*>(&field);
    RecordPatch patch;
    patch.offset = static_cast<std::size_t>(at - base);
    patch.before = QByteArray(at, sizeof(T));
    patch.after = QByteArray(reinterpret_cast<const char*>(&value), sizeof(T));
    return patch;
}

// The day (year, month, day) a patch offset lies in, when it lies in a day entry.
struct DayAt {
    int year = 0, month = 0, day = 0;
};
std::optional<DayAt> DayOfOffset(std::size_t offset);

class RecordEditCommand : public QUndoCommand {
public:
    // Called after each redo and undo with the patches just written.
    using Applied = std::function<void(const std::vector<RecordPatch>&, bool undone)>;

    // `mergeKey` 0: never merged.
    RecordEditCommand(const QString& text, int mergeKey, std::vector<RecordPatch> patches,
                      Applied applied);

    void redo() override;
    void undo() override;
    int id() const override { return mergeKey_ == 0 ? -1 : 1; }
    bool mergeWith(const QUndoCommand* other) override;

    int MergeKey() const { return mergeKey_; }
    const std::vector<RecordPatch>& Patches() const { return patches_; }

private:
    int mergeKey_;
    std::vector<RecordPatch> patches_;
    Applied applied_;
};

// The patches that write whole day entries.
std::vector<RecordPatch> DayEntryPatches(const std::vector<DayEntryChange>& changes);

} // namespace app
