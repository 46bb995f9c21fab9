#include "StorePages.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace lumi::store {
namespace {

// The page size every store is written with.
constexpr int PageSize = 1024;
// Pages are moved in blocks of this size (the engine's file layer takes less
// than 128 KiB a call).
constexpr int BlockBytes = 64 * 1024;
// The page the engine leaves unused where its lock bytes lie (at 1 GiB).
constexpr qint64 LockBytePage = 0x40000000 / PageSize + 1;
// The start of every rollback journal.
constexpr unsigned char JournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

QString Journal_Path(const QString &path)
{
    return path + QStringLiteral("-journal");
}

void Put_Big_Endian(unsigned char *out, quint32 value)
{
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

// An engine handle on a file, used only for its file and locks: no key is
// given, and nothing is read through the engine.
struct Raw_Handle {
    sqlite3 *db = nullptr;
    sqlite3_file *file = nullptr;

    Raw_Handle(const QString &path, int flags)
    {
        const QByteArray name = path.toUtf8();
        const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
        if (rc != SQLITE_OK || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK
            || !file || !file->pMethods) {
            const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
            sqlite3_close(db);
            db = nullptr;
            throw StoreError(message, path, rc);
        }
    }
    ~Raw_Handle() { sqlite3_close(db); }
    Raw_Handle(const Raw_Handle &) = delete;
    Raw_Handle &operator=(const Raw_Handle &) = delete;
};

// The file size of an open engine file.
qint64 File_Size(sqlite3_file *file, const QString &path)
{
    sqlite3_int64 size = 0;
    const int rc = file->pMethods->xFileSize(file, &size);
    if (rc != SQLITE_OK)
        throw StoreError(QStringLiteral("The size of the file could not be read."), path, rc);
    return size;
}

void Read_Exactly(sqlite3_file *file, void *buffer, int bytes, qint64 offset, const QString &path)
{
    const int rc = file->pMethods->xRead(file, buffer, bytes, offset);
    if (rc != SQLITE_OK)
        throw StoreError(QStringLiteral("The file could not be read."), path, rc);
}

[[noreturn]] void Fail_System(const QString &what, const QString &path)
{
    throw StoreError(what + QLatin1Char(' ') + QString::fromLocal8Bit(strerror(errno)), path, SQLITE_IOERR);
}

void Write_All(int fd, const unsigned char *bytes, qint64 size, qint64 offset, const QString &path)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, bytes, size_t(size), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            Fail_System(QStringLiteral("The journal could not be written:"), path);
        bytes += written;
        size -= written;
        offset += written;
    }
}

void Sync(int fd, const QString &path)
{
    if (::fsync(fd) != 0)
        Fail_System(QStringLiteral("The journal could not be saved:"), path);
}

// Makes the journal's name in its folder last, as the engine does when it
// has just made a journal.
void Sync_Folder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The engine's sector size for a file, as its journal uses it.
int Sector_Size(sqlite3_file *file)
{
    const int size = file->pMethods->xSectorSize(file);
    if (size < 32)
        return 512;
    return std::min(size, 0x10000);
}

// The rollback journal of the target's pages 1 to pages, in the engine's
// format: a header (magic, record count, checksum seed, size before,
// sector and page size) one sector long, then for each page its number, its
// bytes as stored and a checksum. The count is written as zero and set once
// the records are on disk, so a journal cut short by a crash plays nothing
// back, as the engine's own.
class Journal {
public:
    Journal(const QString &target, sqlite3_file *file, qint64 pages) : m_path(Journal_Path(target))
    {
        // The target's own permissions, as the engine gives its journals.
        struct stat info {};
        const mode_t mode = ::stat(QFile::encodeName(target).constData(), &info) == 0 ? (info.st_mode & 0777) : 0644;
        const QByteArray name = QFile::encodeName(m_path);
        // Never another's journal: that one is the engine's to deal with.
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd < 0)
            Fail_System(QStringLiteral("The journal could not be made:"), m_path);
        try {
            ::fchmod(m_fd, mode);
            Write(target, file, pages);
        } catch (...) {
            // Cut short before the target was touched: it is not needed.
            ::close(m_fd);
            ::unlink(name.constData());
            throw;
        }
    }

    ~Journal()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // The commit: without its journal the target stays as it is now.
    void Remove()
    {
        ::close(m_fd);
        m_fd = -1;
        if (::unlink(QFile::encodeName(m_path).constData()) != 0)
            Fail_System(QStringLiteral("The journal could not be removed:"), m_path);
        Sync_Folder(m_path);
    }

