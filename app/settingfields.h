#pragma once
// The setting edits beside the grid (the five rates, the three personal texts): shown from
// the record, and every change the user types goes to the record at once as an undoable
// step, when it can be read. A rate reads "," or "." as its decimal point; a text that is no
// amount is marked at once and the rate keeps the value it had before that typing; it is
// never replaced behind the user's back, and Problem() names the field until it is mended.

#include "app/editcommands.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace Ui {
class MainWindow;
}

namespace app {

// Marks an edit whose text could not be stored (and clears the mark).
void MarkRefused(QLineEdit& edit, bool refused);

class SettingFields : public QObject {
public:
    // `typedInto`: the edit the change was typed into, which keeps its text as typed.
    using Push = std::function<void(const QString& undoText, int mergeKey, RecordPatch patch,
                                    const QWidget* typedInto)>;

    // The edits show and change the record on view of `book`, which outlives them.
    SettingFields(Ui::MainWindow& ui, store::PersonBook& book, Push push);

    // Every edit from the record, except the one the user is typing into and, while the user
    // types, those holding a refused text.
    void Show(const store::PersonRecord& record, const QWidget* typing = nullptr);
    // The sentence about the first edit whose text is not in the record; empty when none.
    QString Problem() const;

private:
    void RateEdited(std::size_t index, const QString& text);
    void TextEdited(std::size_t index, const QString& text);

    Ui::MainWindow& ui_;
    store::PersonBook& book_;
    Push push_;
    std::array<QString, 5> rateProblems_;
    // Each rate as it was before the typing now under way: a refused text puts it back.
    std::array<std::optional<store::Extended80>, 5> entryRates_;
};

} // namespace app
