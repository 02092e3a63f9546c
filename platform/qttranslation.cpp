#include "platform/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <cstring>

namespace app {

namespace {

struct SwedishText {
    const char* context;
    const char* source;
    const char* swedish; // UTF-8
};

// The texts of the print and file dialogs and of the command line's help that today's Qt
// shows but the older combined catalogue lacks, so they are Swedish throughout. Used only
// where the catalogue has no text of its own.
constexpr SwedishText kSupplement[] = {
    {"QPrintDialog", "&Print", "Skriv &ut"},
    {"QPrintDialog", "&Options >>", "&Alternativ >>"},
    {"QPrintDialog", "&Options <<", "&Alternativ <<"},
    {"QPrintDialog", "Print to File (PDF)", "Skriv till fil (PDF)"},
    {"QPrintDialog", "Local file", "Lokal fil"},
    {"QPrintDialog", "Write PDF file", "Skriv PDF-fil"},
    {"QPrintDialog", "All Pages", "Alla sidor"},
    {"QPrintDialog", "Odd Pages", "Udda sidor"},
    {"QPrintDialog", "Even Pages", "Jämna sidor"},
    {"QPrintWidget", "&Name:", "&Namn:"},
    {"QPrintWidget", "P&roperties", "&Egenskaper"},
    {"QPrintWidget", "Location:", "Plats:"},
    {"QPrintWidget", "Preview", "Förhandsgranska"},
    {"QPrintWidget", "Type:", "Typ:"},
    {"QPrintWidget", "Output &file:", "Ut&fil:"},
    {"QPrintSettingsOutput", "Copies:", "Kopior:"},
    {"QPrintSettingsOutput", "Current Page", "Aktuell sida"},
    {"QPrintSettingsOutput", "Pages", "Sidor"},
    {"QPrintSettingsOutput", "Page Set:", "Sidurval:"},
    {"QPrintSettingsOutput", "Reverse", "Omvänd ordning"},
    {"QPrintSettingsOutput", "Options", "Alternativ"},
    {"QPrintSettingsOutput", "Output Settings", "Utskriftsinställningar"},
    {"QPrintSettingsOutput", "Color Mode", "Färgläge"},
    {"QPrintSettingsOutput", "Color", "Färg"},
    {"QPrintSettingsOutput", "Grayscale", "Gråskala"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Dubbelsidig utskrift"},
    {"QPrintSettingsOutput", "Off", "Av"},
    {"QPrintSettingsOutput", "Long side binding", "Bindning längs långsidan"},
    {"QPrintSettingsOutput", "Short side binding", "Bindning längs kortsidan"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers "
     "separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Ange sidor eller intervall åtskilda med kommatecken. Ett intervall är två tal med "
     "bindestreck emellan. T.ex. skriver 3,5-7,9 ut sidorna 3, 5, 6, 7 och 9."},
    {"QFileDialog", "Look in:", "Leta i:"},
    {"QFileDialog", "&New Folder", "&Ny mapp"},
    {"QFileDialog", "Create a New Folder", "Skapa en ny mapp"},
    {"QFileDialog", "Go back", "Gå bakåt"},
    {"QFileDialog", "Go forward", "Gå framåt"},
    {"QFileDialog", "Go to the parent directory", "Gå till överordnad mapp"},
    {"QFileDialog", "Change to list view mode", "Byt till listvy"},
    {"QFileDialog", "Change to detail view mode", "Byt till detaljvy"},
    {"QFileDialog", "Files", "Filer"},
    {"QFileDialog", "Sidebar", "Sidopanel"},
    {"QFileDialog", "List of places and bookmarks", "Platser och bokmärken"},
    {"QFileSystemModel", "Computer", "Dator"},
    {"QAbstractFileIconProvider", "Folder", "Mapp"},
    {"QAbstractFileIconProvider", "Drive", "Enhet"},
    // The headings of the command line's --help.
    {"QCommandLineParser", "Usage: %1", "Användning: %1"},
    {"QCommandLineParser", "Options:", "Flaggor:"},
    {"QCommandLineParser", "Arguments:", "Argument:"},
    {"QCommandLineParser", "[options]", "[flaggor]"},
};

QString Supplement(const char* context, const char* sourceText) {
    for (const SwedishText& text : kSupplement) {
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, sourceText) == 0)
            return QString::fromUtf8(text.swedish);
    }
    return {};
}

} // namespace

bool QtSwedish::Install() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const bool loaded =
        load(QStringLiteral("qtbase_sv"), folder) || load(QStringLiteral("qt_sv"), folder);
    return loaded && QCoreApplication::installTranslator(this);
}

QString QtSwedish::translate(const char* context, const char* sourceText,
                             const char* disambiguation, int n) const {
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    if (!text.isEmpty() || context == nullptr || sourceText == nullptr)
        return text;
    if (std::strcmp(context, "QPlatformTheme") == 0)
        text = QTranslator::translate("QDialogButtonBox", sourceText, disambiguation, n);
    // Only beside a loaded catalogue: without one the dialogs stay wholly English rather
    // than half Swedish.
    if (text.isEmpty() && !isEmpty())
        text = Supplement(context, sourceText);
    return text;
}

} // namespace app