private:
    void Write(const QString &target, sqlite3_file *file, qint64 pages)
    {
        const int sector = Sector_Size(file);
        quint32 seed = 0;
        sqlite3_randomness(sizeof seed, &seed);
        std::vector<unsigned char> header(size_t(sector), 0);
        std::copy(std::begin(JournalMagic), std::end(JournalMagic), header.begin());
        Put_Big_Endian(&header[12], seed);
        Put_Big_Endian(&header[16], quint32(pages));
        Put_Big_Endian(&header[20], quint32(sector));
        Put_Big_Endian(&header[24], PageSize);
        Write_All(m_fd, header.data(), sector, 0, m_path);

        // Records: number, page, checksum.
        constexpr int Record = 4 + PageSize + 4;
        std::vector<unsigned char> block;
        block.reserve(size_t(BlockBytes / Record + 1) * Record);
        qint64 offset = sector;
        quint32 records = 0;
        for (qint64 pgno = 1; pgno <= pages; ++pgno) {
            if (pgno == LockBytePage)
                continue;
            const size_t at = block.size();
            block.resize(at + Record);
            unsigned char *record = &block[at];
            Put_Big_Endian(record, quint32(pgno));
            Read_Exactly(file, record + 4, PageSize, (pgno - 1) * PageSize, target);
            quint32 checksum = seed;
            for (int i = PageSize - 200; i > 0; i -= 200)
                checksum += record[4 + i];
            Put_Big_Endian(record + 4 + PageSize, checksum);
            ++records;
            if (block.size() + Record > size_t(BlockBytes)) {
                Write_All(m_fd, block.data(), qint64(block.size()), offset, m_path);
                offset += qint64(block.size());
                block.clear();
            }
        }
        Write_All(m_fd, block.data(), qint64(block.size()), offset, m_path);
        Sync(m_fd, m_path);
        unsigned char count[4];
        Put_Big_Endian(count, records);
        Write_All(m_fd, count, 4, 8, m_path);
        Sync(m_fd, m_path);
        Sync_Folder(m_path);
    }

    QString m_path;
    int m_fd = -1;
};

}  // namespace

QByteArray Stored_First_Page(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray page = file.read(PageSize);
    return page.size() == PageSize ? page : QByteArray();
}

bool Copy_Stored_Pages(const QString &source, const QString &copyPath)
{
    Require_Regular_File(source);
    Raw_Handle handle(source, SQLITE_OPEN_READONLY);
    sqlite3_file *file = handle.file;
    if (file->pMethods->xLock(file, SQLITE_LOCK_SHARED) != SQLITE_OK)
        return false;
    struct Unlock {
        sqlite3_file *file;
        ~Unlock() { file->pMethods->xUnlock(file, SQLITE_LOCK_NONE); }
    } unlock{file};
    // A journal: a writer is at work or stopped half-way; the engine's road
    // deals with either.
    if (QFileInfo::exists(Journal_Path(source)))
        return false;
    const qint64 size = File_Size(file, source);
    if (size <= 0 || size % PageSize != 0)
        return false;

    QFile out(copyPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw StoreError(out.errorString(), copyPath, SQLITE_CANTOPEN);
    std::unique_ptr<char[]> block(new char[BlockBytes]);
    for (qint64 offset = 0; offset < size; offset += BlockBytes) {
        const int bytes = int(std::min<qint64>(BlockBytes, size - offset));
        Read_Exactly(file, block.get(), bytes, offset, source);
        if (out.write(block.get(), bytes) != bytes)
            throw StoreError(out.errorString(), copyPath, SQLITE_IOERR);
    }
    if (!out.flush())
        throw StoreError(out.errorString(), copyPath, SQLITE_IOERR);
    return true;
}

bool Replace_Stored_Pages(const StoreDescription &target, const QString &finished, const QByteArray &firstPageSeen,
                          const std::function<void()> &halfWay)
{
    QFile in(finished);
    if (!in.open(QIODevice::ReadOnly))
        throw StoreError(in.errorString(), finished, SQLITE_CANTOPEN);
    const qint64 size = in.size();
    if (size <= 0 || size % PageSize != 0)
        throw StoreError(QStringLiteral("This is not a store:"), finished, SQLITE_NOTADB);

    std::optional<Connection> locked(std::in_place, target, OpenMode::ReadWrite);
    // Taken now, and kept until the end: readers wait, as for any commit.
    locked->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(locked->handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        throw StoreError(QStringLiteral("The store's file is not at hand."), target.path, SQLITE_MISUSE);
    QByteArray first(PageSize, '\0');
    Read_Exactly(file, first.data(), PageSize, 0, target.path);
    if (first != firstPageSeen) {
        locked->execute(QStringLiteral("ROLLBACK"));
        return false;
    }
    const qint64 pages = File_Size(file, target.path) / PageSize;

    std::optional<Journal> journal;
    try {
        journal.emplace(target.path, file, pages);
        std::unique_ptr<char[]> block(new char[BlockBytes]);
        for (qint64 offset = 0; offset < size; offset += BlockBytes) {
            const int bytes = int(std::min<qint64>(BlockBytes, size - offset));
            if (in.read(block.get(), bytes) != bytes)
                throw StoreError(in.errorString(), finished, SQLITE_IOERR);
            const int rc = file->pMethods->xWrite(file, block.get(), bytes, offset);
            if (rc != SQLITE_OK)
                throw StoreError(QStringLiteral("The store could not be written."), target.path, rc);
            if (offset == 0 && halfWay)
                halfWay();
        }
        // Its pages are in the target's file now: removed before the sync,
        // the copy is never written out to the disk.
        in.close();
        QFile::remove(finished);
        int rc = file->pMethods->xTruncate(file, size);
        if (rc == SQLITE_OK)
            rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
        if (rc != SQLITE_OK)
            throw StoreError(QStringLiteral("The store could not be saved."), target.path, rc);
        journal->Remove();
    } catch (...) {
        // Before the journal is complete the target is untouched; after, the
        // engine rolls it back at the next opening, done here at once.
        const bool written = journal.has_value();
        journal.reset();
        locked.reset();
        if (written) {
            try {
                Connection restore(target, OpenMode::ReadWrite);
            } catch (const StoreError &) {
                // The next opener rolls it back.
            }
        }
        throw;
    }
    // The engine wrote nothing: this only lets go of the lock.
    locked->execute(QStringLiteral("COMMIT"));
    return true;
}

}  // namespace lumi::store
