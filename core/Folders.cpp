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
#include <QTemporaryDir>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

#ifdef Q_OS_UNIX
namespace {

bool Is_Private_Folder(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 077) == 0;
}

// The folder of this run; its files go when the program ends.
class PrivateTempFolder {
public:
    ~PrivateTempFolder()
    {
        if (m_path.isEmpty() || !Is_Private_Folder(m_path))
            return;
        // Only what lies directly inside: an activity may still be running
        // with a folder of its own in here, and that folder then stays.
        if (DIR *dir = ::opendir(m_path.constData())) {
            const int fd = ::dirfd(dir);
            while (const dirent *entry = ::readdir(dir)) {
                struct stat info {};
                if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
                    && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
                    ::unlinkat(fd, entry->d_name, 0);
            }
            ::closedir(dir);
        }
        ::rmdir(m_path.constData());
    }

    QString path()
    {
        if (!m_path.isEmpty() && Is_Private_Folder(m_path))
            return With_Separator(QFile::decodeName(m_path));
        m_path.clear();
        const QString system = QDir::tempPath();
        if (system.isEmpty())
            return QString();
        QByteArray pattern = QFile::encodeName(QDir(system).filePath(QStringLiteral("lumivera-XXXXXX")));
        if (!::mkdtemp(pattern.data()))
            return QString();
        // mkdtemp makes it 0700 and ours; make sure nothing else answered.
        if (!Is_Private_Folder(pattern)) {
            ::rmdir(pattern.constData());
            return QString();
        }
        m_path = pattern;
        return With_Separator(QFile::decodeName(m_path));
    }

private:
    QByteArray m_path;
};

}  // namespace

QString Temp_Folder()
{
    static PrivateTempFolder folder;
    return folder.path();
}

bool Write_New_File(const QString &path, const QByteArray &bytes, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int code = errno;
        if (error) {
            *error = (code == EEXIST || code == ELOOP)
                ? Caption(283) + QLatin1Char(' ') + QDir::toNativeSeparators(path)
                : Caption(284) + QLatin1Char(' ') + QDir::toNativeSeparators(path) + QStringLiteral(": ")
                    + QString::fromLocal8Bit(::strerror(code));
        }
        return false;
    }
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int code = errno;
            ::close(fd);
            ::unlink(name.constData());
            if (error)
                *error = Caption(284) + QLatin1Char(' ') + QDir::toNativeSeparators(path) + QStringLiteral(": ")
                    + QString::fromLocal8Bit(::strerror(code));
            return false;
        }
        written += n;
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(name.constData());
        if (error)
            *error = Caption(284) + QLatin1Char(' ') + QDir::toNativeSeparators(path) + QStringLiteral(": ")
                + QString::fromLocal8Bit(::strerror(code));
        return false;
    }
    return true;
}

bool Move_Over(const QString &part, const QString &target)
{
    return std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0;
}
#else
QString Temp_Folder()
{
    static QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("lumivera-XXXXXX")));
    return folder.isValid() ? With_Separator(folder.path()) : QString();
}

bool Write_New_File(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()
        || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size()) {
        if (error)
            *error = Caption(284) + QLatin1Char(' ') + QDir::toNativeSeparators(path) + QStringLiteral(": ")
                + file.errorString();
        return false;
    }
    return true;
}

bool Move_Over(const QString &part, const QString &target)
{
    // Here a rename refuses an existing target.
    QFile::remove(target);
    return QFile::rename(part, target);
}
#endif

QString Temp_Path_Shown()
{
    QString path = QDir::tempPath();
    if (path.isEmpty())
        path = qEnvironmentVariable("TMPDIR");
    return QDir::toNativeSeparators(path);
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

QStringList Machine_Subjects_Folders()
{
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share/:/usr/share/");
    QStringList folders;
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative entries mean nothing here and are passed over.
        if (!QDir::isAbsolutePath(dir))
            continue;
        const QString folder = With_Separator(QDir::cleanPath(dir)) + QStringLiteral("lumivera") + QDir::separator()
            + G().ProgramCode + QDir::separator() + Caption(10) + QDir::separator();
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

void Set_Paths()
{
    Globals &g = G();
    const QString programFolder = Program_Folder();
    if (Folder_Is_Read_Only(programFolder)) {
        const QString appData = Get_Application_Data_Folder();
        if (!appData.isEmpty()) {
            g.DataDir = With_Separator(appData) + g.ProductTitle + QDir::separator();
        } else {
            const QString temp = Temp_Folder();
            if (temp.isEmpty()) {
                Show_Error_Box(QStringLiteral("Set_Paths"),
                               Caption(289) + QLatin1Char(' ') + Temp_Path_Shown());
                return;
            }
            g.DataDir = temp + g.ProductTitle + QDir::separator();
        }
        if (!QDir(g.DataDir).exists() && !QDir().mkpath(g.DataDir)) {
            Show_Error_Box(QStringLiteral("Set_Paths"), Caption(176) + QLatin1Char(' ') + g.DataDir);
            return;
        }
        // A first-time user gets the virtual subjects shipped with the
        // program; an existing folder is never overwritten.
        if (!QDir(g.DataDir + Caption(11)).exists())
            Copy_Folder(programFolder + Caption(11), g.DataDir + Caption(11));
        g.UserSubjectsDir = g.DataDir + Caption(10) + QDir::separator();
        g.MachineSubjectsDirs = Machine_Subjects_Folders();
    } else {
        g.DataDir = programFolder;
        g.UserSubjectsDir.clear();
        g.MachineSubjectsDirs.clear();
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
