/*
 * Reads a student's first-try rows from the user store, turns them into spaced-review schedules
 * and picks the due phrases whose sources can still be read. Read_Phrase_Tries checks each row and
 * Phrase_Schedules groups the rows by phrase, replaying one try per day into a step and a due
 * date. Review_State, Due_Phrases, Next_Review and Review_Counts then judge those schedules
 * against today. ReviewSources caches each subject file's phrases by number, so
 * Reviewable_Schedules and Get_Review_Phrases read each file at most once per ReviewSources they
 * use.
 */
#include "Review.h"

#include "Connections.h"
#include "Folders.h"
#include "Globals.h"
#include "PhraseResultsTable.h"
#include "Store.h"
#include "SubjectCheck.h"
#include "SubjectFile.h"
#include "SubjectFolders.h"

#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace lumi {
namespace {

Q_LOGGING_CATEGORY(reviewLog, "lumivera.review")

// Skipped rows are told one by one up to this many a read, then counted.
constexpr int ToldRows = 10;

// Orders by file name, then phrase number; it gives the schedules their output order.
bool Before(const PhraseSource &a, const PhraseSource &b)
{
    return a.file != b.file ? a.file < b.file : a.number < b.number;
}

}  // namespace

QList<PhraseSchedule> Phrase_Schedules(const QList<PhraseTry> &tries, const QDate &today)
{
    struct Dated {
        // A try dated after today is clamped to today, so a try dated two days ahead counts as
        // today's and its interval runs from today.
        QDate day;  // the date, or today for a try dated later
        const PhraseTry *phraseTry;
        int order;  // in the store
    };
    QHash<PhraseSource, QList<Dated>> byPhrase;
    for (int i = 0; i < tries.size(); ++i) {
        const PhraseTry &t = tries[i];
        // The row index keeps the store's order as the last tie-break, so tries with equal date
        // and time still sort the same way every time.
        byPhrase[t.source].append({std::min(t.date, today), &t, i});
    }
    QList<PhraseSchedule> schedules;
    for (auto it = byPhrase.begin(); it != byPhrase.end(); ++it) {
        QList<Dated> &dated = it.value();
        // The clamped day comes first, then the real date, so two tries clamped to today keep
        // their real order before time and store order decide.
        std::sort(dated.begin(), dated.end(), [](const Dated &a, const Dated &b) {
            if (a.day != b.day)
                return a.day < b.day;
            if (a.phraseTry->date != b.phraseTry->date)
                return a.phraseTry->date < b.phraseTry->date;
            if (a.phraseTry->time != b.phraseTry->time)
                return a.phraseTry->time < b.phraseTry->time;
            return a.order < b.order;
        });
        PhraseSchedule schedule;
        schedule.source = it.key();
        for (const Dated &d : dated) {
            // The default lastDay is a null QDate, which no valid day equals, so the first day
            // always counts; later tries on the same day are ignored.
            if (d.day == schedule.lastDay)
                continue;  // the day's first try decided it
            schedule.lastDay = d.day;
            // A right day climbs one step up to ReviewSteps - 1, and any other day resets to 0.
            // For example, right, right, missed goes 0→1→2→0, and a run of right days stays at
            // step 4 with 35-day intervals.
            schedule.step =
                d.phraseTry->firstTry >= store::RightFirstTry ? std::min(schedule.step + 1, ReviewSteps - 1) : 0;
        }
        // For example, a last day D at step 2 is due on D + 7.
        schedule.due = schedule.lastDay.addDays(ReviewIntervals[schedule.step]);
        schedules.append(schedule);
    }
    // QHash iteration order is arbitrary, so the result is sorted by source to be repeatable.
    std::sort(schedules.begin(), schedules.end(),
              [](const PhraseSchedule &a, const PhraseSchedule &b) { return Before(a.source, b.source); });
    return schedules;
}

ReviewState Review_State(const PhraseSchedule &schedule, const QDate &today)
{
    if (schedule.due <= today)
        return ReviewState::Due;
    // A phrase that is not due is well known from step 3 (a 16-day interval) on, and learning
    // below it.
    return schedule.step >= WellKnownStep ? ReviewState::WellKnown : ReviewState::Learning;
}

