/*
 * Builds score rows, turns counts into 0..100 scores, and appends a row to tblscores of the main
 * store, retrying only while the store reports it is busy.
 */
#include "Scores.h"

#include "Connections.h"
#include "PhraseResultsTable.h"
#include "Store.h"

#include <algorithm>
#include <cmath>

namespace lumi::activity
{

ScoreRow Score_Row(const QString &name, const QString &activity, const QString &subject, int numberScore,
                   const QString &textScore, const QDateTime &when)
{
    return ScoreRow{name, activity, subject.trimmed(), textScore, std::clamp(numberScore, 0, 100), when};
}

int Percent_Score(int part, int whole)
{
    if (whole <= 0)
        return 0;
    // Rounded to the nearest whole: part 2 of whole 3 gives 66.67, stored as 67; a part above the
    // whole is held at 100.
    return std::clamp(int(std::lround(100.0 * part / whole)), 0, 100);
}

void Append_Score(const QString &storePath, const ScoreRow &row)
{
    store::Connection db(store::MainStoreConnection(storePath), store::OpenMode::ReadWrite);
    const auto appendScore = [&] {
        store::Statement insert = db.prepare(
            QStringLiteral("INSERT INTO tblscores (tName, tActivity, tSubject, textScore, numberScore, nDate, nTime) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        insert.bind(1, row.name).bind(2, row.activity).bind(3, row.subject);
        insert.bind(4, row.textScore).bind(5, row.numberScore);
        insert.bind(6, row.when.date().toString(QStringLiteral("yyyy-MM-dd")));
        insert.bind(7, row.when.time().toString(QStringLiteral("HH:mm:ss")));
        insert.run();
    };
    // A row without phrase results is a single insert outside any transaction, and the
    // phrase-results table is then neither created nor touched.
    if (row.phrases.isEmpty()) {
        appendScore();
        return;
    }
    // The score insert, the table creation and the phrase rows share one transaction, so the score
    // and its phrases are stored together or not at all.
    store::In_Transaction(db, [&] {
        appendScore();
        store::Create_Phrase_Results_Table(db);
        store::Append_Phrase_Results(db, row.phrases);
    });
}

SaveOutcome Save_Score(const QString &storePath, const ScoreRow &row, int attempts)
{
    SaveOutcome outcome;
    // An attempts of 0 or less still tries once.
    for (int attempt = 0; attempt < qMax(1, attempts); ++attempt) {
        try {
            Append_Score(storePath, row);
            return SaveOutcome{true, false, QString()};
        } catch (const store::StoreError &e) {
            outcome.busy = e.isBusy();
            outcome.error = e.message();
            // A failure that is not busy ends the retries at once; outcome keeps the last
            // failure's message and busy flag.
            if (!outcome.busy)
                break;
        }
    }
    return outcome;
}

} // namespace lumi::activity
