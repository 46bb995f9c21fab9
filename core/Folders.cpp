/*
 * Finds and prepares the program's folders: the program folder, which can be overridden, a private
 * temporary folder for each run, the user's data folder when the program folder cannot be written,
 * and the subject folders kept in G(). The temporary folder is one PrivateTempFolder made on first
 * use and held by descriptors. Every write, rename, removal or read of a temp file goes through
 * Temp_Directory, which hands out that descriptor only for the folder's own path and a bare name.
 * Set_Paths takes folder names and messages from captions, so it relies on them being loaded, and
 * Publish_Folders writes the resulting paths to the settings.
 */
#include "Folders.h"

#include "Captions.h"
#include "Globals.h"
#include "Platform.h"
#include "Settings.h"
#include "Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumi {
namespace {

// Empty until Set_Program_Folder sets it; while it is empty, the executable's folder is used.
QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

// Copies one file to a new file that its owner alone may read and write
// (and run, when the source may be run), whatever the source's rights: what
// the centre keeps in its data folder is the student's.
bool Copy_File_Private(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    // An execute bit on the source for anyone makes the copy 0700; otherwise the copy is 0600.
    const bool runnable = in.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    const QByteArray name = QFile::encodeName(target);
    // O_EXCL makes the copy fail when the target name already exists, so nothing is overwritten.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, runnable ? 0700 : 0600);
    if (fd < 0)
        return false;
    const int code = store::Write_All(fd, bytes);
    const bool complete = ::close(fd) == 0 && code == 0;
    // A short write or a failed close removes the partial copy.
    if (!complete)
        ::unlink(name.constData());
    return complete;
}

}  // namespace

// Creates each missing folder from the top down with mode 0700, before the umask; folders that
// exist are left as they are, rights included. The recursion ends at the root, whose parent is
// itself.
bool Make_Private_Path(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString above = QFileInfo(clean).path();
    if (above != clean && !Make_Private_Path(above))
        return false;
    // A mkdir that fails because the folder appeared in the meantime still succeeds when a folder
    // is now there.
    return ::mkdir(QFile::encodeName(clean).constData(), 0700) == 0 || QFileInfo(clean).isDir();
}

// Adds one native separator at the end when it is missing, so names can be appended directly.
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

