#include "ResultsExchange.h"

#include "Connections.h"
#include "PhraseResultsTable.h"
#include "ProgressFacts.h"
#include "RowMerge.h"
#include "ReadOnlyFiles.h"
#include "StorePages.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryFile>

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

// Opens the savepoint of one source and starts counting it; begun tells
// the caller that there is something to roll back.
void Begin(Connection &target, Merger &merger, Merger &phrases, bool &begun)
{
    target.execute(QStringLiteral("Savepoint merge_source"));
    begun = true;
    merger.Begin_Source();
    phrases.Begin_Source();
}

// The per-phrase results of a user store, when it has them.
void Merge_Phrases_Of(Connection &source, Merger &phrases)
{
    if (!store::Has_Phrase_Results_Table(source))
        return;
    Statement rows = source.prepare(QStringLiteral("Select * from tblPhraseResults"));
    Read_Rows(rows, [&phrases](const ResultValues &row) { phrases.Add(row); }, Phrase_Results_Table());
}

void Merge_Csv(const QString &path, Merger &merger, Merger &phrases, DroppedIndexes &indexes, Connection &target,
               bool &begun)
{
    QFile file(path);
    if (QFileInfo(path).isDir())
        throw SourceProblem{QStringLiteral("%1 is a folder.").arg(path)};
    if (!file.open(QIODevice::ReadOnly))
        throw SourceProblem{file.errorString()};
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
    if (scores && !indexes.dropped()) {
        const qint64 incoming = bytes.count('\n');
        if (incoming >= Bulk_Rows && incoming > Row_Estimate(target))
            indexes.Drop();
    }
    Begin(target, merger, phrases, begun);
    Merger &into = scores ? merger : phrases;
    CsvProblem problem;
    if (!Read_Results_Csv(bytes, [&into](const ResultValues &row) { into.Add(row); }, &problem, table))
        throw SourceProblem{Csv_Problem_Text(problem)};
}

void Merge_Store(const QString &path, Merger &merger, Merger &phrases, DroppedIndexes &indexes, Connection &target,
                 bool &begun)
{
    Connection source(store::MainStoreConnection(path), store::OpenMode::ReadOnly);
    Statement rows = source.prepare(QStringLiteral("Select * from tblscores"));
    Result_Columns_Of(rows);  // a store without results is refused before anything changes
    if (!indexes.dropped()) {
        const qint64 incoming = Row_Estimate(source);
        if (incoming >= Bulk_Rows && incoming > Row_Estimate(target))
            indexes.Drop();
    }
    Begin(target, merger, phrases, begun);
    Read_Rows(rows, [&merger](const ResultValues &row) { merger.Add(row); });
    Merge_Phrases_Of(source, phrases);
}

// The definitions of tblscores and its indexes, as the store keeps them.
QStringList Scores_Schema(Connection &connection, const QString &schema)
{
    QStringList definitions;
    Statement rows = connection.prepare(QStringLiteral("Select type, name, sql from ") + schema +
                                        QStringLiteral(".sqlite_master where tbl_name = 'tblscores' order by type, name"));
    while (rows.next())
        definitions.append(rows.text(0) + QLatin1Char(' ') + rows.text(1) + QLatin1Char(' ') + rows.text(2));
    return definitions;
}

// A user store merged first into a target without results, both made from
// the same template, is copied by the engine itself: rows and index entries
// go over in their order, so no row is decoded and no index is sorted again.
// Attached before the merge's transaction, which an attach cannot join.
class Engine_Copy {
public:
    Engine_Copy(Connection &target, const QStringList &sources) : m_target(target)
    {
        if (sources.isEmpty() || Is_Csv(sources.first()) || !QFileInfo(sources.first()).isFile())
            return;
        try {
            {
                Statement any = target.prepare(QStringLiteral("Select exists (Select 1 from tblscores)"));
                if (!any.next() || any.integer(0) != 0)
                    return;
            }
            const QStringList wanted = Scores_Schema(target, QStringLiteral("main"));
            Statement attach = target.prepare(QStringLiteral("Attach database ? as merge_store key ?"));
            attach.bind(1, sources.first());
            attach.bind(2, store::Raw_Key(store::MainStoreConnection(sources.first()).password));
            attach.run();
            m_attached = true;
            m_usable = Scores_Schema(target, QStringLiteral("merge_store")) == wanted;
        } catch (const store::StoreError &) {
            // A source the engine cannot read here is read, and reported, the usual way.
            m_usable = false;
        }
    }
    ~Engine_Copy()
    {
        if (!m_attached)
            return;
        try {
            m_target.execute(QStringLiteral("Detach database merge_store"));
        } catch (const store::StoreError &) {
        }
    }
    bool usable() const { return m_usable; }

