#include "FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

#include <ctime>

namespace lumi {
namespace {

qint64 Nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Once a file's last write is older than this, any write gives it a later time.
constexpr qint64 SettledAfterNs = 3'000'000'000;

}  // namespace

std::optional<FileIdentity> Identity_Of(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    FileIdentity identity;
    identity.device = quint64(info.st_dev);
    identity.inode = quint64(info.st_ino);
    identity.size = qint64(info.st_size);
    identity.modified = Nanoseconds(info.st_mtim);
    identity.changed = Nanoseconds(info.st_ctim);
    return identity;
}

bool Identity_Settled(const FileIdentity &identity)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return identity.modified < Nanoseconds(now) - SettledAfterNs;
}

}  // namespace lumi