namespace {

// A step tests run between a look at the private folder and its use.
std::function<void()> &tempFolderStep()
{
    static std::function<void()> step;
    return step;
}

void Temp_Folder_Step()
{
    if (tempFolderStep())
        tempFolderStep()();
}

bool Is_Private(const struct stat &info)
{
    // Private means owned by this process's effective user, with no rights at all for group or
    // others.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Nobody but its owner (or the system) can rename or remove what another
// user made in the folder: it has the sticky bit, or no one else may write
// in it at all.
bool Others_Cannot_Rename_In(const struct stat &info)
{
    if (!S_ISDIR(info.st_mode))
        return false;
    if (info.st_mode & S_ISVTX)
        return true;
    // Without the sticky bit, neither group nor others may write, and the owner must be this user
    // or root.
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 && (info.st_uid == ::geteuid() || info.st_uid == 0);
}

QString Error_Text(int code, const QString &path)
{
    // EEXIST and ELOOP, a name already there or a link that O_NOFOLLOW refuses, get caption 283
    // and the path alone; every other error gets caption 284, the path and the system's text.
    return (code == EEXIST || code == ELOOP)
        ? Caption(283) + QLatin1Char(' ') + QDir::toNativeSeparators(path)
        : Caption(284) + QLatin1Char(' ') + QDir::toNativeSeparators(path) + QStringLiteral(": ")
            + QString::fromLocal8Bit(::strerror(code));
}

// The folder of this run, held open. Its path is handed to others (the
// activity's TMPDIR, the hand-off's sound files); the program itself only
// uses the descriptor, so a folder renamed or replaced by a link under it
// leads nowhere.
class PrivateTempFolder {
public:
    ~PrivateTempFolder() { Remove(); }

    // The folder's path while it is ours and still at that path; a folder
    // taken away (a cleaner of old files) is made anew.
    QString path()
    {
        // A folder found unusable is given up and a new one is made, so the path can change
        // between calls; an empty path means none could be made.
        if (Usable())
            return m_path;
        Close();
        Make();
        return m_path;
    }

    // The descriptor of the folder at path, when that is this run's folder
    // and still where it was made; -1 otherwise.
    int directory(const QString &path)
    {
        // The path must equal the one last handed out, so a path from before a remake is refused.
        return !path.isEmpty() && path == m_path && Usable() ? m_dir : -1;
    }

    void Remove()
    {
        if (m_dir < 0)
            return;
        struct stat info {};
        // Only a folder still private to this user is emptied.
        if (::fstat(m_dir, &info) == 0 && Is_Private(info)) {
            Temp_Folder_Step();
            // Only what lies directly inside: an activity may still be
            // running with a folder of its own in here, which then stays.
            const int listing = ::dup(m_dir);
            // The listing uses a duplicate descriptor, because closedir closes the descriptor it
            // was given and m_dir must stay open for the unlinkat calls.
            if (DIR *dir = listing >= 0 ? ::fdopendir(listing) : nullptr) {
                while (const dirent *entry = ::readdir(dir)) {
                    struct stat file {};
                    // AT_SYMLINK_NOFOLLOW makes a link count as a link, so the link itself is
                    // removed and never followed.
                    if (::fstatat(m_dir, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0
                        && (S_ISREG(file.st_mode) || S_ISLNK(file.st_mode)))
                        ::unlinkat(m_dir, entry->d_name, 0);
                }
                ::closedir(dir);
            } else if (listing >= 0) {
                ::close(listing);
            }
            // The name goes only while it is still this folder's.
            if (At_Its_Name(info))
                ::unlinkat(m_parent, m_name.constData(), AT_REMOVEDIR);
        }
        // The descriptors are closed in every case, so a later path() makes a new folder.
        Close();
    }

private:
    bool At_Its_Name(const struct stat &held) const
    {
        struct stat named {};
        // The same device and inode under the name as behind the held descriptor mean the name
        // still leads to this folder and not to a replacement.
        return ::fstatat(m_parent, m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino;
    }

    bool Usable() const
    {
        struct stat held {};
        // An st_nlink of 0 means the folder was removed while it was held open.
        return m_dir >= 0 && ::fstat(m_dir, &held) == 0 && Is_Private(held) && held.st_nlink > 0 && At_Its_Name(held);
    }

    void Make()
    {
        const QString system = QDir::tempPath();
        if (system.isEmpty())
            return;
        // The system temporary folder stays open as m_parent, so the later name checks and the
        // removal are made relative to it.
        const int parent = ::open(QFile::encodeName(system).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat parentInfo {};
        if (parent < 0)
            return;
        // A parent in which others could rename the folder away is refused, and no folder is made.
        if (::fstat(parent, &parentInfo) != 0 || !Others_Cannot_Rename_In(parentInfo)) {
            ::close(parent);
            return;
        }
        // Up to 100 random names are tried; only a name already taken leads to another try, and
        // any other mkdir error stops.
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray name = "lumivera-";
            static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
            for (int i = 0; i < 10; ++i)
                name += Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))];
            if (::mkdirat(parent, name.constData(), 0700) != 0) {
                if (errno == EEXIST)
                    continue;
                break;
            }
            const int dir = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat info {};
            // The new folder is opened without following links and checked again; if it is not
            // private, it is removed and no folder is made.
            if (dir < 0 || ::fstat(dir, &info) != 0 || !Is_Private(info)) {
                if (dir >= 0)
                    ::close(dir);
                ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
                break;
            }
            m_parent = parent;
            m_dir = dir;
            m_name = name;
            m_path = With_Separator(QDir(system).filePath(QFile::decodeName(name)));
            return;
        }
        ::close(parent);
    }

    void Close()
    {
        if (m_dir >= 0)
            ::close(m_dir);
        if (m_parent >= 0)
            ::close(m_parent);
        m_dir = -1;
        m_parent = -1;
        m_name.clear();
        m_path.clear();
    }

    int m_parent = -1;
    int m_dir = -1;
    QByteArray m_name;
    QString m_path;
};

PrivateTempFolder &privateTempFolder()
{
    // One folder per process; its destructor removes it at a normal exit unless Remove_Temp_Folder
    // has already done so.
    static PrivateTempFolder folder;
    return folder;
}

// A bare file name: nothing that leads out of the folder.
bool Is_Bare_Name(const QString &name)
{
    // Refusing a slash, "." and ".." leaves only names of entries directly inside the folder.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
        && name != QLatin1String("..");
}

int Temp_Directory(const QString &folder, const QString &name, QString *error)
{
    const int dir = Is_Bare_Name(name) ? privateTempFolder().directory(folder) : -1;
    // A refusal reads as a missing file (ENOENT) for the folder plus the name.
    if (dir < 0 && error)
        *error = Caption(284) + QLatin1Char(' ') + QDir::toNativeSeparators(folder + name) + QStringLiteral(": ")
            + QString::fromLocal8Bit(::strerror(ENOENT));
    return dir;
}

}  // namespace

