#pragma once
// The progress chart of the results viewer without its window: which listed
// results it draws, in which order, and the same facts as text for keyboard
// and screen-reader users.
//
// A result is drawn when it has a number score (numberScore holds a number
// from 0 to 100: the scale every activity writes, higher is better) and a
// readable date. Rows without one (written by other activities: no value, a
// text, a number off the scale) stay in the list and are counted as not
// drawn.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace lumi::users {

// A number from 0 to 100.
bool Is_Number_Score(double value);
// numberScore in its listed text form as a number score, if it is one.
std::optional<double> Number_Score(const QString &numberScore);

// When a result was recorded, from nDate and nTime as the activities write
// them: "2026-12-01" and "10:05:00" (or "10:05", or no time at all), a date
// with its time ("2026-12-01T10:05:00" or "2026-12-01 10:05:00"), or the
// spreadsheet day number (days since 1899-12-30, the fraction the time of
// day; a time may also be a fraction of a day). Nothing when unreadable.
std::optional<QDateTime> Result_Time(const QString &date, const QString &time);

// What the chart needs of one listed row.
struct ChartRow {
    QString numberScore;
    QString date;
    QString time;
};

struct ChartPoint {
    QDateTime when;
    double score = 0;
    int row = -1;  // the listed row it stands for
};

struct ChartSeries {
    QList<ChartPoint> points;  // in time order; equal times keep the list's order
    int notDrawn = 0;          // listed rows without a number score or a date
};
ChartSeries Chart_Series(const QList<ChartRow> &rows);

struct ChartFacts {
    int runs = 0;  // drawn runs
    int notDrawn = 0;
    double first = 0;
    double last = 0;
    double best = 0;
    double average = 0;
    QDateTime firstTime;
    QDateTime lastTime;
};
ChartFacts Chart_Facts(const ChartSeries &series);

// The facts as one text in the user's language: runs, first, last, best,
// average, and how many listed results are not drawn.
QString Chart_Facts_Text(const ChartFacts &facts);
// A score as the facts show it: whole, or with one decimal, in the
// language's own way of writing numbers.
QString Score_Text(double score);
// A date and time as the facts and the chart show them: "2026-12-01 10:05".
QString Time_Text(const QDateTime &when);

}  // namespace lumi::users