    // Inside the merge's transaction: the rows added. A damaged source
    // leaves its attachment unusable, savepoints included, so the failure
    // ends the whole transaction and the merge starts again without it.
    struct Failed {};
    qint64 Copy()
    {
        try {
            m_target.execute(QStringLiteral("Insert into main.tblscores Select * from merge_store.tblscores"));
        } catch (const store::StoreError &) {
            throw Failed{};
        }
        return m_target.changes();
    }

private:
    Connection &m_target;
    bool m_attached = false;
    bool m_usable = false;
};

// The merge itself, in one transaction; with an engine copy, the first
// source goes over through it.
QList<MergeReport> Merge_Sources(Connection &target, const QStringList &sources, Engine_Copy *engineCopy)
{
    QList<MergeReport> reports;
    store::In_Transaction(target, [&] {
        // A target from before the per-phrase results gains their table.
        store::Create_Phrase_Results_Table(target);
        Merger merger(target);
        Merger phrases(target, Phrase_Results_Table());
        DroppedIndexes indexes(target);
        for (const QString &source : sources) {
            MergeReport report;
            report.source = source;
            bool begun = false;
            try {
                if (engineCopy && reports.isEmpty()) {
                    Begin(target, merger, phrases, begun);
                    merger.added = engineCopy->Copy();
                    Connection store(store::MainStoreConnection(source), store::OpenMode::ReadOnly);
                    Merge_Phrases_Of(store, phrases);
                } else if (Is_Csv(source))
                    Merge_Csv(source, merger, phrases, indexes, target, begun);
                else
                    Merge_Store(source, merger, phrases, indexes, target, begun);
                target.execute(QStringLiteral("Release merge_source"));
                merger.End_Source();
                phrases.End_Source();
                report.merged = true;
                report.added = merger.added;
                report.present = merger.present;
                report.phrasesAdded = phrases.added;
                report.phrasesPresent = phrases.present;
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
        if (indexes.dropped())
            indexes.Make_Again();
    });
    return reports;
}

// The tables, indexes and views of a store and the header values a copy of
// its pages would bring along.
QStringList Store_Schema(Connection &connection, const QString &schema)
{
    QStringList definitions;
    {
        Statement rows = connection.prepare(QStringLiteral("Select type, name, tbl_name, sql from ") + schema +
                                            QStringLiteral(".sqlite_master order by type, name"));
        while (rows.next())
            definitions.append(rows.text(0) + QLatin1Char(' ') + rows.text(1) + QLatin1Char(' ') + rows.text(2) +
                               QLatin1Char(' ') + rows.text(3));
    }
    for (const char *value : {"user_version", "application_id", "auto_vacuum", "encoding"}) {
        Statement pragma = connection.prepare(QStringLiteral("PRAGMA ") + schema + QLatin1Char('.') +
                                              QLatin1String(value));
        definitions.append(QLatin1String(value) + QLatin1Char(' ') + (pragma.next() ? pragma.text(0) : QString()));
    }
    return definitions;
}

// Replaces the rows of every table of the copy but tblscores and
// tblPhraseResults (the source's, which the target lacks) with the target's,
// rowids included. Deleted rows are overwritten, so no profile of
// the source stays behind in the copy's free pages.
void Take_Other_Tables(Connection &copy)
{
    QStringList tables;
    {
        Statement rows = copy.prepare(QStringLiteral(
            "Select name from main.sqlite_master where type = 'table' and name not in ('tblscores', 'tblPhraseResults') "
            "order by name"));
        while (rows.next())
            tables.append(rows.text(0));
    }
    for (const QString &table : std::as_const(tables)) {
        const QString name = store::Quote_Identifier(table);
        QStringList columns;
        bool rowidAlias = false;
        {
            Statement info = copy.prepare(QStringLiteral("PRAGMA main.table_info(") + name + QLatin1Char(')'));
            int keys = 0;
            while (info.next()) {
                columns.append(store::Quote_Identifier(info.text(1)));
                if (info.integer(5) > 0) {
                    ++keys;
                    rowidAlias = info.text(2).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
                }
            }
            rowidAlias = rowidAlias && keys == 1;
        }
        // The rowid goes along by its alias, or by itself.
        const QString list = (rowidAlias ? QString() : QStringLiteral("rowid, ")) + columns.join(QLatin1String(", "));
        copy.execute(QStringLiteral("Delete from main.") + name);
        copy.execute(QStringLiteral("Insert into main.") + name + QLatin1String(" (") + list + QLatin1String(") Select ") +
                     list + QLatin1String(" from merge_target.") + name);
    }
}

// A new, empty file beside the target for the copy of the first source,
// removed when done (a crash leaves it behind, unused).
QString Copy_Beside(const QString &targetPath, QTemporaryFile &file)
{
    file.setFileTemplate(targetPath + QStringLiteral(".merging-XXXXXX"));
    if (!file.open())
        return QString();
    file.close();
    return file.fileName();
}

// How often the copy is made again when the target changed meanwhile.
constexpr int Page_Copy_Attempts = 3;

// The merge by page copy (see Merge_Results); no value when it does not
// apply or did not succeed, and the target is then as it was.
std::optional<QList<MergeReport>> Merge_By_Page_Copy(const QString &targetPath, const QStringList &sources,
                                                     const MergeProbe &probe)
{
    if (sources.isEmpty() || Is_Csv(sources.first()) || !QFileInfo(sources.first()).isFile())
        return std::nullopt;
    const store::StoreDescription target = store::MainStoreConnection(targetPath);
    const QByteArray key = store::Raw_Key_Bytes(target.password);
    QTemporaryFile scratch;
    const QString copyPath = Copy_Beside(targetPath, scratch);
    if (copyPath.isEmpty())
        return std::nullopt;
    try {
        for (int attempt = 0; attempt < Page_Copy_Attempts; ++attempt) {
            const QByteArray firstPage = store::Stored_First_Page(targetPath);
            const QByteArray version = store::File_Version(firstPage, key);
            if (version.isEmpty() || !store::Copy_Stored_Pages(sources.first(), copyPath))
                return std::nullopt;

            // Every page of the copy checks out and its trees hold together;
            // otherwise the usual road reads the source and names its fault.
            MergeReport first;
            first.source = sources.first();
            first.merged = true;
            {
                Connection check(store::MainStoreConnection(copyPath), store::OpenMode::ReadOnly);
                check.execute(QStringLiteral("PRAGMA cache_size = -16384"));
                Statement quick = check.prepare(QStringLiteral("PRAGMA quick_check"));
                if (!quick.next() || quick.text(0) != QLatin1String("ok"))
                    return std::nullopt;
                Statement count = check.prepare(QStringLiteral("Select count(*) from tblscores"));
                first.added = count.next() ? count.integer(0) : 0;
                if (store::Has_Phrase_Results_Table(check)) {
                    Statement phrases = check.prepare(QStringLiteral("Select count(*) from tblPhraseResults"));
                    first.phrasesAdded = phrases.next() ? phrases.integer(0) : 0;
                }
            }
            if (first.added == 0)
                return std::nullopt;

            QList<MergeReport> reports;
            {
                Connection copy(store::MainStoreConnection(copyPath), store::OpenMode::ReadWrite);
                copy.execute(QStringLiteral("PRAGMA secure_delete = ON"));
                Statement attach = copy.prepare(QStringLiteral("Attach database ? as merge_target key ?"));
                attach.bind(1, targetPath);
                attach.bind(2, store::Raw_Key(target.password));
                attach.run();
                {
                    Statement any = copy.prepare(QStringLiteral("Select exists (Select 1 from merge_target.tblscores)"));
                    // Triggers would act on the tables the copy takes over.
                    const QStringList schema = Store_Schema(copy, QStringLiteral("main"));
                    if (schema != Store_Schema(copy, QStringLiteral("merge_target"))
                        || std::any_of(schema.begin(), schema.end(),
                                       [](const QString &entry) { return entry.startsWith(QLatin1String("trigger ")); })
                        || !any.next()
                        || any.integer(0) != 0)
                        return std::nullopt;
                    // The copy keeps the source's per-phrase results: the
                    // target may have none of its own.
                    if (store::Has_Phrase_Results_Table(copy)) {
                        Statement phrases =
                            copy.prepare(QStringLiteral("Select exists (Select 1 from merge_target.tblPhraseResults)"));
                        if (!phrases.next() || phrases.integer(0) != 0)
                            return std::nullopt;
                    }
                }
                store::In_Transaction(copy, [&] { Take_Other_Tables(copy); });
                copy.execute(QStringLiteral("Detach database merge_target"));
                reports.append(first);
                // The other sources join the copy the usual way.
                if (sources.size() > 1)
                    reports += Merge_Sources(copy, sources.mid(1), nullptr);
                // A connection that kept the target's pages in its cache must
                // see that the file changed: the copy's change counter, page
                // count and free list may not all equal the target's. Setting
                // the header's user version to itself commits once more.
                qint64 userVersion = 0;
                {
                    Statement current = copy.prepare(QStringLiteral("PRAGMA user_version"));
                    userVersion = current.next() ? current.integer(0) : 0;
                }
                for (int bump = 0; bump < 4 && store::File_Version(store::Stored_First_Page(copyPath), key) == version;
                     ++bump)
                    copy.execute(QStringLiteral("PRAGMA user_version = %1").arg(userVersion));
            }
            if (probe.targetRead)
                probe.targetRead();
            if (store::Replace_Stored_Pages(target, copyPath, firstPage, probe.halfWay))
                return reports;
        }
    } catch (const store::StoreError &) {
        // The usual road follows and reports what is wrong, if anything is.
    }
    return std::nullopt;
}

}  // namespace

FileError::FileError(const QString &message, const QString &file)
    : std::runtime_error(message.toStdString()), m_message(message), m_file(file)
{
}

namespace {

// The rows of a statement over the table, as CSV to out; no statement: the
// header alone.
qint64 Write_Csv(Statement *statement, const ResultTable &table, QIODevice &out)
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
                if (buffer.size() >= Export_Chunk)
                    flush();
            },
            table);
    }
    flush();
    return rows;
}

}  // namespace

