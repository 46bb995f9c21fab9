#include "Application.h"

#include "Edition.h"
#include "QtTexts.h"
#include "ReadOnlyFiles.h"
#include "Twips.h"
#include "WindowSystem.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>

namespace lumi::ui {

void Prepare_Centre_Application(QApplication &app)
{
    QApplication::setOrganizationName(QStringLiteral("Lumivera"));
    QApplication::setApplicationName(Built_Program_Code());
    if (const std::optional<Edition> edition = Find_Edition(Built_Program_Code()))
        Load_Qt_Translations(edition->NativeLanguage);
    Keep_Empty_Titles_Empty(app);
}

QString Unreachable_Session_Bus_Address(bool addressSet, const QString &runtimeFolder, const QString &binFolder,
                                        const QString &searchPath)
{
    if (addressSet)
        return QString();
    if (!runtimeFolder.isEmpty() && QFileInfo::exists(runtimeFolder + QStringLiteral("/bus")))
        return QString();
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
    if (!address.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
}

StartupWarmUp::StartupWarmUp()
    : m_thread([] {
          // Qt's accessibility asks for the session bus at the first text a
          // window shows; where there is none, finding that out takes a
          // process start, done here instead of in the window's way.
          QDBusConnection::sessionBus();
          QFontDatabase::families();
          // The families the windows ask for are looked up once and remembered for every thread.
          for (const bool bold : {false, true})
              QFontMetrics(Named_Font(QStringLiteral("Arial"), 9, bold)).height();
          store::Prepare_Decoding();
      })
{
}

StartupWarmUp::~StartupWarmUp()
{
    m_thread.join();
}

}  // namespace lumi::ui
