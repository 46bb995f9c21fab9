/*
 * Decides which listed results the progress chart draws and sums them up as text. Chart_Series
 * keeps only the rows whose numberScore parses to 0..100 through Number_From_Text and whose date
 * is readable by Result_Time, counts the rest in notDrawn, and sorts the points stably by time.
 * Chart_Facts reduces the sorted points to first, last, best and average. Chart_Facts_Text picks a
 * caption by the run count and fills it using Score_Text and Time_Text. Every time is built as a
 * UTC value.
 */
#include "ProgressFacts.h"

#include "Globals.h"
#include "ResultsCsv.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace lumi::users {
namespace {

// The spreadsheet day number's day 0, and the last day it reaches (9999-12-31).
const QDate Day_Zero(1899, 12, 30);
constexpr double Last_Day = 2958465;
constexpr qint64 Day_Milliseconds = 24 * 60 * 60 * 1000;

// Uses the CSV reader's number parsing on the UTF-8 bytes, so the chart accepts exactly what the
// import reads as a number.
std::optional<double> Number(const QString &text)
{
    return Number_From_Text(text.toUtf8());
}

std::optional<QTime> Time_Of_Day(const QString &text)
{
    const QString time = text.trimmed();
    // No time at all means midnight, so a date alone still places the run.
    if (time.isEmpty())
        return QTime(0, 0);
    for (const QString &format : {QStringLiteral("HH:mm:ss"), QStringLiteral("H:mm:ss"), QStringLiteral("HH:mm"),
                                  QStringLiteral("H:mm")}) {
        const QTime parsed = QTime::fromString(time, format);
        if (parsed.isValid())
            return parsed;
    }
    const QTime iso = QTime::fromString(time, Qt::ISODateWithMs);
    if (iso.isValid())
        return iso;
    // A fraction of a day: 0.5 gives 43200000 ms, which is 12:00:00. The modulo turns a fraction
    // that rounds up to a full day, such as 0.9999999999, into 00:00 rather than past the end of
    // the day.
    if (const std::optional<double> fraction = Number(time); fraction && *fraction >= 0 && *fraction < 1)
        return QTime(0, 0).addMSecs(int(std::llround(*fraction * double(Day_Milliseconds)) % Day_Milliseconds));
    return std::nullopt;
}

QLocale Language_Locale()
{
    QLocale locale(G().NativeLanguage == QLatin1String("Spanish") ? QLocale::Spanish : QLocale::English);
    // Group separators are off, so the formatted score carries only the language's decimal sign.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace

bool Is_Number_Score(double value)
{
    return value >= 0 && value <= 100;  // NaN is neither
}

std::optional<double> Number_Score(const QString &numberScore)
{
    const std::optional<double> number = Number(numberScore);
    if (number && Is_Number_Score(*number))
        return number;
    return std::nullopt;
}

std::optional<QDateTime> Result_Time(const QString &date, const QString &time)
{
    const QString day = date.trimmed();
    if (day.isEmpty())
        return std::nullopt;
    // A date that carries its own time.
    if (day.size() > 10 && (day[10] == QLatin1Char('T') || day[10] == QLatin1Char(' '))) {
        // Index 10 is the character right after a "yyyy-MM-dd" date. "2026-12-01 10:05" gives
        // 10:05:00, and an unreadable time part rejects the whole value instead of falling back to
        // midnight.
        const QDate datePart = QDate::fromString(day.left(10), Qt::ISODate);
        const std::optional<QTime> timePart = Time_Of_Day(day.mid(11));
        if (datePart.isValid() && timePart)
            return QDateTime(datePart, *timePart, Qt::UTC);
        return std::nullopt;
    }
    QDate calendarDay = QDate::fromString(day, Qt::ISODate);
    qint64 milliseconds = -1;
    if (!calendarDay.isValid()) {
        const std::optional<double> number = Number(day);
        // A day number from 1 to Last_Day counts days from Day_Zero: 45000.25 gives 2023-03-15 at
        // 06:00. Numbers below 1 are rejected.
        if (!number || *number < 1 || *number > Last_Day)
            return std::nullopt;
        const double whole = std::floor(*number);
        calendarDay = Day_Zero.addDays(qint64(whole));
        if (*number > whole)
            milliseconds = std::llround((*number - whole) * double(Day_Milliseconds)) % Day_Milliseconds;
    }
    // An unreadable time still leaves the day: the run keeps its place by date.
    QTime clock = Time_Of_Day(time).value_or(QTime(0, 0));
    // The fraction taken from the day number is used only when nTime is empty. A given time wins,
    // even an unreadable one that became midnight.
    if (milliseconds >= 0 && time.trimmed().isEmpty())
        clock = QTime(0, 0).addMSecs(int(milliseconds));
    return QDateTime(calendarDay, clock, Qt::UTC);
}

ChartSeries Chart_Series(const QList<ChartRow> &rows)
{
    ChartSeries series;
    series.points.reserve(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        const std::optional<double> score = Number_Score(rows[row].numberScore);
        // The date is read only for rows that have a score. A row missing either one adds one to
        // notDrawn.
        const std::optional<QDateTime> when = score ? Result_Time(rows[row].date, rows[row].time) : std::nullopt;
        if (!score || !when) {
            ++series.notDrawn;
            continue;
        }
        // row keeps the index in rows, so a point can be traced back to its listed line after
        // sorting.
        series.points.append(ChartPoint{*when, *score, row});
    }
    std::stable_sort(series.points.begin(), series.points.end(),
                     [](const ChartPoint &a, const ChartPoint &b) { return a.when < b.when; });
    return series;
}

ChartFacts Chart_Facts(const ChartSeries &series)
{
    ChartFacts facts;
    facts.runs = int(series.points.size());
    facts.notDrawn = series.notDrawn;
    if (series.points.isEmpty())
        return facts;
    facts.first = series.points.first().score;
    facts.last = series.points.last().score;
    facts.firstTime = series.points.first().when;
    facts.lastTime = series.points.last().when;
    // best starts from the first drawn score rather than 0, so it is always one of the drawn
    // scores.
    facts.best = facts.first;
    double sum = 0;
    for (const ChartPoint &point : series.points) {
        facts.best = std::max(facts.best, point.score);
        sum += point.score;
    }
    facts.average = sum / double(facts.runs);
    return facts;
}

QString Score_Text(double score)
{
    // Rounds to one decimal first, then drops the decimal when it is zero: 72.96 gives "73", and
    // 72.44 gives "72.4" (in Spanish, "72,4").
    const double rounded = std::round(score * 10) / 10;
    return Language_Locale().toString(rounded, 'f', rounded == std::trunc(rounded) ? 0 : 1);
}

QString Time_Text(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString Chart_Facts_Text(const ChartFacts &facts)
{
    QString text;
    // The caption is chosen by run count: none, one run with its score and time, or the full
    // summary. arg fills the placeholders in the order shown.
    if (facts.runs == 0) {
        text = Caption(262);
    } else if (facts.runs == 1) {
        text = Caption(261).arg(Score_Text(facts.first), Time_Text(facts.firstTime));
    } else {
        text = Caption(260)
                   .arg(QString::number(facts.runs), Score_Text(facts.first), Time_Text(facts.firstTime),
                        Score_Text(facts.last), Time_Text(facts.lastTime), Score_Text(facts.best),
                        Score_Text(facts.average));
    }
    // Exactly one row not drawn gets its own caption. More than one uses a caption that takes the
    // count.
    if (facts.notDrawn == 1)
        text += QLatin1Char(' ') + Caption(264);
    else if (facts.notDrawn > 1)
        text += QLatin1Char(' ') + Caption(263).arg(facts.notDrawn);
    return text;
}

}  // namespace lumi::users