QList<PhraseSchedule> Due_Phrases(const QList<PhraseSchedule> &schedules, const QDate &today)
{
    QList<PhraseSchedule> due;
    for (const PhraseSchedule &schedule : schedules) {
        if (Review_State(schedule, today) == ReviewState::Due)
            due.append(schedule);
    }
    // The stable sort keeps the source order of the input for phrases with equal due date and last
    // day.
    std::stable_sort(due.begin(), due.end(), [](const PhraseSchedule &a, const PhraseSchedule &b) {
        if (a.due != b.due)
            return a.due < b.due;
        return a.lastDay < b.lastDay;
    });
    return due;
}

std::optional<QDate> Next_Review(const QList<PhraseSchedule> &schedules, const QDate &today)
{
    std::optional<QDate> next;
    for (const PhraseSchedule &schedule : schedules) {
        // Only dates strictly after today count, because a phrase due today is already due.
        if (schedule.due > today && (!next || schedule.due < *next))
            next = schedule.due;
    }
    return next;
}

QList<PhraseTry> Read_Phrase_Tries(const QString &storePath, const QString &student)
{
    store::Connection db(store::MainStoreConnection(storePath), store::OpenMode::ReadWrite);
    if (!store::Has_Phrase_Results_Table(db))
        return {};
    store::Statement query = db.prepare(QStringLiteral(
        "SELECT rowid, tFile, nPhraseNo, nFirstTry, nDate, nTime FROM tblPhraseResults WHERE tName = ? ORDER BY rowid"));
    query.bind(1, student);
    // Own subject files end in a dot and the language code, compared without regard to case.
    const QString ownFiles = QLatin1Char('.') + G().LanguageCode;
    QList<PhraseTry> tries;
    int skipped = 0;
    // Only the first ToldRows skipped rows are logged one by one; the rest are summed in one
    // message after the loop.
    const auto skip = [&](qint64 rowid, const QString &why) {
        if (++skipped <= ToldRows)
            qCWarning(reviewLog, "%s: phrase result %lld of %s is skipped: %s", qPrintable(storePath), rowid,
                      qPrintable(student), qPrintable(why));
    };
    // A whole number, stored as one or as its text.
    const auto whole = [&query](int column) -> std::optional<qint64> {
        // A blob is never a number. Text such as " 7 " or "3.0" gives 7 and 3, while "3.5",
        // non-numbers and magnitudes of 1e15 or more give nothing.
        if (query.type(column) == store::Statement::Type::Blob)
            return std::nullopt;
        bool ok = false;
        const QString text = query.text(column).trimmed();
        const qint64 value = text.toLongLong(&ok);
        if (ok)
            return value;
        const double real = text.toDouble(&ok);
        if (ok && real == std::trunc(real) && std::fabs(real) < 1e15)
            return qint64(real);
        return std::nullopt;
    };
    while (query.next()) {
        const qint64 rowid = query.integer(0);
        PhraseTry t;
        // A file name stored as anything but text becomes empty, so the row is skipped below.
        t.source.file = query.type(1) == store::Statement::Type::Text ? query.text(1) : QString();
        const std::optional<qint64> number = whole(2);
        const std::optional<qint64> firstTry = whole(3);
        t.date = QDate::fromString(query.text(4).trimmed(), Qt::ISODate);
        const QString time = query.text(5).trimmed();
        // An empty time counts as midnight, but a time that is present and cannot be parsed is
        // invalid, so the row is skipped.
        t.time = time.isEmpty() ? QTime(0, 0) : QTime::fromString(time, Qt::ISODate);
        // Phrase numbers must be at least 1 and first tries from 0 to 100; anything else rejects
        // the row.
        if (t.source.file.isEmpty() || !number || *number < 1 || !firstTry || *firstTry < 0 || *firstTry > 100
            || !t.date.isValid() || !t.time.isValid()) {
            skip(rowid, QStringLiteral("a value is missing or cannot be read"));
            continue;
        }
        if (!Is_Subject_File_Name(t.source.file) || !t.source.file.endsWith(ownFiles, Qt::CaseInsensitive)) {
            skip(rowid, QStringLiteral("\"%1\" is no subject of this course").arg(t.source.file));
            continue;
        }
        t.source.number = *number;
        t.firstTry = int(*firstTry);
        tries.append(t);
    }
    if (skipped > ToldRows)
        qCWarning(reviewLog, "%s: %d more phrase results of %s are skipped", qPrintable(storePath),
                  skipped - ToldRows, qPrintable(student));
    return tries;
}

