// Qt's own dialogs speak Swedish once the program has loaded Qt's Swedish catalogue: the
// standard buttons that the print, file and message dialogs share, and the print dialog's
// own texts.

#include "app/userdialogs.h"
#include "platform/qttranslation.h"
#include "support/swedishcatalogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every text a user reads in a dialog: its title, labels, group titles, buttons, tabs and the
// items of its lists.
QStringList VisibleTexts(const QWidget& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    for (const QGroupBox* box : dialog.findChildren<QGroupBox*>())
        texts << box->title();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        texts << button->text();
    for (const QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    }
    for (const QComboBox* list : dialog.findChildren<QComboBox*>()) {
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
    }
    for (QString& text : texts)
        text.remove(QLatin1Char('&'));
    return texts;
}

// The English texts of the page set-up and printer properties dialogs, as Qt 6.4 writes them
// ("OK" is Swedish too; the paper sizes keep their standard names).
const QSet<QString>& EnglishPageSetupTexts() {
    static const QSet<QString> english = {
        QStringLiteral("Page Setup"),
        QStringLiteral("Printer Properties"),
        QStringLiteral("Page"),
        QStringLiteral("Advanced"),
        QStringLiteral("Job Options"),
        QStringLiteral("Paper"),
        QStringLiteral("Page size:"),
        QStringLiteral("Width:"),
        QStringLiteral("Height:"),
        QStringLiteral("Paper source:"),
        QStringLiteral("Orientation"),
        QStringLiteral("Portrait"),
        QStringLiteral("Landscape"),
        QStringLiteral("Reverse landscape"),
        QStringLiteral("Reverse portrait"),
        QStringLiteral("Margins"),
        QStringLiteral("Page Layout"),
        QStringLiteral("Page order:"),
        QStringLiteral("Pages per sheet:"),
        QStringLiteral("Millimeters (mm)"),
        QStringLiteral("Inches (in)"),
        QStringLiteral("Points (pt)"),
        QStringLiteral("Custom"),
        QStringLiteral("Cancel"),
        QStringLiteral("Left to Right, Top to Bottom"),
        QStringLiteral("Top to Bottom, Left to Right"),
        QStringLiteral("Job Control"),
        QStringLiteral("Scheduled printing:"),
        QStringLiteral("Billing information:"),
        QStringLiteral("Job priority:"),
        QStringLiteral("Banner Pages"),
        QStringLiteral("Print Immediately"),
        QStringLiteral("There are conflicts in some options. Please fix them."),
    };
    return english;
}

QStringList EnglishIn(const QStringList& texts) {
    QStringList english;
    for (const QString& text : texts) {
        if (EnglishPageSetupTexts().contains(text))
            english << text;
    }
    return english;
}

TEST(InstallQtSwedish, StandardButtonsAndPrintDialogInSwedish) {
    if (!testsupport::SwedishCatalogueInstalled())
        GTEST_SKIP() << "Qt's Swedish catalogue (qt6-translations-l10n) is not installed";
    QDialogButtonBox english(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));

    platform::QtSwedish translator;
    ASSERT_TRUE(translator.Install());
    QDialogButtonBox swedish(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(swedish.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Avbryt"));
    EXPECT_EQ(swedish.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')),
              QStringLiteral("Spara"));
    // From the catalogue, and from the supplement where the catalogue has nothing.
    const struct {
        const char* context;
        const char* source;
        const char* swedish; // UTF-8
    } texts[] = {
        {"QFileDialog", "File &name:", "Fil&namn:"}, {"QPrintDialog", "&Print", "Skriv &ut"},
        {"QPrintWidget", "&Name:", "&Namn:"},        {"QFileDialog", "Look in:", "Leta i:"},
        {"QFileSystemModel", "Computer", "Dator"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(QCoreApplication::translate(t.context, t.source), QString::fromUtf8(t.swedish))
            << t.context << " " << t.source;

    // The print dialog as the window opens it: its buttons in Swedish.
    QPrinter printer;
    QPrintDialog dialog(&printer);
    dialog.show();
    QCoreApplication::processEvents();
    QStringList buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Skriv &ut"))) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Avbryt"))) << buttons.join(u'|').toStdString();
    dialog.hide();
    QCoreApplication::removeTranslator(&translator);
}

