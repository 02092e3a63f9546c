#include "app/windowarguments.h"
#include "platform/exitcode.h"

#include "cli/commandline.h"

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
constexpr std::array<std::string_view, 8> kFlag = {
    "reverse", "widgetcount", "nograb", "dograb", "sync", "cmap", "testability", "qmljsdebugger"};

bool Among(std::span<const std::string_view> names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

// The option's name without its dashes and without an "=value", empty for no option.
std::string_view OptionName(std::string_view argument) {
    if (argument.size() < 2 || argument.front() != '-')
        return {};
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return argument.substr(0, argument.find('='));
}

} // namespace

std::optional<QString> FirstUnknownWindowArgument(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const std::string_view name = OptionName(argument);
        const bool hasValue = argument.find('=') != std::string_view::npos;
        if (Among(kWithValue, name)) {
            if (!hasValue && ++i >= argc)
                return QString::fromLocal8Bit(argv[i - 1]); // its value is missing
            continue;
        }
        if (Among(kFlag, name))
            continue;
        return QString::fromLocal8Bit(argv[i]);
    }
    return std::nullopt;
}

std::optional<QString> NoDisplaySentence(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (OptionName(argv[i]) == "platform")
            return std::nullopt;
    }
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return std::nullopt;
    }
    return QStringLiteral("Fönstret behöver en skärm, men varken DISPLAY eller WAYLAND_DISPLAY "
                          "är satt; starta skiftora från skrivbordet, eller använd "
                          "kommandoraden (skiftora --help), som inte behöver någon skärm.");
}

int RefuseWindowStart(const QString& sentence) {
    std::fputs((sentence + QLatin1Char('\n')).toUtf8().constData(), stderr);
    return platform::kCommandLineFailure;
}

} // namespace app
