/*
 * Generates a bash completion script from OptionsForShell(). Each option's names are sorted by the
 * kind of value the option takes, giving one case pattern per kind. The names also form the word
 * list offered when no value is pending. After a matching option, the script completes files,
 * folders, person numbers 0 to kPersonCount-1 or month numbers 1 to kMonthCount, and offers
 * nothing after a typed value.
 */
#include "cli/bashcompletion.h"

#include "cli/options.h"
#include "store/defaults.h"

#include <QStringList>

namespace cli {

namespace {

// Both spellings the parser takes: "-person" as well as "--person", "-h" alone for a letter.
QStringList Spellings(const QStringList& names) {
    // For names {"person", "h"} this gives "-person", "--person", "-h". A one-letter name has only
    // the single-dash form.
    QStringList spellings;
    for (const QString& name : names) {
        if (name.size() > 1)
            spellings << QStringLiteral("-") + name;
        spellings << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    }
    return spellings;
}

QString Numbers(int first, int last) {
    QStringList numbers;
    for (int n = first; n <= last; ++n)
        numbers << QString::number(n);
    return numbers.join(QLatin1Char(' '));
}

} // namespace

QString BashCompletion() {
    // Only one spelling per name is offered as a word. The case patterns below take both
    // spellings, so a value is completed after either.
    QStringList offered; // the options offered as words, the long spelling only
    QStringList files, folders, persons, months, typed;
    for (const OptionForShell& option : OptionsForShell()) {
        for (const QString& name : option.names)
            offered << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        const QStringList spellings = Spellings(option.names);
        // ValueKind::None joins no pattern: such an option takes no value, and the next word
        // completes as an option again.
        switch (option.value) {
        case ValueKind::None:
            break;
        case ValueKind::File:
            files << spellings;
            break;
        case ValueKind::Folder:
            folders << spellings;
            break;
        case ValueKind::Person:
            persons << spellings;
            break;
        case ValueKind::Month:
            months << spellings;
            break;
        case ValueKind::Typed:
            typed << spellings;
            break;
        }
    }
    // Joins spellings into a bash case alternative, for example "-pdf|--pdf".
    const auto pattern = [](const QStringList& spellings) {
        return spellings.join(QLatin1Char('|'));
    };
    // All eight values go to one multi-argument arg() call, which fills %1 to %8 in a single pass.
    // A '%' inside a filled-in value is therefore never read as a placeholder. As the first
    // argument, a word not starting with '-' completes as a file. If that word is empty, the
    // option words are appended after the file names.
    return QStringLiteral(
               "# bash completion for skiftora(1); made from the program's option list when it "
               "is built.\n"
               "_skiftora() {\n"
               "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
               "    COMPREPLY=()\n"
               "    case $prev in\n"
               "    %1)\n"
               "        compopt -o filenames 2>/dev/null\n"
               "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
               "        return ;;\n"
               "    %2)\n"
               "        compopt -o filenames 2>/dev/null\n"
               "        mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n"
               "        return ;;\n"
               "    %3)\n"
               "        mapfile -t COMPREPLY < <(compgen -W \"%4\" -- \"$cur\")\n"
               "        return ;;\n"
               "    %5)\n"
               "        mapfile -t COMPREPLY < <(compgen -W \"%6\" -- \"$cur\")\n"
               "        return ;;\n"
               "    %7)\n"
               "        return ;;\n"
               "    esac\n"
               // A schedule file as the one argument opens the window on its import.
               "    if [ \"$COMP_CWORD\" -eq 1 ] && [[ $cur != -* ]]; then\n"
               "        compopt -o filenames 2>/dev/null\n"
               "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
               "        [ -n \"$cur\" ] && return\n"
               "    fi\n"
               "    mapfile -t -O \"${#COMPREPLY[@]}\" COMPREPLY < <(compgen -W \"%8\" -- "
               "\"$cur\")\n"
               "}\n"
               "complete -F _skiftora skiftora\n")
        .arg(pattern(files), pattern(folders), pattern(persons),
             Numbers(0, store::kPersonCount - 1), pattern(months), Numbers(1, store::kMonthCount),
             pattern(typed), offered.join(QLatin1Char(' ')));
}

} // namespace cli
