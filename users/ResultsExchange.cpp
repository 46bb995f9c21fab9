#include "ResultsExchange.h"

#include "Connections.h"
#include "Globals.h"
#include "PhraseResultsTable.h"
#include "ProgressFacts.h"
#include "RowMerge.h"
#include "UserFiles.h"
#include "UserStore.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <sodium.h>

#include <algorithm>
#include <map>
#include <optional>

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

// Every read of all results orders them by rowid: the table itself is read,
// in the order the results were recorded (its indexes hold every column, and
// the engine would otherwise scan one of them instead).
constexpr auto All_Results = "Select * from tblscores order by rowid";

QString Device_Name(const QIODevice &device)
{
    if (const auto *file = qobject_cast<const QFileDevice *>(&device))
        return file->fileName();
    return QString();
}

// A source that could not be read: why, in words for the user.
struct SourceProblem {
    QString text;
};

// The target's indexes of tblscores while a large merge runs without them.
class DroppedIndexes {
public:
    explicit DroppedIndexes(Connection &target) : m_target(target) {}
    bool dropped() const { return m_dropped; }

    void Drop()
    {
        for (const auto &[name, definition] : Score_Indexes(m_target)) {
            m_target.execute(QStringLiteral("Drop index ") + store::Quote_Identifier(name));
            m_definitions.append(definition);
        }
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
void Begin(Connection &target, Merger &merger, Merger &phrases, bool &begun)
{
    target.execute(QStringLiteral("Savepoint merge_source"));
    begun = true;
    merger.Begin_Source();
    phrases.Begin_Source();
}

// Drops the target's indexes when the rows to come are many and outnumber
// those the target holds.
void Drop_Indexes_For(qint64 incoming, DroppedIndexes &indexes, Connection &target)
{
    if (!indexes.dropped() && incoming >= Bulk_Rows && incoming > Row_Estimate(target))
        indexes.Drop();
}

void Merge_Csv(const QString &path, Merger &merger, Merger &phrases, DroppedIndexes &indexes, Connection &target,
               bool &begun, const ProgressSink &progressSink)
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
    // A file of per-phrase results says so in its header.
    const ResultTable &table = Csv_Table(bytes);
    const bool scores = &table == &Scores_Table();
    // Read through once before anything is written: a damaged file changes
    // nothing, and the rows are counted.
    qint64 rows = 0;
    CsvProblem problem;
    if (!Read_Results_Csv(bytes, [&rows](const ResultValues &) { ++rows; }, &problem, table))
        throw SourceProblem{Csv_Problem_Text(problem)};
    if (scores)
        Drop_Indexes_For(rows, indexes, target);
    Begin(target, merger, phrases, begun);
    Merger &into = scores ? merger : phrases;
    Progress progress(progressSink, path, rows);
    if (!Read_Results_Csv(bytes,
                          [&](const ResultValues &row) {
                              into.Add(row);
                              progress.Row();
                          },
                          &problem, table))
        throw SourceProblem{Csv_Problem_Text(problem)};
    progress.End();
}

// Refuses a stored value longer than any result holds (row counts the
// rows of its table read so far).
void Check_Value_Sizes(const ResultValues &values, qint64 row, const ResultTable &table)
{
    for (int column = 0; column < Result_Column_Count; ++column) {
        const ResultValue &value = values[size_t(column)];
        if (value.kind == ResultValue::Kind::Text && value.text.size() > MaxResultValueBytes)
            throw SourceProblem{(&table == &Scores_Table() ? Caption(332) : Caption(521))
                                    .arg(row)
                                    .arg(table.columns[size_t(column)])
                                    .arg(value.text.size())
                                    .arg(MaxResultValueBytes)};
    }
}

void Merge_Store(const QString &path, Merger &merger, Merger &phrases, DroppedIndexes &indexes, Connection &target,
                 bool &begun, const ProgressSink &progressSink)
{
    Connection source(store::Outside_User_Store_Connection(path), store::OpenMode::ReadOnly);
    const QString all = QLatin1String(All_Results);
    const QString allPhrases = QStringLiteral("Select * from tblPhraseResults");
    Statement rows = source.prepare(all);
    Result_Columns_Of(rows);  // a store without results is refused before anything changes
    // A store from before the per-phrase results has none to give.
    const bool hasPhrases = store::Has_Phrase_Results_Table(source);
    const qint64 total = progressSink ? Count_Rows(source, all) : Row_Estimate(source);
    Drop_Indexes_For(total, indexes, target);
    Begin(target, merger, phrases, begun);
    Progress progress(progressSink, path,
                      total + (progressSink && hasPhrases ? Count_Rows(source, allPhrases) : 0));
    const auto mergeRows = [&](Statement &statement, Merger &into, const ResultTable &table) {
        qint64 row = 0;
        Read_Rows(
            statement,
            [&](const ResultValues &values) {
                Check_Value_Sizes(values, ++row, table);
                into.Add(values);
                progress.Row();
            },
            table);
    };
    mergeRows(rows, merger, Scores_Table());
    if (hasPhrases) {
        Statement phraseRows = source.prepare(allPhrases);
        mergeRows(phraseRows, phrases, Phrase_Results_Table());
    }
    progress.End();
}

}  // namespace