QString Temp_Folder()
{
    return privateTempFolder().path();
}

bool Write_Temp_File(const QString &folder, const QString &name, const QByteArray &bytes, QString *error)
{
    const int dir = Temp_Directory(folder, name, error);
    if (dir < 0)
        return false;
    Temp_Folder_Step();
    const QByteArray file = QFile::encodeName(name);
    // O_EXCL makes an existing name an error instead of overwriting it.
    const int fd = ::openat(dir, file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = Error_Text(errno, folder + name);
        return false;
    }
    int code = store::Write_All(fd, bytes);
    // A failed close is reported only when the write succeeded, so the first error is the one
    // kept.
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0) {
        ::unlinkat(dir, file.constData(), 0);
        if (error)
            *error = Error_Text(code, folder + name);
        return false;
    }
    return true;
}

bool Rename_Temp_File(const QString &folder, const QString &from, const QString &to, QString *error)
{
    const int dir = Temp_Directory(folder, from, error);
    // The new name must be bare too, so the rename stays within the held folder.
    if (dir < 0 || !Is_Bare_Name(to))
        return false;
    if (::renameat(dir, QFile::encodeName(from).constData(), dir, QFile::encodeName(to).constData()) != 0) {
        if (error)
            *error = Error_Text(errno, folder + to);
        return false;
    }
    return true;
}

void Remove_Temp_File(const QString &folder, const QString &name)
{
    const int dir = Temp_Directory(folder, name, nullptr);
    // An unknown folder or a name that is not bare is ignored without a message.
    if (dir >= 0)
        ::unlinkat(dir, QFile::encodeName(name).constData(), 0);
}

std::optional<QByteArray> Read_Temp_File(const QString &folder, const QString &name, qint64 maxBytes)
{
    const int dir = Temp_Directory(folder, name, nullptr);
    // A folder or name that is refused, or a file that cannot be opened, gives nullopt; a read
    // error later gives the bytes read so far.
    if (dir < 0)
        return std::nullopt;
    const int fd = ::openat(dir, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried; an error or the end of the file stops the
        // loop.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
        // The result never exceeds maxBytes: a longer file gives only its first maxBytes bytes.
        if (bytes.size() > maxBytes) {
            bytes.truncate(maxBytes);
            break;
        }
    }
    ::close(fd);
    return bytes;
}

