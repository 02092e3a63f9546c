// Qt's own dialogs speak Swedish once the program has loaded Qt's Swedish catalogue: the
// standard buttons that the print, file and message dialogs share, and the print dialog's
// own texts.

#include "platform/qttranslation.h"
#include "support/swedishcatalogue.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(InstallQtSwedish, StandardButtonsAndPrintDialogInSwedish) {
    if (!testsupport::SwedishCatalogueInstalled())
        GTEST_SKIP() << "Qt's Swedish catalogue (qt6-translations-l10n) is not installed";
    QDialogButtonBox english(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));

    app::QtSwedish translator;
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
