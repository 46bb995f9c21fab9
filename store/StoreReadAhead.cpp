/*
 * Runs store queries on a worker thread ahead of need and hands the recorded rows to later
 * readers. Start queues plan functions, and Work runs each plan without the lock, queues the reads
 * it returns, and performs them one at a time through Read, which records each query with
 * RecordedRows::Record. Has and Take wait in Unchanged until no plan is queued and the store's
 * path is no longer pending, then give rows only while the description matches and the file
 * identity is unchanged. RowSource consults the process-wide instance and wraps either recorded
 * rows or a live statement in Rows.
 */
#include "StoreReadAhead.h"

#include <sqlite3.h>

#include <atomic>

namespace lumi::store {
namespace {

// Each RowSource constructor reads this pointer; while it is null, every RowSource opens its own
// connection.
std::atomic<StoreReadAhead *> currentReadAhead{nullptr};

// Rows read with another password or work limit for the same path are not handed out.
bool Same_Store(const StoreDescription &a, const StoreDescription &b)
{
    return a.path == b.path && a.password == b.password && a.workLimit == b.workLimit;
}

}  // namespace

RecordedRows RecordedRows::Record(Statement &statement, const QString &path)
{
    RecordedRows recorded;
    recorded.m_path = path;
    const int columns = statement.columnCount();
    // Column names are copied before stepping, so a query that returns no rows still reports its
    // columns.
    for (int i = 0; i < columns; ++i)
        recorded.m_columns << statement.columnName(i);
    while (statement.next()) {
        QList<Cell> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            Cell cell;
            // The kind first: asking for the text form may change it.
            cell.type = statement.type(i);
            // Each cell keeps its kind, integer form and UTF-8 bytes, so every later accessor can
            // answer without the engine.
            cell.integer = statement.integer(i);
            cell.bytes = statement.utf8(i).toByteArray();
            row.append(std::move(cell));
        }
        recorded.m_rows.append(std::move(row));
    }
    return recorded;
}

Rows::Rows(Statement statement) : m_statement(std::move(statement)) {}

Rows::Rows(RecordedRows recorded) : m_recorded(std::move(recorded)) {}

// For a recording, m_row starts at -1, so the first call moves to row 0. It stops at the row count
// and stays there, so later calls keep returning false. With no rows, the first call already gives
// 0 < 0, which is false.
bool Rows::next()
{
    if (m_statement)
        return m_statement->next();
    if (m_row < m_recorded.m_rows.size())
        ++m_row;
    return m_row < m_recorded.m_rows.size();
}

int Rows::columnCount() const
{
    return m_statement ? m_statement->columnCount() : int(m_recorded.m_columns.size());
}

int Rows::columnIndex(const QString &name) const
{
    if (m_statement)
        return m_statement->columnIndex(name);
    // Letter case is ignored and the first match wins, so with columns "id" and "ID", asking for
    // "Id" gives 0.
    for (qsizetype i = 0; i < m_recorded.m_columns.size(); ++i) {
        if (m_recorded.m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int Rows::requireColumn(const QString &name) const
{
    if (m_statement)
        return m_statement->requireColumn(name);
    const int index = columnIndex(name);
    if (index < 0)
        throw StoreError(QStringLiteral("no such column: %1").arg(name), m_recorded.m_path, SQLITE_ERROR);
    return index;
}

const RecordedRows::Cell &Rows::cell(int column) const
{
    // The same refusals as a statement's, with the engine's codes.
    if (m_row < 0 || m_row >= m_recorded.m_rows.size())
        throw StoreError(QStringLiteral("No current record."), m_recorded.m_path, SQLITE_MISUSE);
    const QList<RecordedRows::Cell> &row = m_recorded.m_rows[m_row];
    if (column < 0 || column >= row.size())
        throw StoreError(QStringLiteral("column index %1 out of range").arg(column), m_recorded.m_path, SQLITE_RANGE);
    return row[column];
}

bool Rows::isNull(int column) const
{
    return m_statement ? m_statement->isNull(column) : cell(column).type == Statement::Type::Null;
}

QString Rows::text(int column) const
{
    if (m_statement)
        return m_statement->text(column);
    const RecordedRows::Cell &value = cell(column);
    // A NULL cell reads as an empty QString, whatever bytes were recorded for it.
    return value.type == Statement::Type::Null ? QString() : QString::fromUtf8(value.bytes);
}

qint64 Rows::integer(int column) const
{
    return m_statement ? m_statement->integer(column) : cell(column).integer;
}

QByteArray Rows::blob(int column) const
{
    if (m_statement)
        return m_statement->blob(column);
    const RecordedRows::Cell &value = cell(column);
    // An empty value comes back as a non-null empty array, never as a null QByteArray.
    return value.bytes.isEmpty() ? QByteArray("") : value.bytes;
}

// The stop flag is set under the lock before notifying, so neither the worker nor a caller waiting
// in Unchanged misses it. Queued plans and reads that have not started are dropped.
StoreReadAhead::~StoreReadAhead()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    // The global is cleared only if it still points here, so an instance set since then stays in
    // place.
    StoreReadAhead *self = this;
    currentReadAhead.compare_exchange_strong(self, nullptr);
}

void StoreReadAhead::Start(const QList<PlannedRead> &reads)
{
    Start([reads] { return reads; });
}

void StoreReadAhead::Start(std::function<QList<PlannedRead>()> plan)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_plans.push_back(std::move(plan));
    }
    // The worker is created on the first Start and serves every later plan.
    if (!m_worker.joinable())
        m_worker = std::thread([this] { Work(); });
    m_changed.notify_all();
}

