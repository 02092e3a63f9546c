/*
 * Reads the command line before the window starts. It recognises a lone schedule-file argument,
 * finds the first argument that is not one of Qt's own options, and checks whether the display Qt
 * would use can be opened, each answering with an optional Swedish sentence or name.
 * RefuseWindowStart prints such a sentence and gives the command line's failure code. The display
 * check connects through xcb itself and disconnects at once, so no window is made.
 */
#include "app/windowarguments.h"
#include "platform/exitcode.h"

#include "cli/commandline.h"

#include <QFile>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

namespace app {

namespace {

// Qt 6's own options of QGuiApplication (and of its X11 and Wayland platforms) and of
// QApplication, by whether a value follows. Qt reads them with one dash or two.
constexpr std::array<std::string_view, 17> kWithValue = {"platform",
                                                         "platformpluginpath",
                                                         "platformtheme",
                                                         "plugin",
                                                         "qwindowgeometry",
                                                         "geometry",
                                                         "qwindowicon",
                                                         "icon",
                                                         "qwindowtitle",
                                                         "title",
                                                         "session",
                                                         "display",
                                                         "name",
                                                         "style",
                                                         "stylesheet",
                                                         "visual",
                                                         "ncols"};
// Each array's size must equal its count of names: a spare element would be an empty name, which
// OptionName returns for every non-option, so plain arguments would pass as Qt's.
constexpr std::array<std::string_view, 8> kFlag = {
    "reverse", "widgetcount", "nograb", "dograb", "sync", "cmap", "testability", "qmljsdebugger"};

bool Among(std::span<const std::string_view> names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

// The option's name without its dashes and without an "=value", empty for no option.
std::string_view OptionName(std::string_view argument) {
    // A lone "-" and anything not starting with a dash are no option. Examples: "--display=:1" and
    // "-display" both give "display"; "--" gives an empty name.
    if (argument.size() < 2 || argument.front() != '-')
        return {};
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return argument.substr(0, argument.find('='));
}

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so callers test only for null.
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The value of the toolkit's option `name` (-name value, --name=value), or null.
const char* OptionValue(int argc, char* argv[], std::string_view name) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Only the first occurrence counts. "--display=:1" yields a pointer just past '=' inside
        // argv; "-display :1" yields the next argument, or null when the option is last.
        if (OptionName(argument) != name)
            continue;
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos)
            return argv[i] + equals + 1;
        return i + 1 < argc ? argv[i + 1] : nullptr;
    }
    return nullptr;
}

// Why the X display the toolkit would open does not let a window in, or nothing when it does
// or when the toolkit will open another platform: one named with -platform or
// QT_QPA_PLATFORM, or Wayland, which it tries first where WAYLAND_DISPLAY is set.
std::optional<QString> XDisplayRefusal(int argc, char* argv[]) {
    // An explicit -platform, whatever its value, skips the check, as does WAYLAND_DISPLAY; only an
    // unset QT_QPA_PLATFORM or "xcb" goes on to test X.
    if (OptionValue(argc, argv, "platform") != nullptr || Variable("WAYLAND_DISPLAY") != nullptr)
        return std::nullopt;
    if (const char* platform = Variable("QT_QPA_PLATFORM");
        platform != nullptr && std::string_view(platform) != "xcb")
        return std::nullopt;
    // -display wins over DISPLAY, and the sentence below names whichever source was used.
    const char* fromOption = OptionValue(argc, argv, "display");
    const char* display = fromOption != nullptr ? fromOption : Variable("DISPLAY");
    if (display == nullptr)
        return std::nullopt;
    // xcb_connect hands back a connection object even on failure, so the error is read from it and
    // it is disconnected in every case before the result is used.
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error == 0)
        return std::nullopt;
    const QString named = QStringLiteral("%1 (%2)").arg(
        QString::fromLocal8Bit(display),
        fromOption != nullptr ? QStringLiteral("-display") : QStringLiteral("DISPLAY"));
    // Parse and screen errors get their own wording; every other error code, such as no server or
    // refused access, shares the last.
    const QString why = error == XCB_CONN_CLOSED_PARSE_ERR ? QStringLiteral("är inget skärmnamn")
                        : error == XCB_CONN_CLOSED_INVALID_SCREEN
                            ? QStringLiteral("har ingen sådan skärm")
                            : QStringLiteral("svarar inte eller släpper inte in skiftora");
    return QStringLiteral("Fönstret kan inte öppnas: skärmen %1 %2; starta skiftora från "
                          "skrivbordet, eller använd kommandoraden (skiftora --help), som inte "
                          "behöver någon skärm.")
        .arg(named, why);
}

} // namespace

std::optional<QString> ScheduleFileArgument(int argc, char* argv[]) {
    // Only exactly one argument qualifies, and not one that begins with a dash or is empty;
    // decodeName turns its local 8-bit bytes into a file name.
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0')
        return std::nullopt;
    return QFile::decodeName(argv[1]);
}

std::optional<QString> FirstUnknownWindowArgument(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const std::string_view name = OptionName(argument);
        const bool hasValue = argument.find('=') != std::string_view::npos;
        if (Among(kWithValue, name)) {
            // An option needing a value, given without '=', skips the next argument as that value;
            // when none follows, the option itself is returned. Example: "-style" as the last
            // argument gives "-style".
            if (!hasValue && ++i >= argc)
                return QString::fromLocal8Bit(argv[i - 1]); // its value is missing
            continue;
        }
        if (Among(kFlag, name))
            continue;
        // Anything else, including a plain file name, whose OptionName is empty, is returned as
        // the unknown argument.
        return QString::fromLocal8Bit(argv[i]);
    }
    return std::nullopt;
}

std::optional<QString> NoDisplaySentence(int argc, char* argv[]) {
    // Any of these hints gives Qt somewhere to go, so the X check decides; with none at all the
    // fixed sentence is returned. Example: QT_QPA_PLATFORM=offscreen passes here and
    // XDisplayRefusal returns nothing.
    if (OptionValue(argc, argv, "platform") != nullptr ||
        OptionValue(argc, argv, "display") != nullptr || Variable("QT_QPA_PLATFORM") != nullptr ||
        Variable("DISPLAY") != nullptr || Variable("WAYLAND_DISPLAY") != nullptr)
        return XDisplayRefusal(argc, argv);
    return QStringLiteral("Fönstret behöver en skärm, men varken DISPLAY eller WAYLAND_DISPLAY "
                          "är satt; starta skiftora från skrivbordet, eller använd "
                          "kommandoraden (skiftora --help), som inte behöver någon skärm.");
}

int RefuseWindowStart(const QString& sentence) {
    // The sentence goes to stderr as UTF-8 with a newline, since no window can show it.
    std::fputs((sentence + QLatin1Char('\n')).toUtf8().constData(), stderr);
    return platform::kCommandLineFailure;
}

} // namespace app
