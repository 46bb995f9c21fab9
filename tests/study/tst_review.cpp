// Phrases to review: the schedule on a table of tries, a student's tries as
// the user store holds them (damaged and foreign rows skipped), and the
// phrases a review offers from the installed subjects.

#include "Connections.h"
#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "PhraseResultsTable.h"
#include "Review.h"
#include "StudyFixtures.h"
#include "SubjectFolders.h"
#include "TestFolders.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace lumi;

namespace {

// Every day in these tests is an offset from Day0, as Tries and Row build them.
const QDate Day0(2026, 12, 1);

// "day:firstTry[@hh:mm]" items, in store order, all of one phrase.
QList<PhraseTry> Tries(const QString &spec, const PhraseSource &source = {QStringLiteral("A.spa"), 1})
{
    // Example: "0:0@09:00" becomes a try on Day0 with firstTry 0 at 09:00, while "3:100" is on
    // Day0 plus 3 days at noon. Every try gets the same source.
    QList<PhraseTry> tries;
    for (const QString &item : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList whenAt = item.split(QLatin1Char('@'));
        const QStringList dayScore = whenAt[0].split(QLatin1Char(':'));
        PhraseTry t;
        t.source = source;
        t.date = Day0.addDays(dayScore[0].toInt());
        t.firstTry = dayScore[1].toInt();
        // Without an "@" the time is noon, so same-day tries without times tie on time.
        t.time = whenAt.size() > 1 ? QTime::fromString(whenAt[1], QStringLiteral("hh:mm")) : QTime(12, 0);
        tries.append(t);
    }
    return tries;
}

// A user store from the template, optionally as made before the table of
// per-phrase results existed.
void Make_User_Store(bool withTable = true)
{
    // The user store is a copy of the program folder's template.
    store::Copy_Template(Program_Folder() + QStringLiteral("Lumivera.tpl"), Review_Store_Path());
    if (!withTable) {
        store::Connection db(store::MainStoreConnection(Review_Store_Path()));
        // Without the table the store looks as one made before per-phrase results existed.
        db.execute(QStringLiteral("DROP TABLE tblPhraseResults"));
    }
}

// Appends rows as an activity does: name, file, number, first try, date, time.
void Add_Rows(const QList<QVariantList> &rows)
{
    // The six values of each row are bound in order to name, file, number, first try, date and
    // time, with the activity fixed. Texts, nulls and odd values reach the store as given, which
    // the tests use to write damaged rows.
    store::Connection db(store::MainStoreConnection(Review_Store_Path()));
    for (const QVariantList &row : rows) {
        store::Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO tblPhraseResults (tName, tFile, nPhraseNo, tActivity, nFirstTry, nDate, nTime) "
            "VALUES (?, ?, ?, 'Flashcards', ?, ?, ?)"));
        for (int i = 0; i < row.size(); ++i)
            insert.bind(i + 1, row[i]);
        insert.run();
    }
}

// The date is written as ISO text, the time is always 10:00:00, and the name defaults to Ana Ruiz.
QVariantList Row(const QString &file, qint64 number, int firstTry, int day, const QString &name = QStringLiteral("Ana Ruiz"))
{
    return {name, file, number, firstTry, Day0.addDays(day).toString(Qt::ISODate), QStringLiteral("10:00:00")};
}

// Each phrase is shown as "file#number", for example "Alpha.spa#2".
QStringList Shown(const QList<NodeTag> &phrases)
{
    QStringList shown;
    for (const NodeTag &tag : phrases)
        shown << tag.fileName() + QLatin1Char('#') + QString::number(tag.number());
    return shown;
}

}  // namespace

