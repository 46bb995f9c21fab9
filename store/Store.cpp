/*
 * Wraps the SQLite engine for the stores. Connection opens a keyed store file and turns engine
 * failures into StoreError, and Statement prepares, binds, steps and reads on one connection,
 * reporting failures through the connection's fail. A read-only Connection first tries
 * Open_Decoded with the SHA-256 of the password and falls back to the engine's keyed open. An
 * optional work limit installs a progress handler that interrupts statements once the budget is
 * spent. The file also holds the error texts, identifier quoting and the copying of a template
 * into a new store.
 */
#include "Store.h"
#include "StoreEngine.h"

#include "ReadOnlyFiles.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace lumi::store {

StoreError::StoreError(const QString &message, const QString &file, int code)
    : std::runtime_error(message.toStdString()), m_message(message), m_file(file), m_code(code)
{
}

bool StoreError::isBusy() const
{
    // Only the low byte, the primary code, is compared, so extended codes count too: 517 has low
    // byte 5 and reads as busy.
    return (m_code & 0xff) == SQLITE_BUSY || (m_code & 0xff) == SQLITE_LOCKED;
}

bool StoreError::needsWriter() const
{
    return (m_code & 0xff) == SQLITE_READONLY;
}

QByteArray Raw_Key_Bytes(const QString &password)
{
    // 32 bytes, the length Open_Decoded requires; Raw_Key writes the same bytes as hex, so both
    // ways of opening derive one key from a password.
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
}

QByteArray Raw_Key(const QString &password)
{
    // 32 bytes become 64 uppercase hex digits, which gives a 67-character x'...' literal.
    return "x'" + Raw_Key_Bytes(password).toHex().toUpper() + "'";
}

namespace {
StoreTexts &texts()
{
    // A function-local static, so the texts exist before first use; Set_Store_Texts replaces them
    // as a whole.
    static StoreTexts table;
    return table;
}
}  // namespace

void Set_Store_Texts(const StoreTexts &table)
{
    texts() = table;
}

const StoreTexts &Store_Texts()
{
    return texts();
}

void Require_Regular_File(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return;
    // A folder or a pipe named like a store is not "missing"; opening a pipe
    // would also wait for a writer for ever.
    const QString &text = info.exists() ? texts().notRegular : texts().missing;
    // SQLITE_CANTOPEN lets callers handle this like an open that the engine itself refused.
    throw StoreError(text + QLatin1Char(' ') + path, path, SQLITE_CANTOPEN);
}

Connection::Connection(const StoreDescription &store, OpenMode mode) : m_path(store.path)
{
    // Never let the engine create a missing file by accident: a stray empty
    // store would hide the real problem ("no such table").
    if (mode != OpenMode::Create)
        Require_Regular_File(store.path);

    // Reads take our own road when the file allows it; the engine's road
    // below then only serves files that do not open that way, and reports
    // why.
    if (mode == OpenMode::ReadOnly) {
        // Open_Decoded returns nullptr on any mismatch instead of failing, so such a file falls
        // through to the engine's open below, which reports the real error.
        m_db = Open_Decoded(store.path, Raw_Key_Bytes(store.password));
        if (m_db) {
            // Waits up to 5000 ms on a locked file before a call fails with a busy code (see
            // isBusy).
            sqlite3_busy_timeout(m_db, 5000);
            boundWork(store.workLimit);
            sqlite3_exec(m_db, "PRAGMA cache_size = 64", nullptr, nullptr, nullptr);
            return;
        }
    }

    // Like every connection, it serves one thread from its opening to its
    // closing: no call needs the engine's per-call mutex.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case OpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case OpenMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case OpenMode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    const QByteArray path = store.path.toUtf8();
    // Even on failure the engine usually returns a handle that carries the message, and that
    // handle must still be closed.
    int rc = sqlite3_open_v2(path.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // No handle: the engine had no memory for one, or could not be loaded.
        const QString problem = Store_Engine_Problem();
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                     : (problem.isEmpty() ? QStringLiteral("out of memory") : problem);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError(message, store.path, rc);
    }
    sqlite3_busy_timeout(m_db, 5000);
    boundWork(store.workLimit);
    const QByteArray key = Raw_Key(store.password);
    rc = sqlite3_key(m_db, key.constData(), key.size());
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError(message, store.path, rc);
    }
    if (mode != OpenMode::Create) {
        // A wrong key only shows at the first read: read now so that opening
        // fails, as callers expect.
        char *err = nullptr;
        rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            // The work limit also applies to this probe, so a very small limit can make the open
            // itself fail with the too-much-work text.
            const QString message = Work_Exhausted(rc) ? Too_Much_Work_Text(store.path)
                                                       : QString::fromUtf8(err ? err : sqlite3_errmsg(m_db));
            sqlite3_free(err);
            sqlite3_close(m_db);
            m_db = nullptr;
            throw StoreError(message, store.path, rc);
        }
    }
}

