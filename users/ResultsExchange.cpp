#include "ResultsExchange.h"

#include "Connections.h"
#include "Globals.h"
#include "ProgressFacts.h"
#include "UserFiles.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

namespace lumi::users {
namespace {

using store::Connection;
using store::Statement;

// Bytes are handed to the output device in pieces of about this size.
constexpr qsizetype Export_Chunk = 1 << 20;

// From this many incoming rows on, when they outnumber the target's, the
// target's indexes of tblscores are dropped for the merge and made again at
// its end: one sort per index instead of a tree update per row.
constexpr qint64 Bulk_Rows = 50000;

QString Device_Name(const QIODevice &device)
{
    if (const auto *file = qobject_cast<const QFileDevice *>(&device))
        return file->fileName();
    return QString();
}

// The seven columns of a statement over tblscores.
std::array<int, Result_Column_Count> Result_Columns_Of(const Statement &statement)
{
    std::array<int, Result_Column_Count> columns{};
    for (int column = 0; column < Result_Column_Count; ++column)
        columns[size_t(column)] = statement.requireColumn(Result_Column_Name(column));
    return columns;
}

// Every row of a statement over tblscores, each value as the store holds
// it: numbers of numberScore as numbers, anything else as its text.
void Read_Rows(Statement &statement, const ResultSink &sink)
{
    const std::array<int, Result_Column_Count> columns = Result_Columns_Of(statement);
    ResultValues values;
    while (statement.next()) {
        for (int column = 0; column < Result_Column_Count; ++column) {
            const int index = columns[size_t(column)];
            ResultValue &value = values[size_t(column)];
            switch (statement.type(index)) {
            case Statement::Type::Null: value = ResultValue{}; break;
            case Statement::Type::Integer:
            case Statement::Type::Real:
                if (column == Column_Number_Score) {
                    value = ResultValue{ResultValue::Kind::Number, QByteArrayView(), statement.real(index)};
                    break;
                }
                [[fallthrough]];
            default: value = ResultValue{ResultValue::Kind::Text, statement.utf8(index), 0}; break;
            }
        }
        sink(values);
    }
}

// A source that could not be read: why, in words for the user.
struct SourceProblem {
    QString text;
};

// The form in which a row is compared and stored: a numberScore written as
// text that reads as a number is that number (the column would make it one
// anyway), NaN is no value (the store keeps none) and -0 is 0.
ResultValues Canonical(ResultValues row)
{
    ResultValue &score = row[Column_Number_Score];
    if (score.kind == ResultValue::Kind::Text) {
        if (const std::optional<double> number = Number_From_Text(score.text))
            score = ResultValue{ResultValue::Kind::Number, QByteArrayView(), *number};
    }
    for (ResultValue &value : row) {
        if (value.kind != ResultValue::Kind::Number)
            continue;
        if (std::isnan(value.number))
            value = ResultValue{};
        else if (value.number == 0)
            value.number = 0;
    }
    return row;
}

using Digest = std::array<quint64, 2>;
struct Digest_Hash {
    size_t operator()(const Digest &digest) const { return size_t(digest[0]); }
};

// How often a row is in the target, and how often the source being merged
// has brought it so far.
struct Counts {
    quint32 inTarget = 0;
    quint32 fromSource = 0;
    quint32 source = 0;  // the source fromSource counts for
};

class Merger {
public:
    explicit Merger(Connection &target)
        : m_target(target),
          m_insert(target.prepare(
              QStringLiteral("Insert into tblscores (tName, tActivity, tSubject, textScore, numberScore, nDate, nTime)"
                             " values (?, ?, ?, ?, ?, ?, ?)")))
    {
    }

    // Before each source. Rows of a source merged into an empty target need
    // no counting; the next source counts them.
    void Begin_Source()
    {
        ++m_source;
        added = 0;
        present = 0;
        if (m_counted)
            return;
        m_counting = !Target_Empty();
        if (m_counting)
            Count_Target();
    }
    void End_Source()
    {
        if (!m_counting)
            m_seen.clear();  // counted by the next source, from the target
        m_counted = m_counting;
    }
    // After a failed source was rolled back: the counts no longer hold.
    void Forget()
    {
        m_seen.clear();
        m_counted = false;
    }

    void Add(const ResultValues &incoming)
    {
        const ResultValues row = Canonical(incoming);
        if (m_counting) {
            Counts &counts = m_seen[Digest_Of(row)];
            if (counts.source != m_source) {
                counts.source = m_source;
                counts.fromSource = 0;
            }
            // The n-th equal row of a source is new when the target holds
            // fewer than n of them.
            if (++counts.fromSource <= counts.inTarget) {
                ++present;
                return;
            }
            ++counts.inTarget;
        }
        Insert(row);
        ++added;
    }

