#include "Folders.h"

#include "Captions.h"
#include "Globals.h"
#include "Platform.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lumi {
namespace {

QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

// Copies one file, leaving the copy writable by its owner.
bool Copy_File_Writable(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target))
        QFile::remove(target);
    if (!QFile::copy(source, target))
        return false;
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    return true;
}

}  // namespace

QString With_Separator(const QString &path)
{
    QString native = QDir::toNativeSeparators(path);
    if (!native.endsWith(QDir::separator()))
        native += QDir::separator();
    return native;
}

QString Program_Folder()
{
    const QString &overridden = programFolderOverride();
    if (!overridden.isEmpty())
        return With_Separator(overridden);
    return With_Separator(QCoreApplication::applicationDirPath());
}

void Set_Program_Folder(const QString &folder)
{
    programFolderOverride() = folder;
}

QString Temp_Folder()
{
    const QString system = QDir::tempPath();
    if (system.isEmpty())
        return QString(QDir::separator());
#ifdef Q_OS_UNIX
    const QString base = system + QStringLiteral("/lumivera-") + QString::number(::getuid());
    // Use the folder only when it is ours and private; otherwise make a new
    // one, so no other user can plant or read our files.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = attempt == 0 ? base : base + QLatin1Char('-') + QString::number(attempt);
        const QByteArray path = QFile::encodeName(candidate);
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0) {
            if (::mkdir(path.constData(), 0700) != 0)
                continue;
            if (::lstat(path.constData(), &info) != 0)
                continue;
        }
        if (S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0)
            return With_Separator(candidate);
    }
    return With_Separator(system);
#else
    return With_Separator(system);
#endif
}

bool File_Exists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

bool Folder_Is_Read_Only(const QString &folder)
{
    QTemporaryFile probe(With_Separator(folder) + QStringLiteral("lumivera-probe-XXXXXX.tmp"));
    if (!probe.open())
        return true;
    const bool written = probe.write("\"Test\"\n") > 0 && probe.flush();
    probe.close();
    probe.remove();
    return !written;
}

QString Get_Application_Data_Folder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        return QString();
    if (!QDir().mkpath(folder)) {
        Message_Box(QStringLiteral("Please report the following message to %1:\n\n"
                                   "Error creating the APP DATA FOLDER. The App Data folder does not exist")
                        .arg(QLatin1String(SupportAddress)),
                    Default_Title(), Buttons::Ok, Icon::None);
        return QString();
    }
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

void Copy_Folder(const QString &source, const QString &target)
{
    const QDir sourceDir(source);
    if (!sourceDir.exists()) {
        Show_Error_Box(QStringLiteral("Copy_Folder"), Caption(177) + QLatin1Char(' ') + source);
        return;
    }
    if (!QDir().mkpath(target)) {
        Show_Error_Box(QStringLiteral("Copy_Folder"), Caption(176) + QLatin1Char(' ') + target);
        return;
    }
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = sourceDir.relativeFilePath(info.absoluteFilePath());
        const QString destination = QDir(target).filePath(relative);
        if (info.isDir()) {
            if (!QDir().mkpath(destination)) {
                Show_Error_Box(QStringLiteral("Copy_Folder"), Caption(176) + QLatin1Char(' ') + destination);
                return;
            }
        } else if (!Copy_File_Writable(info.absoluteFilePath(), destination)) {
            Show_Error_Box(QStringLiteral("Copy_Folder"),
                           Caption(178) + QLatin1Char('\n') + info.absoluteFilePath() + QLatin1Char('\n') + destination);
            return;
        }
    }
}

void Set_Paths()
{
    Globals &g = G();
    const QString programFolder = Program_Folder();
    if (Folder_Is_Read_Only(programFolder)) {
        const QString appData = Get_Application_Data_Folder();
        if (!appData.isEmpty())
            g.DataDir = With_Separator(appData) + g.ProductTitle + QDir::separator();
        else
            g.DataDir = Temp_Folder() + g.ProductTitle + QDir::separator();
        if (!QDir(g.DataDir).exists() && !QDir().mkpath(g.DataDir)) {
            Show_Error_Box(QStringLiteral("Set_Paths"), Caption(176) + QLatin1Char(' ') + g.DataDir);
            return;
        }
        // A first-time user gets the virtual subjects shipped with the
        // program; an existing folder is never overwritten.
        if (!QDir(g.DataDir + Caption(11)).exists())
            Copy_Folder(programFolder + Caption(11), g.DataDir + Caption(11));
    } else {
        g.DataDir = programFolder;
    }
    g.InstalledSubjectsDir = programFolder + Caption(10) + QDir::separator();
    g.VirtualSubjectsDir = g.DataDir + Caption(11) + QDir::separator();
    g.ActivitiesDir = programFolder + QStringLiteral("Activities") + QDir::separator();
}

void Publish_Folders()
{
    const Globals &g = G();
    const QString key = Settings_Key();
    const std::pair<const char *, QString> values[] = {
        {"ProgramDir", Program_Folder()},
        {"InstalledSubjectsDir", g.InstalledSubjectsDir},
        {"VirtualSubjectsDir", g.VirtualSubjectsDir},
    };
    for (const auto &[name, folder] : values) {
        const QString stored = Registry_Get_String(key, QLatin1String(name), QString());
        if (stored.toUpper() != folder.toUpper())
            Registry_Save_String(key, QLatin1String(name), folder);
    }
}

}  // namespace lumi
