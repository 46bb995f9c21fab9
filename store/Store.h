#pragma once
// RAII access to the encrypted record stores (SQLCipher). Every operation
// opens its own Connection and lets it close at scope exit; values always
// travel as bound parameters.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace lumi::store {

// A store file and the password that guards it.
struct StoreDescription {
    QString path;
    QString password;
    // The engine steps one connection may take before it is stopped; 0: no
    // bound. Files from outside get one, so that tables that are endless
    // views (or joins of millions of rows) cannot keep a reader busy.
    qint64 workLimit = 0;
};

// Raised by every failing store operation; carries the engine's message and
// the file it concerns.
class StoreError : public std::runtime_error {
public:
    StoreError(const QString &message, const QString &file, int code = 0);
    const QString &message() const { return m_message; }
    const QString &file() const { return m_file; }
    int code() const { return m_code; }
    bool isBusy() const;  // the store was locked by another process
    // A read-only connection met what only a writing one may do: roll back
    // the journal a writer left behind when it stopped half-way.
    bool needsWriter() const;

private:
    QString m_message;
    QString m_file;
    int m_code;
};

enum class OpenMode { ReadWrite, ReadOnly, Create };

// The store layer's own messages for a path that cannot be a store; each is
// followed by a blank and the path. Programs set them once from their texts
// in the user's language; these are the defaults.
struct StoreTexts {
    QString missing = QStringLiteral("The file does not exist:");
    QString notRegular = QStringLiteral("This is not a regular file but a folder, a pipe or a device:");
    QString tooMuchWork = QStringLiteral("Reading this file takes far more work than any such file needs, so it is not read:");
};
void Set_Store_Texts(const StoreTexts &texts);
const StoreTexts &Store_Texts();
// Raises the message for a path that is not a regular file (missing, or a
// folder, pipe or device of that name); does nothing for a regular file or a
// link to one.
void Require_Regular_File(const QString &path);

// Writes all of bytes to the open file fd, going on after an interrupted or
// short write: 0 when everything was written, the system's error otherwise
// (EIO when the file takes no more).
int Write_All(int fd, const QByteArray &bytes);

// "x'<64 hex>'": the raw 256-bit key of a password (SHA-256 of its UTF-8
// bytes), so no key derivation runs on every open.
QByteArray Raw_Key(const QString &password);
// The same key as its 32 bytes.
QByteArray Raw_Key_Bytes(const QString &password);

class Statement;

class Connection {
public:
    explicit Connection(const StoreDescription &store, OpenMode mode = OpenMode::ReadWrite);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Statement prepare(const QString &sql);
    // Runs SQL without parameters or results (schema building in tools).
    void execute(const QString &sql);
    qint64 lastInsertRowId() const;
    int changes() const;
    const QString &path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    // Throws the engine's current error for this connection.
    [[noreturn]] void fail(int code) const;

private:
    // Stops the engine after limit steps (0: no bound), on either road.
    void boundWork(qint64 limit);
    bool Work_Exhausted(int code) const;
    static QString Too_Much_Work_Text(const QString &path);

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
    qint64 m_workLeft = 0;  // in thousands of engine steps, when bounded
};

class Statement {
public:
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement &operator=(Statement &&) = delete;

    // Parameters are numbered from 1, as in SQL.
    Statement &bind(int index, const QString &value);
    Statement &bind(int index, const char *value) { return bind(index, QString::fromUtf8(value)); }
    Statement &bind(int index, qint64 value);
    Statement &bind(int index, int value) { return bind(index, qint64(value)); }
    Statement &bind(int index, double value);
    Statement &bind(int index, const QByteArray &value);
    Statement &bindNull(int index);
    Statement &bind(int index, const QVariant &value);
    // Binds UTF-8 text as it is, without a copy: the bytes must stay as they
    // are until the statement has run (bulk writers bind rows they hold).
    Statement &bindUtf8(int index, QByteArrayView text);

    // Steps to the next row; false when the rows are done.
    bool next();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString &name) const;  // -1 when absent
    bool isNull(int column) const;
    // A NULL text reads as "", a NULL blob as empty bytes.
    QString text(int column) const;
    QString text(const QString &name) const { return text(requireColumn(name)); }
    qint64 integer(int column) const;
    qint64 integer(const QString &name) const { return integer(requireColumn(name)); }
    double real(int column) const;
    QByteArray blob(int column) const;
    QByteArray blob(const QString &name) const { return blob(requireColumn(name)); }
    QVariant value(int column) const;
    QVariant value(const QString &name) const { return value(requireColumn(name)); }

    // Bulk reading without conversions: the kind of value the engine holds
    // (ask before utf8(), which turns a number into text) ...
    enum class Type { Integer, Real, Text, Blob, Null };
    Type type(int column) const;
    // ... and the value's bytes, not copied: valid until the statement moves
    // on. Text as UTF-8, a blob as its bytes, a number in the engine's text
    // form, no value as empty.
    QByteArrayView utf8(int column) const;

    int requireColumn(const QString &name) const;

private:
    void check(int code) const;
    void checkColumn(int column) const;

    Connection *m_connection;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_hasRow = false;
    mutable QStringList m_columnNames;  // filled by the first columnIndex
};

// Quotes a column or table name taken from the compiled edition table.
QString Quote_Identifier(const QString &name);

// Copies a template to target (replacing it): a new file readable and
// writable by its owner alone, put in place when complete. Failures are not
// reported: the next open of the target fails instead.
void Copy_Template(const QString &templatePath, const QString &targetPath);

// Runs fn(connection) inside one transaction, rolling back when it throws.
template <typename Fn>
void In_Transaction(Connection &connection, Fn &&fn)
{
    connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        fn();
        connection.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            connection.execute(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
}

}  // namespace lumi::store
