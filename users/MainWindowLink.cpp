/*
 * Builds the welcome line and the main window title that are shown after a login, both from the
 * global product title and the given name.
 */
#include "MainWindowLink.h"

#include "Globals.h"

namespace lumi::users {

QString Welcome_Text(const QString &currentUserName)
{
    return Caption(62) + QLatin1Char(' ') + G().ProductTitle + QLatin1Char(' ') + currentUserName;
}

QString Main_Window_Title(const QString &currentUserName)
{
    return G().ProductTitle + QStringLiteral("  [") + currentUserName + QLatin1Char(']');
}

}  // namespace lumi::users
