/*
 * Opens and writes user-named files at the level of descriptors and lstat, so that what is checked
 * is what is used. Open_Regular_File opens without blocking, checks the type on the open
 * descriptor, then hands it to a QFile. An OutputFile is used in order: Begin checks the path and
 * creates a hidden new file beside it; the caller writes through file() or by name at newPath();
 * Finish syncs, checks again and renames. Any refusal is kept for refusal() and Refusal_Text, and
 * the destructor removes the new file unless Finish put it in place.
 */
#include "UserFiles.h"

#include "Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lumi {
namespace {

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString System_Text(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

}  // namespace

bool Open_Regular_File(const QString &path, QFile &file, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a pipe waits for a writer for ever.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // A missing file gets caption 280 with the path; any other failure names the path and the
    // system's text.
    if (fd < 0) {
        const int code = errno;
        if (error)
            *error = code == ENOENT ? Caption(280) + QLatin1Char(' ') + Shown(path)
                                    : Shown(path) + QStringLiteral(": ") + System_Text(code);
        return false;
    }
    struct stat info {};
    // The type is checked on the descriptor, not the name, so a folder (which opens read-only) or
    // a pipe is refused even if the name was swapped before the open.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (error)
            *error = Caption(281) + QLatin1Char(' ') + Shown(path);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // With O_NONBLOCK cleared just above, reads block normally; QFile owns the descriptor from
    // here and closes it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = Shown(path) + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

bool Same_File(const QString &a, const QString &b)
{
    struct stat first {};
    struct stat second {};
    // stat follows links; false when either path cannot be stat'ed.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

OutputFile::OutputFile(const QString &path, int mode) : m_path(path), m_mode(mode) {}

OutputFile::~OutputFile()
{
    if (m_file.isOpen())
        m_file.close();
    if (!m_done && !m_newPath.isEmpty())
        ::unlink(QFile::encodeName(m_newPath).constData());
}

// Returns false so that callers can return its result; code 0 leaves no system text.
bool OutputFile::Refuse(OutputRefusal refusal, int code)
{
    m_refusal = refusal;
    m_systemError = code ? System_Text(code) : QString();
    return false;
}

bool OutputFile::Check_Path()
{
    struct stat info {};
    // lstat, so a link at the path is seen as a link and not followed.
    if (::lstat(QFile::encodeName(m_path).constData(), &info) != 0) {
        if (errno == ENOENT)
            return true;  // a new file
        return Refuse(OutputRefusal::System, errno);
    }
    if (S_ISLNK(info.st_mode))
        return Refuse(OutputRefusal::Link);
    if (!S_ISREG(info.st_mode))
        return Refuse(OutputRefusal::NotRegular);
    // Only a file owned by the effective user may be replaced.
    if (info.st_uid != ::geteuid())
        return Refuse(OutputRefusal::OtherOwner);
    // Inputs are compared by device and inode, so an input reached through a link or under another
    // name still counts; an input that cannot be stat'ed is skipped.
    for (const QString &input : std::as_const(m_inputs)) {
        struct stat read {};
        if (::stat(QFile::encodeName(input).constData(), &read) == 0 && read.st_dev == info.st_dev
            && read.st_ino == info.st_ino)
            return Refuse(OutputRefusal::Input);
    }
    return true;
}

bool OutputFile::Begin(const QStringList &inputs)
{
    // Kept so that Finish can run the same checks again.
    m_inputs = inputs;
    if (!Check_Path())
        return false;
    // A name of our own beside the path: made new, never an existing file
    // opened (a link planted there is not followed either).
    const QFileInfo info(m_path);
    const QString folder = info.absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Eight hex digits of system randomness in the same folder: "report.csv" becomes something
        // like ".report.csv.00a1b2c3.part"; being in the same folder keeps the later rename within
        // one file system.
        const QString candidate = folder + QStringLiteral("/.") + info.fileName()
            + QStringLiteral(".%1.part").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        // O_EXCL with O_NOFOLLOW fails on anything already at the name, a link included; EEXIST
        // tries another name, up to 100 times, and the mode is reduced by the umask.
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(m_mode));
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Refuse(OutputRefusal::System, errno);
        }
        // Set before QFile takes the descriptor, so the destructor removes the file even if that
        // open fails.
        m_newPath = candidate;
        if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return Refuse(OutputRefusal::System, EIO);
        }
        return true;
    }
    return Refuse(OutputRefusal::System, EEXIST);
}

bool OutputFile::Finish()
{
    // Without a successful Begin there is nothing to put in place; the refusal stays as Begin left
    // it.
    if (m_newPath.isEmpty())
        return false;
    if (m_file.isOpen()) {
        // The data reaches the disk before the rename makes it visible under the path.
        if (!m_file.flush() || ::fsync(m_file.handle()) != 0) {
            const int code = errno ? errno : EIO;
            m_file.close();
            return Refuse(OutputRefusal::System, code);
        }
        m_file.close();
    } else {
        // Written by name (the store engine, which syncs its own writes).
        const int fd = ::open(QFile::encodeName(m_newPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return Refuse(OutputRefusal::System, errno);
        const bool synced = ::fsync(fd) == 0;
        // Saved before close, which can change errno.
        const int code = errno;
        ::close(fd);
        if (!synced)
            return Refuse(OutputRefusal::System, code);
    }
    // The path may have changed since Begin: the same checks again. A
    // rename replaces whatever entry is there without following it.
    if (!Check_Path())
        return false;
    // On failure the new file stays behind and the destructor removes it.
    if (std::rename(QFile::encodeName(m_newPath).constData(), QFile::encodeName(m_path).constData()) != 0)
        return Refuse(OutputRefusal::System, errno);
    // Keeps the destructor from unlinking anything at the hidden name.
    m_done = true;
    return true;
}

QString OutputFile::Refusal_Text() const
{
    const QString path = Shown(m_path);
    switch (m_refusal) {
    case OutputRefusal::None: return QString();
    case OutputRefusal::Link: return Caption(334) + QLatin1Char(' ') + path;
    case OutputRefusal::NotRegular: return Caption(281) + QLatin1Char(' ') + path;
    case OutputRefusal::OtherOwner: return Caption(335) + QLatin1Char(' ') + path;
    case OutputRefusal::Input: return Caption(336) + QLatin1Char(' ') + path;
    case OutputRefusal::System: return Caption(284) + QLatin1Char(' ') + path + QStringLiteral(": ") + m_systemError;
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

}  // namespace lumi
