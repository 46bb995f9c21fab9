/*
 * Decides whether a session bus could be found and, when none could, points
 * DBUS_SESSION_BUS_ADDRESS at a disabled address so the bus library stops searching.
 */
#include "SessionBus.h"

#include <QDir>
#include <QFileInfo>

namespace lumi {

QString Unreachable_Session_Bus_Address(bool addressSet, const QString &runtimeFolder, const QString &binFolder,
                                        const QString &searchPath)
{
    if (addressSet)
        return QString();
    // An empty runtime folder is not tested, so a relative "/bus" is never checked.
    if (!runtimeFolder.isEmpty() && QFileInfo::exists(runtimeFolder + QStringLiteral("/bus")))
        return QString();
    // The bin folder comes first, then each search path entry; for example "/a::/b" adds /a and
    // /b, as empty entries are dropped.
    QStringList folders{binFolder};
    folders += searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfo launcher(folder + QStringLiteral("/dbus-launch"));
        if (launcher.isFile() && launcher.isExecutable())
            return QString();
    }
    return QStringLiteral("disabled:");
}

void Skip_Unreachable_Session_Bus()
{
    const QString address = Unreachable_Session_Bus_Address(
        qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), qEnvironmentVariable("XDG_RUNTIME_DIR"),
        QStringLiteral("/usr/bin"), qEnvironmentVariable("PATH"));
    // An empty result leaves the environment as it was.
    if (!address.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
}

}  // namespace lumi
