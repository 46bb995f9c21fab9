#pragma once
// One result of a study run, appended to "tblscores" of the user store the
// hand-off names. The centre only reads that table.

#include <QDateTime>
#include <QString>

#include <optional>

namespace lumi::activity
{

struct ScoreRow {
    QString name;                     // tName: the student's full name
    QString activity;                 // tActivity: display name in the student's language
    QString subject;                  // tSubject: without surrounding blanks
    std::optional<QString> textScore; // exactly one of the two scores is set
    std::optional<double> numberScore;
    QDateTime when; // nDate "YYYY-MM-DD", nTime "HH:MM:SS"
};

ScoreRow Text_Score(const QString &name, const QString &activity, const QString &subject, const QString &score,
                    const QDateTime &when);
ScoreRow Number_Score(const QString &name, const QString &activity, const QString &subject, double score,
                      const QDateTime &when);

// Appends the row in one statement with the main password; throws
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