qint64 Export_Results(const QString &storePath, QIODevice &out, const ResultSelection &selection)
{
    Connection connection(store::MainStoreConnection(storePath), store::OpenMode::ReadOnly);
    Statement statement = connection.prepare(selection.query ? Result_Statement(*selection.query)
                                                             : QStringLiteral("Select * from tblscores"));
    if (selection.query)
        statement.bind(1, selection.first).bind(2, selection.second);
    return Write_Csv(&statement, Scores_Table(), out);
}

qint64 Export_Phrase_Results(const QString &storePath, QIODevice &out)
{
    Connection connection(store::MainStoreConnection(storePath), store::OpenMode::ReadOnly);
    if (!store::Has_Phrase_Results_Table(connection))
        return Write_Csv(nullptr, Phrase_Results_Table(), out);
    Statement statement = connection.prepare(QStringLiteral("Select * from tblPhraseResults"));
    return Write_Csv(&statement, Phrase_Results_Table(), out);
}

QList<MergeReport> Merge_Results(const QString &targetPath, const QStringList &sources, const MergeProbe &probe)
{
    if (sodium_init() < 0)
        throw store::StoreError(QStringLiteral("libsodium could not start"), targetPath);
    bool targetHasResults = true;
    {
        // A target without results is refused before anything changes.
        Connection target(store::MainStoreConnection(targetPath), store::OpenMode::ReadWrite);
        Statement check = target.prepare(QStringLiteral("Select * from tblscores where 0"));
        Result_Columns_Of(check);
        Statement any = target.prepare(QStringLiteral("Select exists (Select 1 from tblscores)"));
        targetHasResults = !any.next() || any.integer(0) != 0;
    }
    // Only a target without results can take a source's pages: any other
    // (a class's second computer onwards) skips copying and checking them.
    if (!targetHasResults) {
        if (std::optional<QList<MergeReport>> reports = Merge_By_Page_Copy(targetPath, sources, probe))
            return *reports;
    }

    Connection target(store::MainStoreConnection(targetPath), store::OpenMode::ReadWrite);
    // Room for the index pages a merge touches.
    target.execute(QStringLiteral("PRAGMA cache_size = -65536"));
    target.execute(QStringLiteral("PRAGMA temp_store = MEMORY"));

    {
        Engine_Copy engineCopy(target, sources);
        if (engineCopy.usable()) {
            try {
                return Merge_Sources(target, sources, &engineCopy);
            } catch (const Engine_Copy::Failed &) {
            }
        }
    }
    return Merge_Sources(target, sources, nullptr);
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
