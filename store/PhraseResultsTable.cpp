/*
 * Defines the per-phrase results table and writes to it through the store's Connection and
 * Statement. Ensure_Phrase_Results_Table looks the table up in sqlite_master and runs the schema
 * in a transaction only when it is absent, while Create_Phrase_Results_Table runs it inside the
 * caller's transaction. Append_Phrase_Results prepares one insert and reuses it for every row.
 */
#include "PhraseResultsTable.h"

namespace lumi::store {

QStringList Phrase_Result_Columns()
{
    // The same order as in the CREATE TABLE and the insert, so a row can be matched to its columns
    // by position.
    return {QStringLiteral("tName"),     QStringLiteral("tFile"),     QStringLiteral("nPhraseNo"),
            QStringLiteral("tActivity"), QStringLiteral("nFirstTry"), QStringLiteral("nDate"),
            QStringLiteral("nTime")};
}

QStringList Phrase_Results_Schema()
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS tblPhraseResults (tName TEXT, tFile TEXT, nPhraseNo INTEGER, "
                       "tActivity TEXT, nFirstTry INTEGER, nDate TEXT, nTime TEXT)"),
        // The review reads one student's rows.
        QStringLiteral("CREATE INDEX IF NOT EXISTS idxPhraseResultsName ON tblPhraseResults (tName)"),
    };
}

bool Has_Phrase_Results_Table(Connection &connection)
{
    Statement query = connection.prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
    query.bind(1, QString::fromLatin1(PhraseResultsTable));
    // count(*) always yields exactly one row; a count above zero means the table is there.
    return query.next() && query.integer(0) > 0;
}

void Create_Phrase_Results_Table(Connection &connection)
{
    for (const QString &statement : Phrase_Results_Schema())
        connection.execute(statement);
}

void Ensure_Phrase_Results_Table(Connection &connection)
{
    if (Has_Phrase_Results_Table(connection))
        return;
    In_Transaction(connection, [&] { Create_Phrase_Results_Table(connection); });
}

void Append_Phrase_Results(Connection &connection, const QList<PhraseResultRow> &rows)
{
    if (rows.isEmpty())
        return;
    Statement insert = connection.prepare(
        QStringLiteral("INSERT INTO tblPhraseResults (tName, tFile, nPhraseNo, tActivity, nFirstTry, nDate, nTime) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const PhraseResultRow &row : rows) {
        // reset also clears the previous row's bindings, so every column is bound again below.
        insert.reset();
        insert.bind(1, row.name).bind(2, row.file).bind(3, row.phraseNo).bind(4, row.activity);
        insert.bind(5, row.firstTry).bind(6, row.date).bind(7, row.time);
        insert.run();
    }
}

}  // namespace lumi::store