class tst_Review : public QObject {
    Q_OBJECT

private slots:
    // The rows fix the intervals of a right answer by step: step 1 gives 3 days, step 2 gives 7,
    // step 3 gives 16 and step 4 gives 35, the longest. A miss resets to step 0 and makes the
    // phrase due the next day.
    void schedule_data()
    {
        QTest::addColumn<QString>("tries");
        QTest::addColumn<int>("today");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("due");  // days after Day0
        QTest::addColumn<int>("state");

        const int due = int(ReviewState::Due), learning = int(ReviewState::Learning),
                  known = int(ReviewState::WellKnown);
        // Missed on day 0: due on day 1, so on day 0 it is Learning and from day 1 on it is Due.
        QTest::newRow("missed: the next day") << "0:0" << 0 << 0 << 1 << learning;
        QTest::newRow("missed, a day on: due") << "0:0" << 1 << 0 << 1 << due;
        QTest::newRow("missed, long ago: still due") << "0:0" << 30 << 0 << 1 << due;
        QTest::newRow("right at the first try: 3 days") << "0:100" << 0 << 1 << 3 << learning;
        // Right on day 3 at step 2: due on 3 + 7 = 10.
        QTest::newRow("right twice: 7 days") << "0:100 3:100" << 3 << 2 << 10 << learning;
        QTest::newRow("right three times: 16 days, well known") << "0:100 3:100 10:100" << 10 << 3 << 26 << known;
        // The fifth right answer reaches step 4: due on 61 + 35 = 96. In the next row the sixth
        // stays at step 4: due on 96 + 35 = 131.
        QTest::newRow("right five times: 35 days") << "0:100 3:100 10:100 26:100 61:100" << 61 << 4 << 96 << known;
        QTest::newRow("35 days is the longest") << "0:100 3:100 10:100 26:100 61:100 96:100" << 96 << 4 << 131
                                                << known;
        // Step 3 is WellKnown until its due day, day 26, when it becomes Due.
        QTest::newRow("well known but due") << "0:100 3:100 10:100" << 26 << 3 << 26 << due;
        QTest::newRow("a miss sends it back") << "0:100 3:100 10:100 26:0" << 26 << 0 << 27 << learning;
        QTest::newRow("right after a miss: 3 days") << "0:0 1:100" << 1 << 1 << 4 << learning;
        QTest::newRow("a share of words under 100 is a miss") << "0:95" << 0 << 0 << 1 << learning;
        // On one day only the earliest try by time counts. The 09:00 miss decides here, and in the
        // next two rows the 09:00 right answer decides, even when it is stored second.
        QTest::newRow("same day: missed first, then right") << "0:0@09:00 0:100@10:00" << 0 << 0 << 1 << learning;
        QTest::newRow("same day: right first, then missed") << "0:100@09:00 0:0@10:00" << 0 << 1 << 3 << learning;
        QTest::newRow("same day, stored out of order") << "0:0@10:00 0:100@09:00" << 0 << 1 << 3 << learning;
        QTest::newRow("same day twice, then the next day") << "0:0 0:100 1:100" << 1 << 1 << 4 << learning;
        // A try dated after today counts as today's. A miss on day 10 seen on day 5 is due on day
        // 6, and two right answers give step 2, due on 5 + 7 = 12.
        QTest::newRow("clock set back: a later miss is today's") << "10:0" << 5 << 0 << 6 << learning;
        QTest::newRow("clock set back: later rights count on today") << "0:100 10:100" << 5 << 2 << 12 << learning;
        // Today's own 11:00 miss counts, not the future-dated 08:00 right answer, even though that
        // one's time is earlier.
        QTest::newRow("clock set back: today's own try came first") << "5:0@11:00 10:100@08:00" << 5 << 0 << 6
                                                                     << learning;
    }
    void schedule()
    {
        QFETCH(QString, tries);
        QFETCH(int, today);
        QFETCH(int, due);
        // Every try is of one phrase, so exactly one schedule results; its state is judged on the
        // same today.
        const QList<PhraseSchedule> schedules = Phrase_Schedules(Tries(tries), Day0.addDays(today));
        QCOMPARE(schedules.size(), 1);
        QTEST(schedules[0].step, "step");
        QCOMPARE(schedules[0].due, Day0.addDays(due));
        QTEST(int(Review_State(schedules[0], Day0.addDays(today))), "state");
    }

    void dueOrderAndNextReview()
    {
        const auto source = [](const char *file) { return PhraseSource{QString::fromLatin1(file), 1}; };
        QList<PhraseTry> tries;
        tries << Tries(QStringLiteral("5:0"), source("Today.spa"))          // due on day 6
              << Tries(QStringLiteral("2:0"), source("Overdue.spa"))        // due on day 3
              << Tries(QStringLiteral("0:100"), source("AlsoOverdue.spa"))  // due on day 3, tried before
              << Tries(QStringLiteral("6:100"), source("Later.spa"))        // due on day 9
              << Tries(QStringLiteral("0:100 3:100 10:100"), source("Known.spa"));  // due on day 26
        // On day 6, Overdue and AlsoOverdue (due day 3) and Today (due day 6) are due, Later is
        // learning, and Known is well known.
        const QDate today = Day0.addDays(6);
        const QList<PhraseSchedule> schedules = Phrase_Schedules(tries, today);
        QStringList order;
        for (const PhraseSchedule &schedule : Due_Phrases(schedules, today))
            order << schedule.source.file;
        // The two phrases due on day 3 are ordered by the earlier try, day 0 before day 2, and
        // both come before the one due today.
        QCOMPARE(order, QStringList({"AlsoOverdue.spa", "Overdue.spa", "Today.spa"}));
        QCOMPARE(Review_Counts(schedules, today), (ReviewCounts{3, 1, 1}));
        // The next review is the earliest due day still ahead, Later's day 9 rather than Known's
        // day 26. With no schedules there is none.
        QCOMPARE(Next_Review(schedules, today), std::optional<QDate>(Day0.addDays(9)));
        QCOMPARE(Next_Review({}, today), std::nullopt);
    }