    qint64 added = 0;
    qint64 present = 0;

private:
    bool Target_Empty()
    {
        Statement any = m_target.prepare(QStringLiteral("Select exists (Select 1 from tblscores)"));
        return !any.next() || any.integer(0) == 0;
    }

    void Count_Target()
    {
        m_seen.clear();
        Statement rows = m_target.prepare(QStringLiteral("Select * from tblscores"));
        Read_Rows(rows, [this](const ResultValues &row) { ++m_seen[Digest_Of(Canonical(row))].inTarget; });
    }

    Digest Digest_Of(const ResultValues &row)
    {
        m_key.resize(0);
        for (const ResultValue &value : row) {
            m_key += char(value.kind);
            if (value.kind == ResultValue::Kind::Text) {
                const quint32 size = quint32(value.text.size());
                m_key.append(reinterpret_cast<const char *>(&size), sizeof size);
                m_key += value.text;
            } else if (value.kind == ResultValue::Kind::Number) {
                m_key.append(reinterpret_cast<const char *>(&value.number), sizeof value.number);
            }
        }
        Digest digest;
        crypto_generichash(reinterpret_cast<unsigned char *>(digest.data()), sizeof digest,
                           reinterpret_cast<const unsigned char *>(m_key.constData()), size_t(m_key.size()), nullptr, 0);
        return digest;
    }

    void Insert(const ResultValues &row)
    {
        for (int column = 0; column < Result_Column_Count; ++column) {
            const ResultValue &value = row[size_t(column)];
            switch (value.kind) {
            case ResultValue::Kind::None: m_insert.bindNull(column + 1); break;
            case ResultValue::Kind::Text: m_insert.bindUtf8(column + 1, value.text); break;
            case ResultValue::Kind::Number: m_insert.bind(column + 1, value.number); break;
            }
        }
        m_insert.run();
        m_insert.reset();
    }

    Connection &m_target;
    Statement m_insert;
    std::unordered_map<Digest, Counts, Digest_Hash> m_seen;
    bool m_counted = false;   // m_seen holds the whole target
    bool m_counting = false;  // the current source is counted
    quint32 m_source = 0;
    QByteArray m_key;
};

// The target's indexes of tblscores while a large merge runs without them.
class DroppedIndexes {
public:
    explicit DroppedIndexes(Connection &target) : m_target(target) {}
    bool dropped() const { return m_dropped; }

    void Drop()
    {
        QStringList names;
        {
            Statement indexes = m_target.prepare(QStringLiteral(
                "Select name, sql from sqlite_master where type = 'index' and tbl_name = 'tblscores' and sql is not null"));
            while (indexes.next()) {
                names.append(indexes.text(0));
                m_definitions.append(indexes.text(1));
            }
        }
        for (const QString &name : names)
            m_target.execute(QStringLiteral("Drop index ") + store::Quote_Identifier(name));
        m_dropped = true;
    }

