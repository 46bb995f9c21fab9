#include "SubjectFolders.h"

#include "Captions.h"
#include "Folders.h"
#include "Globals.h"
#include "Platform.h"
#include "Store.h"
#include "SubjectCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace lumi {
namespace {

QString System_Error(const QString &path, int code)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + QString::fromLocal8Bit(::strerror(code));
}

FileIdentity Identity_Of_Stat(const struct stat &info)
{
    FileIdentity identity;
    identity.device = quint64(info.st_dev);
    identity.inode = quint64(info.st_ino);
    identity.size = qint64(info.st_size);
    identity.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return identity;
}

// The folder's descriptor, unless it is missing, not a folder or a link.
int Open_Folder(const QString &folder)
{
    // Without its last separator, or the name would be followed if a link.
    return ::open(QFile::encodeName(QDir::cleanPath(folder)).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The visible regular files of a folder, read through one descriptor of it;
// *identity is the folder's as listed.
QStringList List_Folder(const QString &folder, std::optional<FileIdentity> *identity)
{
    QStringList names;
    const int fd = Open_Folder(folder);
    if (fd < 0)
        return names;
    struct stat info {};
    if (::fstat(fd, &info) == 0)
        *identity = Identity_Of_Stat(info);
    const int listing = ::dup(fd);
    if (DIR *dir = listing >= 0 ? ::fdopendir(listing) : nullptr) {
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            // The entry's kind as the folder tells it saves a look-up per
            // file; only a file system that does not tell is asked.
            bool regular = entry->d_type == DT_REG;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat file {};
                regular = ::fstatat(fd, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode);
            }
            if (regular)
                names << QFile::decodeName(entry->d_name);
        }
        ::closedir(dir);
    } else if (listing >= 0) {
        ::close(listing);
    }
    ::close(fd);
    return names;
}

// True when the folder holds a visible regular file of that name, as its
// listing would show it.
bool Holds_Subject(const QString &folder, const QString &fileName)
{
    if (fileName.startsWith(QLatin1Char('.')))
        return false;
    const int fd = Open_Folder(folder);
    if (fd < 0)
        return false;
    struct stat file {};
    const bool regular =
        ::fstatat(fd, QFile::encodeName(fileName).constData(), &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode);
    ::close(fd);
    return regular;
}

// The bytes of a regular file, opened without following a link.
std::optional<QByteArray> Read_Regular_File(const QString &path, int *code)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *code = fd < 0 ? errno : EINVAL;
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *code = EIO;
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *code = EIO;
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

SubjectListings &SubjectListings::Shared()
{
    static SubjectListings listings;
    return listings;
}

SubjectListings::Looked SubjectListings::Look(const QString &folder)
{
    const std::optional<FileIdentity> now = Identity_Of(folder);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto kept = m_listings.constFind(folder);
        if (now && kept != m_listings.constEnd() && kept->identity == *now)
            return {kept->names, now, true};
        m_listings.remove(folder);
    }
    // A missing folder stays as it is until it has an identity.
    if (!now)
        return {{}, now, true};
    std::optional<FileIdentity> listed;
    QStringList names = List_Folder(folder, &listed);
    // Kept only when the folder did not change while it was listed and its
    // last change is older than a clock step.
    if (listed && *listed == *now && Identity_Settled(*now)) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_listings.insert(folder, {*now, names});
        return {names, now, true};
    }
    return {names, now, false};
}

QStringList SubjectListings::Sorted_Names(const QStringList &folders, const QString &suffix)
{
    QList<std::optional<FileIdentity>> identities;
    QList<QStringList> listings;
    bool kept = true;
    for (const QString &folder : folders) {
        Looked looked = Look(folder);
        identities << looked.identity;
        listings << std::move(looked.names);
        kept = kept && looked.kept;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (kept && m_sorted.folders == folders && m_sorted.suffix == suffix && m_sorted.identities == identities)
            return m_sorted.names;
    }
    QStringList names;
    for (const QStringList &listing : std::as_const(listings)) {
        for (const QString &name : listing) {
            if (name.endsWith(suffix, Qt::CaseInsensitive))
                names << name;
        }
    }
    names = Sorted_Ignoring_Case(std::move(names));
    // A name in several places is listed once.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (kept) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_sorted = {folders, suffix, identities, names};
    }
    return names;
}

void SubjectListings::Forget()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_listings.clear();
    m_sorted = {};
}

QStringList Subject_Folders()
{
    const Globals &g = G();
    QStringList folders;
    if (!g.UserSubjectsDir.isEmpty())
        folders << g.UserSubjectsDir;
    for (const QString &machine : g.MachineSubjectsDirs) {
        if (!folders.contains(machine) && machine != g.InstalledSubjectsDir)
            folders << machine;
    }
    folders << g.InstalledSubjectsDir;
    return folders;
}

QString Subject_Path(const QString &fileName)
{
    if (!Is_Subject_File_Name(fileName))
        return QString();
    const QStringList folders = Subject_Folders();
    // A look at the name in each place: cheaper than any listing, and never
    // behind the folder.
    for (const QString &folder : folders) {
        if (Holds_Subject(folder, fileName))
            return folder + fileName;
    }
    return folders.last() + fileName;
}

QStringList Subject_Names()
{
    return SubjectListings::Shared().Sorted_Names(Subject_Folders(), QStringLiteral(".") + G().LanguageCode);
}