Connection::~Connection()
{
    // sqlite3_close_v2 keeps the engine handle until every statement prepared on it has been
    // finalized.
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Connection::boundWork(qint64 limit)
{
    if (limit <= 0)
        return;
    // The handler runs every 1000 engine steps, so the limit counts thousands. A limit of
    // 2,500,000 gives 2500: the 2501st call takes it to -1 and interrupts. Any limit below 1000
    // gives 0, which interrupts at the first call. Nothing resets the counter, so the budget
    // covers the connection's whole life, not one statement.
    m_workLeft = limit / 1000;
    sqlite3_progress_handler(
        m_db, 1000, [](void *left) { return --*static_cast<qint64 *>(left) < 0 ? 1 : 0; }, &m_workLeft);
}

bool Connection::Work_Exhausted(int code) const
{
    // A counter below zero separates the work limit from other interrupts; once spent it stays
    // below zero, and every later progress call interrupts as well.
    return (code & 0xff) == SQLITE_INTERRUPT && m_workLeft < 0;
}

QString Connection::Too_Much_Work_Text(const QString &path)
{
    return texts().tooMuchWork + QLatin1Char(' ') + path;
}

void Connection::fail(int code) const
{
    if (Work_Exhausted(code))
        throw StoreError(Too_Much_Work_Text(m_path), m_path, code);
    // fail always throws; the message is the connection's last error, so fail must be called
    // straight after the call that failed.
    throw StoreError(QString::fromUtf8(sqlite3_errmsg(m_db)), m_path, code);
}

Statement Connection::prepare(const QString &sql)
{
    return Statement(*this, sql);
}

void Connection::execute(const QString &sql)
{
    char *err = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString message =
            Work_Exhausted(rc) ? Too_Much_Work_Text(m_path) : QString::fromUtf8(err ? err : sqlite3_errmsg(m_db));
        sqlite3_free(err);
        throw StoreError(message, m_path, rc);
    }
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

Statement::Statement(Connection &connection, const QString &sql) : m_connection(&connection)
{
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in sql is prepared: the tail pointer is not asked for, so any text
    // after it is ignored.
    const int rc = sqlite3_prepare_v2(connection.handle(), utf8.constData(), utf8.size(), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        connection.fail(rc);
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept
    : m_connection(other.m_connection), m_stmt(other.m_stmt), m_hasRow(other.m_hasRow),
      m_columnNames(std::move(other.m_columnNames))
{
    // Only the handle is cleared, so the moved-from object's destructor finalizes nothing.
    other.m_stmt = nullptr;
}

void Statement::check(int code) const
{
    if (code != SQLITE_OK)
        m_connection->fail(code);
}

Statement &Statement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the text, because utf8 is freed when this call
    // returns.
    check(sqlite3_bind_text(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT));
    return *this;
}

Statement &Statement::bind(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

Statement &Statement::bind(int index, const QByteArray &value)
{
    // An empty array still binds an (empty) blob, not NULL.
    check(sqlite3_bind_blob(m_stmt, index, value.isNull() ? "" : value.constData(), value.size(), SQLITE_TRANSIENT));
    return *this;
}

Statement &Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

Statement &Statement::bind(int index, const QVariant &value)
{
    // An invalid or null variant binds NULL, whatever its type.
    if (!value.isValid() || value.isNull())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::QByteArray: return bind(index, value.toByteArray());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    // Bool binds as the integer 0 or 1.
    case QMetaType::Bool: return bind(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return bind(index, value.toDouble());
    // Any other type binds as its toString text.
    default: return bind(index, value.toString());
    }
}

Statement &Statement::bindUtf8(int index, QByteArrayView text)
{
    // With SQLITE_STATIC the engine keeps the pointer, so the bytes must outlive every step until
    // a reset or rebinding. A null view binds empty text, not NULL.
    check(sqlite3_bind_text(m_stmt, index, text.isNull() ? "" : text.data(), int(text.size()), SQLITE_STATIC));
    return *this;
}

bool Statement::next()
{
    const int rc = sqlite3_step(m_stmt);
    // m_hasRow decides whether column reads are allowed; a finished or failed step clears it, so
    // checkColumn rejects reads after the last row.
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
        return true;
    }
    m_hasRow = false;
    if (rc == SQLITE_DONE)
        return false;
    m_connection->fail(rc);
}

void Statement::run()
{
    // Steps to the end and throws away any rows, for statements whose result is not read.
    while (next()) {
    }
}

void Statement::reset()
{
    // The reset's result is not checked. clear_bindings sets every parameter to NULL, so each new
    // use must bind them all again.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_hasRow = false;
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

int Statement::columnIndex(const QString &name) const
{
    // The names are taken once: readers look columns up by name on every row.
    if (m_columnNames.isEmpty()) {
        const int count = columnCount();
        for (int i = 0; i < count; ++i)
            m_columnNames.append(columnName(i));
    }
    for (qsizetype i = 0; i < m_columnNames.size(); ++i) {
        // Compared without case, as the engine matches column names. When names repeat the first
        // one wins: in "SELECT a, A", "A" finds column 0.
        if (m_columnNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int Statement::requireColumn(const QString &name) const
{
    const int index = columnIndex(name);
    // Unlike columnIndex, a missing name throws (SQLITE_ERROR) instead of returning -1.
    if (index < 0)
        throw StoreError(QStringLiteral("no such column: %1").arg(name), m_connection->path(), SQLITE_ERROR);
    return index;
}

void Statement::checkColumn(int column) const
{
    if (!m_hasRow)
        throw StoreError(QStringLiteral("No current record."), m_connection->path(), SQLITE_MISUSE);
    // Checked against the prepared statement's column count, so any index from 0 to count - 1
    // passes.
    if (column < 0 || column >= columnCount())
        throw StoreError(QStringLiteral("column index %1 out of range").arg(column), m_connection->path(), SQLITE_RANGE);
}

bool Statement::isNull(int column) const
{
    checkColumn(column);
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString Statement::text(int column) const
{
    checkColumn(column);
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    if (!data)
        return QString();
    // The length is read after the text call, the order in which the engine's byte count matches
    // the converted text.
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

qint64 Statement::integer(int column) const
{
    checkColumn(column);
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    checkColumn(column);
    return sqlite3_column_double(m_stmt, column);
}

QByteArray Statement::blob(int column) const
{
    checkColumn(column);
    const void *data = sqlite3_column_blob(m_stmt, column);
    const int size = sqlite3_column_bytes(m_stmt, column);
    // A NULL column and a zero-length blob both come back as an empty but non-null array, just as
    // bind stores an empty array as an empty blob.
    if (!data || size <= 0)
        return QByteArray("");
    return QByteArray(static_cast<const char *>(data), size);
}

QVariant Statement::value(int column) const
{
    checkColumn(column);
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_BLOB: return QVariant(blob(column));
    case SQLITE_NULL: return QVariant();
    // Text values land here.
    default: return QVariant(text(column));
    }
}

Statement::Type Statement::type(int column) const
{
    checkColumn(column);
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Real;
    case SQLITE_BLOB: return Type::Blob;
    case SQLITE_NULL: return Type::Null;
    default: return Type::Text;
    }
}

QByteArrayView Statement::utf8(int column) const
{
    checkColumn(column);
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    if (!data)
        return QByteArrayView();
    // The view points into the engine's row and is valid only until the next step, reset or
    // conversion of that column.
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, column));
}

QString Quote_Identifier(const QString &name)
{
    QString quoted = name;
    // Embedded quotes are doubled: my"col becomes "my""col".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

int Write_All(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        // Loops because write may take fewer bytes than asked.
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        // Returns errno on failure, or EIO when write returns 0 so that a stalled write cannot
        // loop for ever; 0 means every byte was written.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        written += n;
    }
    return 0;
}

void Copy_Template(const QString &templatePath, const QString &targetPath)
{
    QFile source(templatePath);
    // A template that cannot be read leaves the target untouched and reports nothing, as every
    // failure below does.
    if (!source.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = source.readAll();
    source.close();
    // A new file beside the target, for its owner alone whatever the umask
    // and the template's rights (a store holds students' data), put in the
    // target's place when complete.
    const QByteArray target = QFile::encodeName(targetPath);
    QByteArray part;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // For target s.db in process 4321 the names tried are s.db.new-4321-0, then -1 and so on,
        // up to -99 while each name is taken.
        part = target + ".new-" + QByteArray::number(quint64(::getpid())) + '-' + QByteArray::number(attempt);
        fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // O_EXCL and O_NOFOLLOW make the open fail rather than reuse an existing file or follow a
        // link; only EEXIST moves on to the next name.
        if (fd < 0 && errno != EEXIST)
            return;
    }
    if (fd < 0)
        return;
    // The data is flushed to disk before the rename, so once renamed the target is never a file
    // whose bytes were not written.
    const bool complete = Write_All(fd, bytes) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    // The rename replaces the target in one step; on any failure the part file is removed and the
    // old target stays.
    if (!complete || ::rename(part.constData(), target.constData()) != 0)
        ::unlink(part.constData());
}

}  // namespace lumi::store
