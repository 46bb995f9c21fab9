#pragma once
// Phrases to review: what each student's first tries recorded in the user
// store (tblPhraseResults) make of every phrase a schedule, and the phrases
// it says are due come back under "Phrases to Review".
//
// The schedule, per student and phrase:
// - A day on which the phrase was tried counts once, by that day's first
//   try: right when it scored 100, missed otherwise (a later try that day
//   has seen the answer).
// - A missed day sends the phrase back to the start: it is due the next
//   day. A right day moves it one interval on: 3, 7, 16 and then 35 days
//   after that day (ReviewIntervals; the start is 1 day), so a phrase right
//   at its very first try comes back after 3 days.
// - A try dated after today (the clock was set back since) counts as
//   today's: no phrase waits longer than its interval from today.
// - A phrase is due on its due date and every day after; before that it is
//   learning while its interval is under 16 days, and well known from then on.

#include "HandOffSources.h"
#include "NodeTag.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace lumi {

// The intervals of the schedule in days, by step; a miss goes back to step 0.
inline constexpr int ReviewIntervals[] = {1, 3, 7, 16, 35};
inline constexpr int ReviewSteps = int(std::size(ReviewIntervals));
// The step from which a phrase that is not due counts as well known.
inline constexpr int WellKnownStep = 3;
// The most phrases one review studies: the slots of a run.
inline constexpr int MaxReviewPhrases = 10;

// One row of a student's per-phrase results.
struct PhraseTry {
    PhraseSource source;
    int firstTry = 0;  // 0 to 100; 100: right at the first try
    QDate date;
    QTime time;
};

struct PhraseSchedule {
    PhraseSource source;
    int step = 0;    // into ReviewIntervals
    QDate lastDay;   // the last day that counted
    QDate due;       // lastDay and the step's interval
};

// The schedule of every phrase among the tries, by source (file, then number).
QList<PhraseSchedule> Phrase_Schedules(const QList<PhraseTry> &tries, const QDate &today);

enum class ReviewState { Due, Learning, WellKnown };
ReviewState Review_State(const PhraseSchedule &schedule, const QDate &today);

// The phrases due today, most overdue first (the earliest due date; then
// the one tried longest ago).
QList<PhraseSchedule> Due_Phrases(const QList<PhraseSchedule> &schedules, const QDate &today);
// The first due date after today; nothing when no phrase waits.
std::optional<QDate> Next_Review(const QList<PhraseSchedule> &schedules, const QDate &today);

// A student's tries from the user store at storePath, in the store's order.
// A store without the table has none. A row that is damaged (no file name,
// a number, first try, date or time that cannot be read) or foreign (a file
// of another language's subjects, a name that leads out of the subjects
// folder) is skipped with a message in the log. Store failures throw
// store::StoreError.
QList<PhraseTry> Read_Phrase_Tries(const QString &storePath, const QString &student);

// The phrases of the installed subjects as a review finds them: a phrase
// counts only while its file is there, passes the subject check (so is of
// this edition) and still holds the number. Each file is read once.
class ReviewSources {
public:
    std::optional<Phrase> Find(const PhraseSource &source);

private:
    QHash<QString, std::optional<QHash<qint64, Phrase>>> m_files;
};

// The schedules of a student's phrases whose sources are here.
QList<PhraseSchedule> Reviewable_Schedules(const QString &storePath, const QString &student, const QDate &today,
                                           ReviewSources &sources);

struct ReviewCounts {
    int due = 0;
    int learning = 0;
    int wellKnown = 0;
    bool operator==(const ReviewCounts &other) const = default;
};
ReviewCounts Review_Counts(const QList<PhraseSchedule> &schedules, const QDate &today);

// What "Phrases to Review" offers the student: the phrase tags of up to ten
// due phrases, most overdue first; when none is due, the next review's date
// (nothing when no phrase of the student waits at all).
struct ReviewPick {
    QList<NodeTag> phrases;
    std::optional<QDate> next;
};
ReviewPick Get_Review_Phrases(const QString &storePath, const QString &student, const QDate &today);

// The user store the review reads: DataDir and "Users.dat".
QString Review_Store_Path();
// A date as the student reads it, in the student's language.
QString Review_Date_Text(const QDate &date);

}  // namespace lumi