    void triesAsTheStoreHoldsThem()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        Make_User_Store();
        const QString student = QStringLiteral("Ana Ruiz");
        const QString date = Day0.toString(Qt::ISODate);
        // Of these 13 rows two are kept. The other student's row is left out, and the ten after it
        // are skipped with a warning each.
        Add_Rows({
            {student, "Good.spa", 2, 0, date, "09:30:00"},
            {student, "Good.spa", "3", "100", date, ""},               // numbers as texts, no time
            {QStringLiteral("Otro Alumno"), "Good.spa", 4, 0, date, "09:00:00"},  // not hers
            {student, "", 1, 0, date, "09:00:00"},                     // damaged: no file
            {student, QVariant(), 1, 0, date, "09:00:00"},
            {student, "Good.spa", 0, 0, date, "09:00:00"},             // no phrase number 0
            {student, "Good.spa", "two", 0, date, "09:00:00"},
            {student, "Good.spa", 1, 101, date, "09:00:00"},           // off the scale
            {student, "Good.spa", 1, QVariant(), date, "09:00:00"},
            {student, "Good.spa", 1, 0, "01/12/2026", "09:00:00"},    // not a date as written
            {student, "Good.spa", 1, 0, date, "late"},
            {student, "Bueno.fre", 1, 0, date, "09:00:00"},            // foreign: another course's file
            {student, "../Good.spa", 1, 0, date, "09:00:00"},          // leads out of the subjects folder
        });
        // One expected warning for each of the ten skipped rows; the other student's row is not
        // among them.
        for (int skipped = 0; skipped < 10; ++skipped)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("phrase result \\d+ of Ana Ruiz is skipped")));
        const QList<PhraseTry> tries = Read_Phrase_Tries(Review_Store_Path(), student);
        QCOMPARE(tries.size(), 2);
        QCOMPARE(tries[0].source, (PhraseSource{"Good.spa", 2}));
        QCOMPARE(tries[0].firstTry, 0);
        QCOMPARE(tries[0].time, QTime(9, 30));
        // Numbers written as texts are read as numbers, and an empty time still gives a kept try.
        QCOMPARE(tries[1].source, (PhraseSource{"Good.spa", 3}));
        QCOMPARE(tries[1].firstTry, 100);
        QCOMPARE(tries[1].date, Day0);
    }

    // Reading a store without the results table gives no tries and leaves the file byte for byte
    // as it was.
    void aStoreFromBeforeTheTableIsReadUnchanged()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        Make_User_Store(false);
        const QByteArray before = test::Read_File(Review_Store_Path());
        QCOMPARE(Read_Phrase_Tries(Review_Store_Path(), QStringLiteral("Ana Ruiz")).size(), 0);
        QCOMPARE(test::Read_File(Review_Store_Path()), before);
    }

    void reviewOffersTheDuePhrasesWhoseSourcesAreHere()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 3);
        test::Make_Subject(QStringLiteral("Beta.spa"), 2);
        test::Make_Subject(QStringLiteral("Foreign.spa"), {1}, QStringLiteral("kzrfre"));
        Make_User_Store();
        Add_Rows({
            Row("Alpha.spa", 1, 0, 0),    // due on day 1
            Row("Alpha.spa", 2, 0, -2),   // due on day -1: the most overdue
            Row("Beta.spa", 2, 100, -2),  // due on day 1, tried before Alpha 1
            Row("Alpha.spa", 3, 100, 0),  // due on day 3: not yet
            Row("Gone.spa", 1, 0, -5),    // its subject is gone
            Row("Foreign.spa", 1, 0, -5), // of another edition
            Row("Alpha.spa", 9, 0, -5),   // no such phrase any more
            Row("Beta.spa", 1, 0, -9, QStringLiteral("Otro Alumno")),
        });
        // On day 1, Alpha 2 (due day -1) comes first. Beta 2 (right on day -2, due day -2 + 3 = 1)
        // and Alpha 1 (due day 1) tie, and Beta's earlier try puts it ahead. Alpha 3 is due on day
        // 3, and Gone, Foreign and Alpha 9 are left out.
        ReviewPick pick = Get_Review_Phrases(Review_Store_Path(), QStringLiteral("Ana Ruiz"), Day0.addDays(1));
        QCOMPARE(Shown(pick.phrases), QStringList({"Alpha.spa#2", "Beta.spa#2", "Alpha.spa#1"}));
        // The texts come from the source.
        QCOMPARE(pick.phrases[0].Tag_Item(3), QStringLiteral("Phrase 2 of Alpha.spa"));
        // Phrases are offered on this day, and here no next date comes with them.
        QCOMPARE(pick.next, std::nullopt);

        // The day before, nothing of hers is due but the gone ones: the next
        // review is the first day one of the others is due.
        pick = Get_Review_Phrases(Review_Store_Path(), QStringLiteral("Ana Ruiz"), Day0);
        QCOMPARE(Shown(pick.phrases), QStringList({"Alpha.spa#2"}));
        pick = Get_Review_Phrases(Review_Store_Path(), QStringLiteral("Otro Alumno"), Day0.addDays(-9));
        QVERIFY(pick.phrases.isEmpty());
        // The other student's Beta 1, missed on day -9, is due on day -8. With nothing offered on
        // day -9, that day is the next review.
        QCOMPARE(pick.next, std::optional<QDate>(Day0.addDays(-8)));
        // A student with nothing recorded.
        pick = Get_Review_Phrases(Review_Store_Path(), QStringLiteral("Nadie"), Day0);
        QVERIFY(pick.phrases.isEmpty());
        QCOMPARE(pick.next, std::nullopt);

        ReviewSources sources;
        // Three due and one learning (Alpha 3, due on day 3), none well known. Gone, Foreign and
        // Alpha 9 are missing from the counts as well.
        QCOMPARE(Review_Counts(Reviewable_Schedules(Review_Store_Path(), QStringLiteral("Ana Ruiz"), Day0.addDays(1),
                                                    sources),
                               Day0.addDays(1)),
                 (ReviewCounts{3, 1, 0}));
    }

    // On an installed centre a subject may be the user's own: its phrases
    // come back from there, as the tree finds it.
    void aSubjectInTheUsersOwnFolderComesBack()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        QTemporaryDir own;
        G().UserSubjectsDir = own.path() + QLatin1Char('/');
        // Runs however the test ends: it clears the user's folder and drops the cached listings,
        // so later tests do not look in a folder that is gone.
        const auto restore = qScopeGuard([] {
            G().UserSubjectsDir.clear();
            SubjectListings::Shared().Forget();
        });
        test::Make_Subject(QStringLiteral("Own.spa"), 2);
        QVERIFY(QFile::rename(G().InstalledSubjectsDir + QStringLiteral("Own.spa"),
                              G().UserSubjectsDir + QStringLiteral("Own.spa")));
        // The listings are dropped after the move, so they are built again and find Own.spa in the
        // user's folder.
        SubjectListings::Shared().Forget();
        Make_User_Store();
        Add_Rows({Row("Own.spa", 2, 0, 0)});
        const ReviewPick pick = Get_Review_Phrases(Review_Store_Path(), QStringLiteral("Ana Ruiz"), Day0.addDays(1));
        QCOMPARE(Shown(pick.phrases), QStringList({"Own.spa#2"}));
        QCOMPARE(pick.phrases[0].Tag_Item(3), QStringLiteral("Phrase 2 of Own.spa"));
    }

    void atMostTenAreStudied()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 6);
        test::Make_Subject(QStringLiteral("Beta.spa"), 6);
        Make_User_Store();
        QList<QVariantList> rows;
        // Alpha n, missed on day -n, is due on day 1 - n. Beta n, missed on day -n - 6, is due on
        // day -n - 5, so Beta 6 (day -11) is the most overdue.
        for (int n = 1; n <= 6; ++n) {
            rows << Row("Alpha.spa", n, 0, -n);       // due on days 0 to -5
            rows << Row("Beta.spa", n, 0, -n - 6);    // due on days -6 to -11
        }
        Add_Rows(rows);
        const ReviewPick pick = Get_Review_Phrases(Review_Store_Path(), QStringLiteral("Ana Ruiz"), Day0.addDays(1));
        // The most overdue come first and the list stops at ten, leaving out Alpha 2 and Alpha 1,
        // due on days -1 and 0.
        QCOMPARE(Shown(pick.phrases),
                 QStringList({"Beta.spa#6", "Beta.spa#5", "Beta.spa#4", "Beta.spa#3", "Beta.spa#2", "Beta.spa#1",
                              "Alpha.spa#6", "Alpha.spa#5", "Alpha.spa#4", "Alpha.spa#3"}));
    }

    void nextReviewDateInTheStudentsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << "English" << "Wednesday, December 2, 2026";
        QTest::newRow("Spanish") << "Spanish" << "miércoles, 2 de diciembre de 2026";
    }
    void nextReviewDateInTheStudentsLanguage()
    {
        QFETCH(QString, language);
        // The language is put back before QTEST, which returns on a failed comparison, so no later
        // test sees it changed.
        const QString before = G().NativeLanguage;
        G().NativeLanguage = language;
        const QString text = Review_Date_Text(QDate(2026, 12, 2));
        G().NativeLanguage = before;
        QTEST(text, "text");
    }
};

QTEST_GUILESS_MAIN(tst_Review)
#include "tst_review.moc"
