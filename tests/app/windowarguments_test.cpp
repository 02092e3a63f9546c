// Which command lines open the window on a schedule file's import preview: only one that is a
// single argument and no option, as a desktop entry's `Exec=skiftora %f` gives it.

#include "app/windowarguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<QString> FileOf(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "skiftora");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return app::ScheduleFileArgument(static_cast<int>(arguments.size()), argv.data());
}

TEST(ScheduleFileArgument, OnlyASingleArgumentThatIsNoOptionIsAFile) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<QString> file;
    } cases[] = {
        {"no argument", {}, std::nullopt},
        {"a file", {"schema.ics"}, QStringLiteral("schema.ics")},
        {"a path with spaces and å",
         {"/home/anna/Hämtade filer/vecka 12.csv"},
         QStringLiteral("/home/anna/Hämtade filer/vecka 12.csv")},
        {"two files", {"a.ics", "b.ics"}, std::nullopt},
        {"a file after a toolkit option", {"-reverse", "a.ics"}, std::nullopt},
        {"a toolkit option", {"-reverse"}, std::nullopt},
        {"a long option", {"--summary"}, std::nullopt},
        {"standard input's dash", {"-"}, std::nullopt},
        {"an empty argument", {""}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileOf(c.arguments), c.file);
    }
}

} // namespace