    void Make_Again()
    {
        for (const QString &definition : std::as_const(m_definitions))
            m_target.execute(definition);
    }

private:
    Connection &m_target;
    QStringList m_definitions;
    bool m_dropped = false;
};

qint64 Row_Estimate(Connection &connection)
{
    Statement count = connection.prepare(QStringLiteral("Select max(rowid) from tblscores"));
    return count.next() ? count.integer(0) : 0;
}

// A source is a CSV export when its name says so, a user store otherwise.
bool Is_Csv(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
}

// Tells the progress of one file about every hundredth of the way, and at
// its end; nothing for a job too small to be worth it.
class Progress {
public:
    Progress(const ProgressSink &sink, const QString &file, qint64 total)
        : m_sink(total >= Progress_From_Rows ? sink : ProgressSink()), m_file(file), m_total(total),
          m_step(std::max<qint64>(total / 100, 1))
    {
        if (m_sink)
            m_sink(m_file, 0, m_total);
    }
    void Row()
    {
        if (++m_done % m_step == 0 && m_sink)
            m_sink(m_file, m_done, m_total);
    }
    void End()
    {
        if (m_sink && m_done % m_step != 0)
            m_sink(m_file, m_done, m_total);
    }

private:
    ProgressSink m_sink;
    QString m_file;
    qint64 m_total;
    qint64 m_step;
    qint64 m_done = 0;
};

// Rows a statement returns, counted by the engine.
qint64 Count_Rows(Connection &connection, const QString &sql, const QString &first = {}, const QString &second = {})
{
    Statement count = connection.prepare(QStringLiteral("Select count(*) from (") + sql + QLatin1Char(')'));
    if (sql.contains(QLatin1Char('?')))
        count.bind(1, first).bind(2, second);
    return count.next() ? count.integer(0) : 0;
}

// Opens the savepoint of one source and starts counting it; begun tells
// the caller that there is something to roll back.
void Begin(Connection &target, Merger &merger, bool &begun)
{
    target.execute(QStringLiteral("Savepoint merge_source"));
    begun = true;
    merger.Begin_Source();
}

// Drops the target's indexes when the rows to come are many and outnumber
// those the target holds.
void Drop_Indexes_For(qint64 incoming, DroppedIndexes &indexes, Connection &target)
{
    if (!indexes.dropped() && incoming >= Bulk_Rows && incoming > Row_Estimate(target))
        indexes.Drop();
}

void Merge_Csv(const QString &path, Merger &merger, DroppedIndexes &indexes, Connection &target, bool &begun,
               const ProgressSink &progressSink)
{
    QFile file;
    QString error;
    if (!Open_Regular_File(path, file, &error))
        throw SourceProblem{error};
    QByteArray copy;
    QByteArrayView bytes;
    if (uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
        bytes = QByteArrayView(reinterpret_cast<const char *>(mapped), file.size());
    } else {
        copy = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw SourceProblem{file.errorString()};
        bytes = copy;
    }
    // Read through once before anything is written: a damaged file changes
    // nothing, and the rows are counted.
    qint64 rows = 0;
    CsvProblem problem;
    if (!Read_Results_Csv(bytes, [&rows](const ResultValues &) { ++rows; }, &problem))
        throw SourceProblem{Csv_Problem_Text(problem)};
    Drop_Indexes_For(rows, indexes, target);
    Begin(target, merger, begun);
    Progress progress(progressSink, path, rows);
    if (!Read_Results_Csv(bytes,
                          [&](const ResultValues &row) {
                              merger.Add(row);
                              progress.Row();
                          },
                          &problem))
        throw SourceProblem{Csv_Problem_Text(problem)};
    progress.End();
}

void Merge_Store(const QString &path, Merger &merger, DroppedIndexes &indexes, Connection &target, bool &begun,
                 const ProgressSink &progressSink)
{
    Connection source(store::Outside_User_Store_Connection(path), store::OpenMode::ReadOnly);
    const QString all = QStringLiteral("Select * from tblscores");
    Statement rows = source.prepare(all);
    Result_Columns_Of(rows);  // a store without results is refused before anything changes
    const qint64 total = progressSink ? Count_Rows(source, all) : Row_Estimate(source);
    Drop_Indexes_For(total, indexes, target);
    Begin(target, merger, begun);
    Progress progress(progressSink, path, total);
    qint64 row = 0;
    Read_Rows(rows, [&](const ResultValues &values) {
        ++row;
        for (int column = 0; column < Result_Column_Count; ++column) {
            const ResultValue &value = values[size_t(column)];
            if (value.kind == ResultValue::Kind::Text && value.text.size() > MaxResultValueBytes)
                throw SourceProblem{Caption(332).arg(row).arg(Result_Column_Name(column)).arg(value.text.size()).arg(
                    MaxResultValueBytes)};
        }
        merger.Add(values);
        progress.Row();
    });
    progress.End();
}

}  // namespace

FileError::FileError(const QString &message, const QString &file)
    : std::runtime_error(message.toStdString()), m_message(message), m_file(file)
{
}

qint64 Export_Results(const QString &storePath, QIODevice &out, const ResultSelection &selection,
                      const ProgressSink &progressSink)
{
    Connection connection(store::MainStoreConnection(storePath), store::OpenMode::ReadOnly);
    const QString sql = selection.query ? Result_Statement(*selection.query) : QStringLiteral("Select * from tblscores");
    Statement statement = connection.prepare(sql);
    if (selection.query)
        statement.bind(1, selection.first).bind(2, selection.second);

    QByteArray buffer;
    buffer.reserve(Export_Chunk + 64 * 1024);
    const auto flush = [&] {
        if (out.write(buffer) != buffer.size())
            throw FileError(out.errorString(), Device_Name(out));
        buffer.resize(0);
    };
    Progress progress(progressSink, storePath,
                      progressSink ? Count_Rows(connection, sql, selection.first, selection.second) : 0);
    Append_Csv_Header(buffer);
    qint64 rows = 0;
    Read_Rows(statement, [&](const ResultValues &row) {
        Append_Csv_Row(buffer, row);
        ++rows;
        progress.Row();
        if (buffer.size() >= Export_Chunk)
            flush();
    });
    flush();
    progress.End();
    return rows;
}

QList<MergeReport> Merge_Results(const QString &targetPath, const QStringList &sources,
                                 const ProgressSink &progress)
{
    if (sodium_init() < 0)
        throw store::StoreError(QStringLiteral("libsodium could not start"), targetPath);
    Connection target(store::MainStoreConnection(targetPath), store::OpenMode::ReadWrite);
    {
        // A target without results is refused before anything changes.
        Statement check = target.prepare(QStringLiteral("Select * from tblscores where 0"));
        Result_Columns_Of(check);
    }
    // Room for the index pages a merge touches. The engine's temporary data
    // go to files (its build keeps them in memory, where it sorts the keys
    // of the indexes made again in one run, far slower): the runs of sorted
    // keys are then files of its own in the temporary folder, made new for
    // their owner alone and unlinked as soon as they are open.
    target.execute(QStringLiteral("PRAGMA cache_size = -131072"));
    target.execute(QStringLiteral("PRAGMA temp_store = FILE"));

    QList<MergeReport> reports;
    target.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        Merger merger(target);
        DroppedIndexes indexes(target);
        qint64 added = 0;
        for (const QString &source : sources) {
            MergeReport report;
            report.source = source;
            bool begun = false;
            try {
                if (Same_File(source, targetPath))
                    throw SourceProblem{Caption(333)};
                if (Is_Csv(source))
                    Merge_Csv(source, merger, indexes, target, begun, progress);
                else
                    Merge_Store(source, merger, indexes, target, begun, progress);
                target.execute(QStringLiteral("Release merge_source"));
                merger.End_Source();
                report.merged = true;
                report.added = merger.added;
                report.present = merger.present;
                added += merger.added;
            } catch (const SourceProblem &problem) {
                report.problem = problem.text;
            } catch (const store::StoreError &error) {
                // A failing target is no fault of the source: the whole
                // merge is refused.
                if (error.file() == target.path())
                    throw;
                report.problem = error.message();
            }
            if (!report.merged && begun) {
                target.execute(QStringLiteral("Rollback to merge_source"));
                target.execute(QStringLiteral("Release merge_source"));
                merger.Forget();
            }
            reports.append(report);
        }
        if (added == 0) {
            // Nothing to keep, the dropped indexes included.
            target.execute(QStringLiteral("ROLLBACK"));
            return reports;
        }
        if (indexes.dropped()) {
            // The engine sorts the keys of an index in runs as large as its
            // cache, then merges the runs: runs that stay in the processor's
            // cache sort several times faster than one run of every key.
            target.execute(QStringLiteral("PRAGMA cache_size = -4096"));
            indexes.Make_Again();
        }
        target.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            target.execute(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
    return reports;
}

QList<SummaryLine> Summarise_Results(const QString &storePath)
{
    struct Totals {
        qint64 runs = 0;
        QString lastDate;
        double sum = 0;
        qint64 scored = 0;
    };
    std::map<std::pair<QString, QString>, Totals> groups;
    {
        Connection connection(store::MainStoreConnection(storePath), store::OpenMode::ReadOnly);
        Statement rows = connection.prepare(QStringLiteral("Select * from tblscores"));
        const int name = rows.requireColumn(QStringLiteral("tName"));
        const int activity = rows.requireColumn(QStringLiteral("tActivity"));
        const int score = rows.requireColumn(QStringLiteral("numberScore"));
        const int date = rows.requireColumn(QStringLiteral("nDate"));
        while (rows.next()) {
            Totals &totals = groups[{rows.text(name), rows.text(activity)}];
            ++totals.runs;
            const QString when = rows.text(date);
            if (when > totals.lastDate)
                totals.lastDate = when;
            std::optional<double> number;
            const Statement::Type type = rows.type(score);
            if (type == Statement::Type::Integer || type == Statement::Type::Real)
                number = rows.real(score);
            else if (type == Statement::Type::Text)
                number = Number_From_Text(rows.utf8(score));
            if (number && Is_Number_Score(*number)) {
                totals.sum += *number;
                ++totals.scored;
            }
        }
    }
    QList<SummaryLine> lines;
    lines.reserve(qsizetype(groups.size()));
    for (const auto &[key, totals] : groups) {
        SummaryLine line;
        line.student = key.first;
        line.activity = key.second;
        line.runs = totals.runs;
        line.lastDate = totals.lastDate;
        if (totals.scored > 0)
            line.average = totals.sum / double(totals.scored);
        lines.append(line);
    }
    return lines;
}

}  // namespace lumi::users