void StoreReadAhead::Work()
{
    for (;;) {
        PlannedRead read;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || !m_planned.empty() || !m_plans.empty(); });
            if (m_stop)
                return;
            if (!m_plans.empty()) {
                // The plan stays queued while it runs, so that whoever asks
                // meanwhile waits for what it plans.
                std::function<QList<PlannedRead>()> plan = m_plans.front();
                lock.unlock();
                const QList<PlannedRead> reads = plan();
                lock.lock();
                // The plan is popped only once its reads are queued and marked pending under the
                // same lock, so Unchanged never sees an empty plan queue while those paths are
                // still unlisted.
                m_plans.pop_front();
                for (const PlannedRead &planned : reads) {
                    m_planned.push_back(planned);
                    // A path may be listed more than once. Each finished read removes one
                    // occurrence, so a store planned twice stays pending until both reads end.
                    m_pending << planned.store.path;
                }
                lock.unlock();
                m_changed.notify_all();
                continue;
            }
            read = std::move(m_planned.front());
            m_planned.pop_front();
        }
        std::optional<Done> done = Read(read);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // A failed read leaves no Done, but its path still leaves the pending list, so waiting
            // callers are released and read the store themselves.
            if (done)
                m_done.append(std::move(*done));
            m_pending.removeOne(read.store.path);
        }
        m_changed.notify_all();
    }
}

std::optional<StoreReadAhead::Done> StoreReadAhead::Read(const PlannedRead &read)
{
    // Kept only when the file was the same before and after the read: a
    // change in between shows in its identity.
    const std::optional<FileIdentity> before = Identity_Of(read.store.path);
    if (!before || !Identity_Settled(*before))
        return std::nullopt;
    Done done{read.store, *before, {}};
    try {
        Connection db(read.store, OpenMode::ReadOnly);
        for (const QString &sql : read.queries) {
            Statement statement = db.prepare(sql);
            // Rows are keyed by SQL text, so a query listed twice keeps only its last recording.
            done.rows.insert(sql, RecordedRows::Record(statement, read.store.path));
        }
    } catch (const StoreError &) {
        // The step reads this store itself and meets the error there.
        return std::nullopt;
    }
    // A file that vanished during the read has no identity, which differs from before, so the rows
    // are dropped.
    if (Identity_Of(read.store.path) != before)
        return std::nullopt;
    return done;
}

StoreReadAhead::Done *StoreReadAhead::Unchanged(std::unique_lock<std::mutex> &lock, const StoreDescription &store)
{
    // The wait lasts while any plan is queued, even one for other stores, since that plan may
    // still list this path.
    m_changed.wait(lock, [&] { return m_stop || (m_plans.empty() && !m_pending.contains(store.path)); });
    for (qsizetype i = 0; i < m_done.size(); ++i) {
        if (m_done[i].store.path != store.path)
            continue;
        // Only the first Done for this path is checked. If its description differs or the file
        // changed, it is removed, so later calls read the store directly.
        if (Same_Store(m_done[i].store, store) && Identity_Of(store.path) == m_done[i].identity)
            return &m_done[i];
        // Changed since: nothing of it is given any more.
        m_done.removeAt(i);
        return nullptr;
    }
    return nullptr;
}

bool StoreReadAhead::Has(const StoreDescription &store)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return Unchanged(lock, store) != nullptr;
}

std::optional<RecordedRows> StoreReadAhead::Take(const StoreDescription &store, const QString &sql)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    Done *done = Unchanged(lock, store);
    if (!done)
        return std::nullopt;
    const auto rows = done->rows.find(sql);
    if (rows == done->rows.end())
        return std::nullopt;
    // Rows are moved out and erased, so each query is given once; a repeated query runs on a
    // connection.
    RecordedRows taken = std::move(*rows);
    done->rows.erase(rows);
    return taken;
}

void Set_Store_Read_Ahead(StoreReadAhead *readAhead)
{
    currentReadAhead = readAhead;
}

// Has may block until planned work for this store ends. When the store is not read ahead, the
// connection opens here, so opening errors are thrown from this constructor.
RowSource::RowSource(const StoreDescription &store) : m_store(store)
{
    StoreReadAhead *ahead = currentReadAhead.load();
    if (ahead && ahead->Has(store))
        m_readAhead = ahead;
    else
        m_connection.emplace(m_store, OpenMode::ReadOnly);
}

Connection &RowSource::connection()
{
    // The connection is opened at the first query that was not read ahead and is reused after
    // that.
    if (!m_connection)
        m_connection.emplace(m_store, OpenMode::ReadOnly);
    return *m_connection;
}

Rows RowSource::query(const QString &sql)
{
    if (m_readAhead) {
        if (std::optional<RecordedRows> rows = m_readAhead->Take(m_store, sql))
            return Rows(std::move(*rows));
    }
    return Rows(connection().prepare(sql));
}

}  // namespace lumi::store
