#pragma once
// One result of a study run, appended to "tblscores" of the user store the
// hand-off names. The centre only reads that table.

#include "PhraseResultsTable.h"

#include <QDateTime>
#include <QList>
#include <QString>


namespace lumi::activity
{

// Every activity records both scores, so that results compare across
// activities in the results viewer:
// - numberScore: a whole number from 0 to 100, higher is better (how much of
//   the run went right);
// - textScore: what the result is, in the student's language, as the viewer
//   shows it ("8/10", "80%", "14 moves").
struct ScoreRow {
    QString name;      // tName: the student's full name
    QString activity;  // tActivity: display name in the student's language
    QString subject;   // tSubject: without surrounding blanks
    QString textScore;
    int numberScore = 0;
    QDateTime when; // nDate "YYYY-MM-DD", nTime "HH:MM:SS"
    // Each phrase's first try (tblPhraseResults), saved with the row or not
    // at all.
    QList<store::PhraseResultRow> phrases;
};

// The row of one result; numberScore is held to 0..100.
ScoreRow Score_Row(const QString &name, const QString &activity, const QString &subject, int numberScore,
                   const QString &textScore, const QDateTime &when);

// numberScore of a run: part of whole as a whole percentage (0 when whole is 0).
int Percent_Score(int part, int whole);

// Appends the row with the main password, and its phrases' rows in the same
// transaction (making their table in a store from before it); throws
// store::StoreError. A missing store is never created.
void Append_Score(const QString &storePath, const ScoreRow &row);

struct SaveOutcome {
    bool saved = false;
    bool busy = false; // the last failure was a store locked by someone else
    QString error;     // the store's message when not saved
};

// Append_Score, tried up to attempts times while the store stays busy (each
// try already waits for the store's busy time-out). Other failures are not
// repeated.
SaveOutcome Save_Score(const QString &storePath, const ScoreRow &row, int attempts = 3);

} // namespace lumi::activity
