#include "Scores.h"

#include "Connections.h"
#include "Store.h"

namespace lumi::activity
{

ScoreRow Text_Score(const QString &name, const QString &activity, const QString &subject, const QString &score,
                    const QDateTime &when)
{
    return ScoreRow{name, activity, subject.trimmed(), score, std::nullopt, when};
}

ScoreRow Number_Score(const QString &name, const QString &activity, const QString &subject, double score,
                      const QDateTime &when)
{
    return ScoreRow{name, activity, subject.trimmed(), std::nullopt, score, when};
}

void Append_Score(const QString &storePath, const ScoreRow &row)
{
    store::Connection db(store::MainStoreConnection(storePath), store::OpenMode::ReadWrite);
    store::Statement insert = db.prepare(
        QStringLiteral("INSERT INTO tblscores (tName, tActivity, tSubject, textScore, numberScore, nDate, nTime) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    insert.bind(1, row.name).bind(2, row.activity).bind(3, row.subject);
    if (row.textScore)
        insert.bind(4, *row.textScore);
    else
        insert.bindNull(4);
    if (row.numberScore)
        insert.bind(5, *row.numberScore);
    else
        insert.bindNull(5);
    insert.bind(6, row.when.date().toString(QStringLiteral("yyyy-MM-dd")));
    insert.bind(7, row.when.time().toString(QStringLiteral("HH:mm:ss")));
    insert.run();
}

SaveOutcome Save_Score(const QString &storePath, const ScoreRow &row, int attempts)
{
    SaveOutcome outcome;
    for (int attempt = 0; attempt < qMax(1, attempts); ++attempt) {
        try {
            Append_Score(storePath, row);
            return SaveOutcome{true, false, QString()};
        } catch (const store::StoreError &e) {
            outcome.busy = e.isBusy();
            outcome.error = e.message();
            if (!outcome.busy)
                break;
        }
    }
    return outcome;
}

} // namespace lumi::activity