FileError::FileError(const QString &message, const QString &file)
    : std::runtime_error(message.toStdString()), m_message(message), m_file(file)
{
}

namespace {

// The rows of a statement over the table, as CSV to out, told to progress
// as they go; no statement: the header alone.
qint64 Write_Csv(Statement *statement, const ResultTable &table, QIODevice &out, Progress &progress)
{
    QByteArray buffer;
    buffer.reserve(Export_Chunk + 64 * 1024);
    const auto flush = [&] {
        if (out.write(buffer) != buffer.size())
            throw FileError(out.errorString(), Device_Name(out));
        buffer.resize(0);
    };
    Append_Csv_Header(buffer, table);
    qint64 rows = 0;
    if (statement) {
        Read_Rows(
            *statement,
            [&](const ResultValues &row) {
                Append_Csv_Row(buffer, row);
                ++rows;
                progress.Row();
                if (buffer.size() >= Export_Chunk)
                    flush();
            },
            table);
    }
    flush();
    progress.End();
    return rows;
}

}  // namespace

qint64 Export_Results(const QString &storePath, QIODevice &out, const ResultSelection &selection,
                      const ProgressSink &progressSink)
{
    Connection connection(store::MainStoreConnection(storePath), store::OpenMode::ReadOnly);
    const QString sql = selection.query ? Result_Statement(*selection.query) : QLatin1String(All_Results);
    Statement statement = connection.prepare(sql);
    if (selection.query)
        statement.bind(1, selection.first).bind(2, selection.second);
    Progress progress(progressSink, storePath,
                      progressSink ? Count_Rows(connection, sql, selection.first, selection.second) : 0);
    return Write_Csv(&statement, Scores_Table(), out, progress);
}

qint64 Export_Phrase_Results(const QString &storePath, QIODevice &out, const ProgressSink &progressSink)
{
    Connection connection(store::MainStoreConnection(storePath), store::OpenMode::ReadOnly);
    if (!store::Has_Phrase_Results_Table(connection)) {
        Progress none(ProgressSink(), storePath, 0);
        return Write_Csv(nullptr, Phrase_Results_Table(), out, none);
    }
    const QString sql = QStringLiteral("Select * from tblPhraseResults");
    Statement statement = connection.prepare(sql);
    Progress progress(progressSink, storePath, progressSink ? Count_Rows(connection, sql) : 0);
    return Write_Csv(&statement, Phrase_Results_Table(), out, progress);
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
        // A target from before the per-phrase results gains their table; a
        // merge that adds nothing takes it away again with the rollback.
        store::Create_Phrase_Results_Table(target);
        Merger merger(target);
        Merger phrases(target, Phrase_Results_Table());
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
                    Merge_Csv(source, merger, phrases, indexes, target, begun, progress);
                else
                    Merge_Store(source, merger, phrases, indexes, target, begun, progress);
                target.execute(QStringLiteral("Release merge_source"));
                merger.End_Source();
                phrases.End_Source();
                report.merged = true;
                report.added = merger.added;
                report.present = merger.present;
                report.phrasesAdded = phrases.added;
                report.phrasesPresent = phrases.present;
                added += merger.added + phrases.added;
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
                phrases.Forget();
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
        Statement rows = connection.prepare(QLatin1String(All_Results));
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
