#pragma once
// Store reads done ahead, on a worker thread, while the program does other
// work: the start-up reads its captions while the main window is built and
// the data of its loading steps while it waits with the splash shown. A step
// reads through a RowSource, which gives it the rows read ahead while the
// file is still the one that was read, and otherwise reads as it always did.

#include "FileIdentity.h"
#include "Store.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace lumi::store {

// The rows of one query, kept as the engine gave them.
class RecordedRows {
public:
    RecordedRows() = default;
    // Steps statement to its end, keeping every row.
    static RecordedRows Record(Statement &statement, const QString &path);

private:
    friend class Rows;
    struct Cell {
        Statement::Type type = Statement::Type::Null;
        QByteArray bytes;  // the text form; a blob's bytes
        qint64 integer = 0;
    };
    QString m_path;
    QStringList m_columns;
    QList<QList<Cell>> m_rows;
};

// The rows of a query: a statement stepped now, or a recording. Reads as a
// Statement does (a NULL text reads as "", a NULL blob as empty bytes).
class Rows {
public:
    explicit Rows(Statement statement);
    explicit Rows(RecordedRows recorded);

    bool next();
    int columnCount() const;
    int columnIndex(const QString &name) const;  // -1 when absent
    int requireColumn(const QString &name) const;
    bool isNull(int column) const;
    QString text(int column) const;
    QString text(const QString &name) const { return text(requireColumn(name)); }
    qint64 integer(int column) const;
    qint64 integer(const QString &name) const { return integer(requireColumn(name)); }
    QByteArray blob(int column) const;
    QByteArray blob(const QString &name) const { return blob(requireColumn(name)); }

private:
    const RecordedRows::Cell &cell(int column) const;

    std::optional<Statement> m_statement;
    RecordedRows m_recorded;
    qsizetype m_row = -1;
};

// One store to read ahead: its queries, through one read-only connection.
struct PlannedRead {
    StoreDescription store;
    QStringList queries;
};

// A worker thread that reads the planned stores in turn, keeping the rows of
// each store whose file was settled and unchanged over its read. Stopped
// and joined when destroyed.
class StoreReadAhead {
public:
    StoreReadAhead() = default;
    ~StoreReadAhead();
    StoreReadAhead(const StoreReadAhead &) = delete;
    StoreReadAhead &operator=(const StoreReadAhead &) = delete;

    void Start(const QList<PlannedRead> &reads);
    // Plans in the worker (listing folders, say) and reads what it planned.
    void Start(std::function<QList<PlannedRead>()> plan);
    // Whether rows of that store were read ahead with that description and
    // its file is unchanged since; waits for a planned read still to come.
    bool Has(const StoreDescription &store);
    // The rows of that query read ahead, given once, while the file is
    // unchanged; nothing otherwise.
    std::optional<RecordedRows> Take(const StoreDescription &store, const QString &sql);

private:
    struct Done {
        StoreDescription store;
        FileIdentity identity;
        QHash<QString, RecordedRows> rows;
    };
    void Work();
    static std::optional<Done> Read(const PlannedRead &read);
    // The unchanged read of that store, once it is done; null otherwise.
    Done *Unchanged(std::unique_lock<std::mutex> &lock, const StoreDescription &store);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_worker;
    bool m_stop = false;
    std::deque<std::function<QList<PlannedRead>()>> m_plans;
    std::deque<PlannedRead> m_planned;
    QStringList m_pending;  // paths planned and not read yet, the one in work included
    QList<Done> m_done;
};

// The read-ahead the readers of this process ask; none unless set.
void Set_Store_Read_Ahead(StoreReadAhead *readAhead);

// A read-only connection to a store, or what was read ahead of it. Without a
// reading ahead of the store the connection is opened at once, with the
// errors of opening it. A query not read ahead is run through a connection
// opened then.
class RowSource {
public:
    explicit RowSource(const StoreDescription &store);
    Rows query(const QString &sql);

private:
    Connection &connection();

    StoreDescription m_store;
    StoreReadAhead *m_readAhead = nullptr;
    std::optional<Connection> m_connection;
};

}  // namespace lumi::store
