#pragma once
// The user store's table of per-phrase results: for each phrase of a study
// run, how right the student's first try was. The activities append its
// rows (beside their row of tblscores, in the same transaction), the results
// tool exports and merges them, the centre reads them to bring missed
// phrases back. Its one definition is here: a store made before the table
// existed gains it, in one transaction, from the first program that writes
// a row; readers treat a store without it as one without rows.

#include "Store.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lumi::store {

inline constexpr const char *PhraseResultsTable = "tblPhraseResults";
// A first try this good counts as right; anything less as missed.
inline constexpr int RightFirstTry = 100;

// One row as the activities write it.
struct PhraseResultRow {
    QString name;        // tName: the student's full name, as in tblscores
    QString file;        // tFile: the installed subject file the phrase comes from
    qint64 phraseNo = 0; // nPhraseNo: the phrase's pkPhraseNo in that file
    QString activity;    // tActivity: as in tblscores
    int firstTry = 0;    // nFirstTry: 0 to 100, 100 when right at the first try
    QString date;        // nDate: "yyyy-MM-dd"
    QString time;        // nTime: "HH:mm:ss"
    bool operator==(const PhraseResultRow &other) const = default;
};

// The columns in their stored order.
QStringList Phrase_Result_Columns();
// The statements that make the table and its index when missing; each can
// run again without harm.
QStringList Phrase_Results_Schema();

bool Has_Phrase_Results_Table(Connection &connection);
// Runs the schema inside the caller's transaction.
void Create_Phrase_Results_Table(Connection &connection);
// Makes the table in a transaction of its own when it is missing; changes
// nothing when it is there.
void Ensure_Phrase_Results_Table(Connection &connection);
// Appends the rows with bound values, inside the caller's transaction; the
// table must exist.
void Append_Phrase_Results(Connection &connection, const QList<PhraseResultRow> &rows);

}  // namespace lumi::store
