// Qt's own dialogs speak Swedish once the program has loaded Qt's Swedish catalogue: the
// standard buttons that the print, file and message dialogs share, and the print dialog's
// own texts.

#include "app/qttranslation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Either catalogue file in Qt's translations folder counts; with neither the test skips instead of
// failing.
bool CatalogueInstalled() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return QFileInfo::exists(folder + QStringLiteral("/qtbase_sv.qm")) ||
           QFileInfo::exists(folder + QStringLiteral("/qt_sv.qm"));
}

TEST(InstallQtSwedish, StandardButtonsAndPrintDialogInSwedish) {
    if (!CatalogueInstalled())
        GTEST_SKIP() << "Qt's Swedish catalogue (qt6-translations-l10n) is not installed";
    // The English box, made before the translator is installed, shows that the Swedish texts below
    // come from installing it.
    QDialogButtonBox english(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));

    app::QtSwedish translator;
    ASSERT_TRUE(translator.Install());
    QDialogButtonBox swedish(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(swedish.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Avbryt"));
    // The mnemonic ampersand is removed, so the check does not depend on where the shortcut marker
    // lands.
    EXPECT_EQ(swedish.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')),
              QStringLiteral("Spara"));
    const struct {
        const char* context;
        const char* source;
    } texts[] = {{"QPrintDialog", "Print"}, {"QFileDialog", "File &name:"}};
    // Only that each text differs from its source is checked, so a reworded Swedish translation
    // still passes.
    for (const auto& t : texts)
        EXPECT_NE(QCoreApplication::translate(t.context, t.source), QString::fromUtf8(t.source))
            << t.context << " " << t.source;
    // Removing the translator keeps Swedish texts from reaching anything that runs after this
    // test.
    QCoreApplication::removeTranslator(&translator);
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets widgets be created without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