// The catalogue is only recommended by the package: without it the program's own supplement
// still gives its texts in Swedish (the help's headings, the print dialog's PDF choice), and
// the rest of Qt's texts stay English rather than missing.
TEST(InstallQtSwedish, SupplementWithoutTheCatalogue) {
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    platform::QtSwedish translator;
    EXPECT_FALSE(translator.Install(empty.path())) << "no catalogue to load";
    const struct {
        const char* context;
        const char* source;
        const char* shown; // UTF-8
    } texts[] = {
        {"QCommandLineParser", "Options:", "Flaggor:"},
        {"QPrintDialog", "Print to File (PDF)", "Skriv till fil (PDF)"},
        {"QFileDialog", "Look in:", "Leta i:"},
        {"QFileDialog", "File &name:", "File &name:"}, // the catalogue's, not the supplement's
    };
    for (const auto& t : texts)
        EXPECT_EQ(QCoreApplication::translate(t.context, t.source), QString::fromUtf8(t.shown))
            << t.context << " " << t.source;
    QCoreApplication::removeTranslator(&translator);
}

// The page set-up dialog, on its own and as the print dialog's "Egenskaper" opens it for the
// PDF printer, shows none of its English texts once the translator is installed.
TEST(InstallQtSwedish, PageSetupDialogHasNoEnglishLabel) {
    if (!testsupport::SwedishCatalogueInstalled())
        GTEST_SKIP() << "Qt's Swedish catalogue (qt6-translations-l10n) is not installed";
    platform::QtSwedish translator;
    ASSERT_TRUE(translator.Install());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    {
        QPageSetupDialog dialog(&printer);
        dialog.show();
        QCoreApplication::processEvents();
        const QStringList texts = VisibleTexts(dialog);
        EXPECT_TRUE(texts.contains(QStringLiteral("Liggande"))) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Marginaler"))) << texts.join(u'|').toStdString();
        EXPECT_EQ(EnglishIn(texts), QStringList()) << texts.join(u'|').toStdString();
    }

    QPrintDialog print(&printer);
    print.show();
    QCoreApplication::processEvents();
    QPushButton* properties = nullptr;
    for (QPushButton* button : print.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("&Egenskaper"))
            properties = button;
    }
    ASSERT_NE(properties, nullptr) << VisibleTexts(print).join(u'|').toStdString();
    QStringList propertyTexts;
    // The properties dialog runs modally: read it once it is up, then close it.
    QTimer::singleShot(0, [&propertyTexts] {
        QWidget* shown = QApplication::activeModalWidget();
        if (shown == nullptr)
            return;
        propertyTexts = VisibleTexts(*shown);
        shown->close();
    });
    properties->click();
    ASSERT_FALSE(propertyTexts.isEmpty()) << "the properties dialog did not open";
    EXPECT_TRUE(propertyTexts.contains(QStringLiteral("Sidstorlek:")))
        << propertyTexts.join(u'|').toStdString();
    EXPECT_EQ(EnglishIn(propertyTexts), QStringList()) << propertyTexts.join(u'|').toStdString();
    print.hide();
    QCoreApplication::removeTranslator(&translator);
}

// The window's print dialog: printing to a PDF file offers the file the "pdf" button offers.
TEST(PrintDialog, OffersThePdfButtonsFile) {
    app::MessageBoxDialogs dialogs;
    QPrinter printer;
    const QString pdfPath =
        QDir::temp().filePath(QStringLiteral("tidrapport-2026-04-anna-berg.pdf"));
    QString offered;
    bool found = false;
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (shown == nullptr)
            return;
        if (const auto* file = shown->findChild<QLineEdit*>(QStringLiteral("filename"))) {
            found = true;
            offered = file->text();
        }
        shown->close();
    });
    EXPECT_FALSE(dialogs.RunPrintDialog(nullptr, printer, pdfPath));
    ASSERT_TRUE(found) << "the print dialog has no file field";
    EXPECT_EQ(offered, QDir::toNativeSeparators(pdfPath));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