QString Temp_File_Reading_Path(const QString &folder, const QString &name)
{
    const int dir = Temp_Directory(folder, name, nullptr);
    if (dir < 0)
        return QString();
    // Opened by another library, the file is still reached through the
    // folder held open.
    const QString held = QStringLiteral("/proc/self/fd/%1").arg(dir);
    // Where /proc is available, the path goes through this process's open descriptor; otherwise
    // the plain folder path is given.
    return QFileInfo(held).isDir() ? held + QLatin1Char('/') + name : folder + name;
}

void Remove_Temp_Folder()
{
    privateTempFolder().Remove();
}

void Set_Temp_Folder_Step(std::function<void()> step)
{
    tempFolderStep() = std::move(step);
}

QString Temp_Path_Shown()
{
    QString path = QDir::tempPath();
    // This path is only for showing, and it falls back to TMPDIR when Qt reports no temp path.
    if (path.isEmpty())
        path = qEnvironmentVariable("TMPDIR");
    return QDir::toNativeSeparators(path);
}

bool File_Exists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A hidden file counts as missing.
    return info.isFile() && !info.isHidden();
}

bool Folder_Is_Read_Only(const QString &folder)
{
    // Writing is tested by creating a real file, so rights and the state of the disk all count; a
    // probe that cannot be opened or written means read-only.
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
    // On failure the user is asked to report the message, and an empty path is returned.
    if (!Make_Private_Path(folder)) {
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
    if (!Make_Private_Path(target)) {
        Show_Error_Box(QStringLiteral("Copy_Folder"), Caption(176) + QLatin1Char(' ') + target);
        return;
    }
    // Hidden entries are included, and each destination keeps the entry's path relative to the
    // source.
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = sourceDir.relativeFilePath(info.absoluteFilePath());
        const QString destination = QDir(target).filePath(relative);
        if (info.isDir()) {
            if (!Make_Private_Path(destination)) {
                Show_Error_Box(QStringLiteral("Copy_Folder"), Caption(176) + QLatin1Char(' ') + destination);
                // The first failure shows an error box and stops the copy, leaving what was
                // already copied.
                return;
            }
        } else if (!Copy_File_Private(info.absoluteFilePath(), destination)) {
            Show_Error_Box(QStringLiteral("Copy_Folder"),
                           Caption(178) + QLatin1Char('\n') + info.absoluteFilePath() + QLatin1Char('\n') + destination);
            return;
        }
    }
}

QStringList Machine_Subjects_Folders()
{
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // An unset or empty XDG_DATA_DIRS falls back to /usr/local/share and /usr/share.
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share/:/usr/share/");
    QStringList folders;
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative entries mean nothing here and are passed over.
        if (!QDir::isAbsolutePath(dir))
            continue;
        // Each entry gives the entry, the product folder, the program code and caption 10 as
        // nested folders, and a path already listed is not added again.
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
    // With a writable program folder, the data lives there and no user or machine subject folders
    // are used.
    if (Folder_Is_Read_Only(programFolder)) {
        // Profiles and results need a folder that lasts from one start to
        // the next; without one the centre cannot work, and says so.
        const QString appData = Get_Application_Data_Folder();
        // The data folder is the product title under the application data folder.
        const QString dataDir = appData.isEmpty() ? QString() : With_Separator(appData) + g.ProductTitle + QDir::separator();
        if (dataDir.isEmpty() || !Make_Private_Path(dataDir)) {
            const QString wanted = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            // The message names the folder that could not be made, or the standard data location
            // when no data folder was found.
            Message_Box(Caption(339) + QLatin1Char(' ')
                            + QDir::toNativeSeparators(dataDir.isEmpty() ? wanted : dataDir),
                        g.ProductTitle, Buttons::Ok, Icon::Critical);
            End_Program(1);
        }
        g.DataDir = dataDir;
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
    // These are set in both cases: the installed subjects and the activities always lie in the
    // program folder, and the virtual subjects in the data folder.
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
        // The paths are compared without regard to case, so a stored path that differs only in
        // case is not rewritten.
        if (stored.toUpper() != folder.toUpper())
            Registry_Save_String(key, QLatin1String(name), folder);
    }
}

}  // namespace lumi