QStringList Sorted_Ignoring_Case(QStringList names)
{
    // Each name's letters folded once, as the comparison that ignores case
    // folds them (unit by unit, a pair of surrogates as one character), all
    // in one buffer: sorting thousands of names then compares plain units.
    qsizetype length = 0;
    for (const QString &name : std::as_const(names))
        length += name.size();
    QString folded(length, Qt::Uninitialized);
    struct Keyed {
        QStringView key;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(names.size()));
    QChar *out = folded.data();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QChar *start = out;
        char16_t last = 0;
        for (const QChar c : names.at(i)) {
            const char16_t u = c.unicode();
            if (u < 0x80)
                *out++ = QChar(u >= 'A' && u <= 'Z' ? u + 32 : u);
            else if (QChar::isLowSurrogate(u) && QChar::isHighSurrogate(last))
                *out++ = QChar(QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(last, u))));
            else
                *out++ = QChar::isHighSurrogate(u) ? c : c.toCaseFolded();
            last = u;
        }
        keyed.push_back({QStringView(start, out), i});
    }
    std::sort(keyed.begin(), keyed.end(), [&names](const Keyed &a, const Keyed &b) {
        const int byKey = a.key.compare(b.key);
        return byKey != 0 ? byKey < 0 : names.at(a.index) < names.at(b.index);
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const Keyed &entry : keyed)
        sorted << names.at(entry.index);
    return sorted;
}

bool Subject_Changes_In_Place(const QString &fileName)
{
    const QString &user = G().UserSubjectsDir;
    return user.isEmpty() || Subject_Path(fileName) == user + fileName;
}

QString Make_User_Subjects_Folder(QString *error)
{
    const QString folder = G().UserSubjectsDir;
    if (folder.isEmpty()) {
        if (error)
            *error = Caption(451);
        return QString();
    }
    // The data folder above is normally there already; whatever is missing
    // is made for its owner alone.
    Make_Private_Path(QFileInfo(QDir::cleanPath(folder)).path());
    const QByteArray name = QFile::encodeName(QDir::cleanPath(folder));
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = Caption(451) + QLatin1Char('\n') + System_Error(folder, errno);
        return QString();
    }
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        if (error)
            *error = Caption(451) + QLatin1Char('\n') + System_Error(folder, ENOTDIR);
        return QString();
    }
    return folder;
}

QString Adding_Subjects_Folder(QString *error)
{
    if (G().UserSubjectsDir.isEmpty())
        return G().InstalledSubjectsDir;
    return Make_User_Subjects_Folder(error);
}

void Open_Subjects_Folder()
{
    QString error;
    const QString folder = Adding_Subjects_Folder(&error);
    if (folder.isEmpty()) {
        Message_Box(error, Default_Title(), Buttons::Ok, Icon::Exclamation);
        return;
    }
    const bool own = !G().UserSubjectsDir.isEmpty();
    const QString shown = QDir::toNativeSeparators(folder);
    if (!platform().web->Open_Folder(folder)) {
        Message_Box(Caption(374) + QStringLiteral("\n\n") + shown + (own ? QStringLiteral("\n\n") + Caption(450) : QString()),
                    Default_Title(), Buttons::Ok, Icon::Exclamation);
        return;
    }
    if (own)
        Message_Box(Caption(450) + QStringLiteral("\n\n") + shown, Default_Title(), Buttons::Ok, Icon::Information);
}

QString Writable_Subject_Path(const QString &fileName, bool *copied, QString *error)
{
    if (copied)
        *copied = false;
    if (!Is_Subject_File_Name(fileName)) {
        if (error)
            *error = Caption(174) + QStringLiteral(" \"") + fileName + QLatin1Char('"');
        return QString();
    }
    if (Subject_Changes_In_Place(fileName))
        return Subject_Path(fileName);
    const QString folder = Make_User_Subjects_Folder(error);
    if (folder.isEmpty())
        return QString();
    const QString source = Subject_Path(fileName);
    int code = 0;
    const std::optional<QByteArray> bytes = Read_Regular_File(source, &code);
    if (!bytes) {
        if (error)
            *error = Caption(453) + QLatin1Char('\n') + System_Error(source, code);
        return QString();
    }
    const int dir =
        ::open(QFile::encodeName(QDir::cleanPath(folder)).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        if (error)
            *error = Caption(453) + QLatin1Char('\n') + System_Error(folder, errno);
        return QString();
    }
    // A hidden name beside the target: never listed, never a subject.
    const QByteArray part = QFile::encodeName(QStringLiteral(".%1.%2.part")
                                                  .arg(fileName)
                                                  .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0')));
    const QByteArray target = QFile::encodeName(fileName);
    const int fd = ::openat(dir, part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    code = 0;
    if (fd < 0) {
        code = errno;
    } else {
        code = store::Write_All(fd, *bytes);
        if (code == 0 && ::fsync(fd) != 0)
            code = errno;
        if (::close(fd) != 0 && code == 0)
            code = errno;
        // A link never replaces what is at the name: a copy made meanwhile stays.
        if (code == 0 && ::linkat(dir, part.constData(), dir, target.constData(), 0) != 0)
            code = errno;
        ::unlinkat(dir, part.constData(), 0);
    }
    ::close(dir);
    // A copy that came meanwhile is the user's file now; it is kept.
    if (code == EEXIST)
        return folder + fileName;
    if (code != 0) {
        if (error)
            *error = Caption(453) + QLatin1Char('\n') + System_Error(folder + fileName, code);
        return QString();
    }
    if (copied)
        *copied = true;
    return folder + fileName;
}

}  // namespace lumi
