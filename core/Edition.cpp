/*
 * Holds the fixed table of eight editions, each with its program code, title, native and target
 * language, language code and logo number, and answers lookups by program code.
 */
#include "Edition.h"

namespace lumi {

const std::array<Edition, 8> &Edition_Table()
{
    static const std::array<Edition, 8> table = {{
        {"kzrspa", QStringLiteral("Lumivera Spanish"), "English", "Spanish", "spa", 1},
        {"kzrfre", QStringLiteral("Lumivera French"), "English", "French", "fre", 2},
        {"kzrger", QStringLiteral("Lumivera German"), "English", "German", "ger", 3},
        {"kzrita", QStringLiteral("Lumivera Italian"), "English", "Italian", "ita", 4},
        {"kzreng", QStringLiteral("Lumivera Inglés"), "Spanish", "English", "eng", 5},
        {"kzrfra", QStringLiteral("Lumivera Francés"), "Spanish", "French", "fra", 6},
        {"kzrale", QStringLiteral("Lumivera Alemán"), "Spanish", "German", "ale", 7},
        {"kzrito", QStringLiteral("Lumivera Italiano"), "Spanish", "Italian", "ito", 8},
    }};
    return table;
}

std::optional<Edition> Find_Edition(const QString &programCode)
{
    for (const Edition &edition : Edition_Table()) {
        // The first match in table order wins; an unknown code gives nullopt, not a default
        // edition.
        if (edition.ProgramCode == programCode)
            return edition;
    }
    return std::nullopt;
}

QString Activity_Image_Column(const QString &programCode)
{
    // These four codes are the table's editions whose native language is Spanish; any other code,
    // known or not, gives "bEnglish".
    if (programCode == QLatin1String("kzreng") || programCode == QLatin1String("kzrfra")
        || programCode == QLatin1String("kzrale") || programCode == QLatin1String("kzrito"))
        return QStringLiteral("bSpanish");
    return QStringLiteral("bEnglish");
}

}  // namespace lumi
