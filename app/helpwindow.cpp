/*
 * Shows the help HTML compiled into the program's resources in one non-modal dialog per parent.
 * Before the body's end it adds a line naming the data folder of this run.
 */
#include "app/helpwindow.h"

#include "platform/widgets/screenfit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

// Outside any namespace, as Q_INIT_RESOURCE needs: the linker would drop the static library's
// own registration as unreferenced.
static void RegisterHelp() {
    Q_INIT_RESOURCE(help);
}

namespace app {

QString HelpWindowText() {
    // The function-local static runs the registration once, on the first call, before the resource
    // is opened.
    static const bool registered = (RegisterHelp(), true);
    (void)registered;
    QFile file(QStringLiteral(":/help/hjalp.html"));
    // An unreadable resource gives an empty text. That text has no </body> for the folder line to
    // replace, so the window then shows nothing.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void OpenHelpWindow(QWidget* parent, const QString& dataFolder) {
    constexpr const char* kName = "HelpWindow";
    // Looked up by object name among the parent's children, so a second request raises the open
    // window instead of opening another.
    if (auto* open = parent->findChild<QDialog*>(QLatin1String(kName))) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QLatin1String(kName));
    // Closing deletes the dialog, so the lookup above finds none afterwards and the next request
    // builds a fresh one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Skiftora – hjälp"));
    auto* text = new QTextBrowser(dialog);
    // Links in the help are not followed inside the browser, which keeps the help page in view.
    text->setOpenLinks(false);
    // The folder of this very run, which may not be the usual one.
    text->setHtml(HelpWindowText().replace(
        QStringLiteral("</body>"), QStringLiteral("<p>Just nu: <code>%1</code></p></body>")
                                       .arg(QDir::toNativeSeparators(dataFolder).toHtmlEscaped())));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    platform::ResizeWithinScreen(*dialog, QSize(560, 520));
    dialog->show();
}

} // namespace app
