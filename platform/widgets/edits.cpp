#include "platform/widgets/edits.h"

#include "platform/widgets/guard.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace platform {
namespace {

// Characters that mean something in a Qt input mask and so need a backslash when the earlier
// toolkit's mask uses them as plain text.
bool IsQtMaskSpecial(QChar c) {
    return QStringLiteral("AaNnXx90Dd#HhBb<>!{}[]\\;").contains(c);
}

void AppendLiteral(QString& out, QChar c) {
    if (IsQtMaskSpecial(c))
        out += QLatin1Char('\\');
    out += c;
}

} // namespace

QString QtInputMask(const QString& mask) {
    if (mask.isEmpty())
        return {};

    // The mask proper ends at the first ';' that no backslash protects; the field after the
    // second ';' holds the blank character. The keep-literals field has no Qt counterpart:
    // a Qt edit's text always keeps its literals.
    qsizetype end = 0;
    while (end < mask.size() && mask[end] != QLatin1Char(';'))
        end += mask[end] == QLatin1Char('\\') ? 2 : 1;
    end = std::min(end, mask.size());
    QChar blank = QLatin1Char('_');
    if (end < mask.size()) {
        const qsizetype second = mask.indexOf(QLatin1Char(';'), end + 1);
        if (second >= 0 && second + 1 < mask.size())
            blank = mask[second + 1];
    }

    QString out;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
        case '\\':
            if (i + 1 < end)
                AppendLiteral(out, mask[++i]);
            break;
        case '!': // leading blanks are kept on the left; Qt has no such choice
            break;
        case '<':
            if (i + 1 < end && mask[i + 1] == QLatin1Char('>')) {
                out += QLatin1Char('!'); // "<>" ends case conversion
                ++i;
            } else {
                out += c;
            }
            break;
        case '>':
            out += c;
            break;
        case '0': // required digit
            out += QLatin1Char('9');
            break;
        case '9': // optional digit
            out += QLatin1Char('0');
            break;
        case '#': // optional digit or sign: the same in Qt
            out += c;
            break;
        case 'L': // required letter
            out += QLatin1Char('A');
            break;
        case 'l':
            out += QLatin1Char('a');
            break;
        case 'A': // required letter or digit
            out += QLatin1Char('N');
            break;
        case 'a':
            out += QLatin1Char('n');
            break;
        case 'C': // required character of any kind
            out += QLatin1Char('X');
            break;
        case 'c':
            out += QLatin1Char('x');
            break;
        case '_': // a blank that always stands in the text
            out += QLatin1Char(' ');
            break;
        default:
            AppendLiteral(out, c);
            break;
        }
    }
    return out + QLatin1Char(';') + blank;
}

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

void MaskEdit::SetEditMask(const QString& mask) {
    editMask_ = mask;
    setInputMask(QtInputMask(mask));
}

LabeledEdit::LabeledEdit(QWidget* parent) : QLineEdit(parent) {}

QLabel* LabeledEdit::EditLabel() const {
    const QWidget* owner = parentWidget();
    if (owner == nullptr)
        return nullptr;
    for (QLabel* label : owner->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == this)
            return label;
    }
    return nullptr;
}

QString LabeledEdit::LabelText() const {
    const QLabel* label = EditLabel();
    return label != nullptr ? label->text() : QString();
}

void LabeledEdit::SetLabelText(const QString& text) {
    if (QLabel* label = EditLabel())
        label->setText(text);
}

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Completion would turn a few typed letters into an item the user did not choose.
    setCompleter(nullptr);

    // Items chosen by the window description (or by Qt calls) count as chosen items too.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!settingFromProgram_ && index >= 0)
            itemIndex_ = index;
    });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (settingFromProgram_)
            return;
        typed_ = false;
        itemIndex_ = index;
        Guarded([this] {
            if (OnChange)
                OnChange();
        });
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) {
        if (!settingFromProgram_)
            typed_ = true;
    });
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this || watched == lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && typed_) {
                CommitTyped();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            CommitTyped();
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void ComboBox::CommitTyped() {
    if (!typed_)
        return;
    typed_ = false;
    const QString typed = currentText();
    const QString wanted = typed.trimmed();
    int found = -1;
    for (int i = 0; i < count() && !wanted.isEmpty(); ++i) {
        if (itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        SetItemIndex(itemIndex_);
        Guarded([&] {
            if (OnRefused)
                OnRefused(typed);
        });
        return;
    }
    SetItemIndex(found);
    Guarded([this] {
        if (OnChange)
            OnChange();
    });
}

void ComboBox::SetItemIndex(int index) {
    settingFromProgram_ = true;
    typed_ = false;
    if (index < 0 || index >= count()) {
        setCurrentIndex(-1);
        clearEditText();
        itemIndex_ = -1;
    } else {
        setCurrentIndex(index);
        setEditText(itemText(index)); // the edit may still hold typed text
        itemIndex_ = index;
    }
    settingFromProgram_ = false;
}

} // namespace platform