std::optional<Phrase> ReviewSources::Find(const PhraseSource &source)
{
    // Misses are cached as nullopt, so a missing, invalid or unreadable file is not checked again
    // by this ReviewSources.
    auto file = m_files.find(source.file);
    if (file == m_files.end()) {
        std::optional<QHash<qint64, Phrase>> phrases;
        const QString path = Subject_Path(source.file);
        if (File_Exists(path) && Check_Subject(source.file) == QLatin1String(SubjectValid)) {
            // Only store::StoreError is caught here; any other exception goes to the caller and
            // nothing is cached for the file.
            try {
                QHash<qint64, Phrase> byNumber;
                // If a file holds duplicate numbers, the later phrase replaces the earlier one in
                // the map.
                for (const Phrase &phrase : Read_Phrases(path))
                    byNumber.insert(phrase.number, phrase);
                phrases = byNumber;
            } catch (const store::StoreError &) {
                // Unreadable now: passed over, as a missing file is.
            }
        }
        file = m_files.insert(source.file, phrases);
    }
    if (!file.value())
        return std::nullopt;
    const auto phrase = file.value()->constFind(source.number);
    if (phrase == file.value()->constEnd())
        return std::nullopt;
    return *phrase;
}

QList<PhraseSchedule> Reviewable_Schedules(const QString &storePath, const QString &student, const QDate &today,
                                           ReviewSources &sources)
{
    QList<PhraseSchedule> schedules = Phrase_Schedules(Read_Phrase_Tries(storePath, student), today);
    // Each Find here also loads the file into the shared cache, which later Find calls reuse.
    schedules.removeIf([&sources](const PhraseSchedule &schedule) { return !sources.Find(schedule.source); });
    return schedules;
}

ReviewCounts Review_Counts(const QList<PhraseSchedule> &schedules, const QDate &today)
{
    ReviewCounts counts;
    for (const PhraseSchedule &schedule : schedules) {
        switch (Review_State(schedule, today)) {
        case ReviewState::Due: ++counts.due; break;
        case ReviewState::Learning: ++counts.learning; break;
        case ReviewState::WellKnown: ++counts.wellKnown; break;
        }
    }
    return counts;
}

ReviewPick Get_Review_Phrases(const QString &storePath, const QString &student, const QDate &today)
{
    ReviewPick pick;
    ReviewSources sources;
    const QList<PhraseSchedule> schedules = Phrase_Schedules(Read_Phrase_Tries(storePath, student), today);
    // Most overdue first; a phrase whose source is gone is passed over.
    for (const PhraseSchedule &schedule : Due_Phrases(schedules, today)) {
        // Once the pick is full the loop stops, so files of due phrases past the cap are never
        // read.
        if (pick.phrases.size() >= MaxReviewPhrases)
            break;
        if (const std::optional<Phrase> phrase = sources.Find(schedule.source))
            pick.phrases.append(NodeTag::Phrase(schedule.source.file, *phrase));
    }
    // The next date is given only when nothing is due. Schedules whose sources are gone are
    // dropped first, and the cache filled by the loop above is reused.
    if (pick.phrases.isEmpty()) {
        QList<PhraseSchedule> here = schedules;
        here.removeIf([&sources](const PhraseSchedule &schedule) { return !sources.Find(schedule.source); });
        pick.next = Next_Review(here, today);
    }
    return pick;
}

QString Review_Store_Path()
{
    // No separator is added, so DataDir must end with one for this to name a file inside it.
    return G().DataDir + QStringLiteral("Users.dat");
}

QString Review_Date_Text(const QDate &date)
{
    // Only a NativeLanguage of exactly "Spanish" gets Spanish (Spain); every other value gets US
    // English.
    const QLocale locale(G().NativeLanguage == QLatin1String("Spanish") ? QLocale(QLocale::Spanish, QLocale::Spain)
                                                                         : QLocale(QLocale::English, QLocale::UnitedStates));
    return locale.toString(date, QLocale::LongFormat);
}

}  // namespace lumi
