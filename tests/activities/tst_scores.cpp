// Results written into a real user store (a copy of the built template) and
// read back with the statements the progress viewer runs.

#include "Connections.h"
#include "PhraseResults.h"
#include "Scores.h"
#include "Store.h"
#include "TestFolders.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lumi;
using namespace lumi::activity;

// Each test function, and each data row, starts from a fresh copy of the built template made in
// init(). The helpers below read it back through read-only connections, so reading never changes
// what a test checks.
class TestScores : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves the whole object. m_store is set to the same file inside it by
    // every init().
    QTemporaryDir m_dir;
    QString m_store;
    // A fixed moment, so stored dates and times compare as "2026-03-07" and "09:05:04";
    // m_when.addSecs(60) reads back as "09:06:04".
    const QDateTime m_when{QDate(2026, 3, 7), QTime(9, 5, 4)};

    // One tblscores row with every column read as text, except numberScore. That column stays a
    // QVariant so a test can read it as int or as double.
    struct Row {
        QString name, activity, subject, textScore, date, time;
        QVariant numberScore;
    };

    // Drains an already bound statement, reading columns by name, so it fits any "Select *" on
    // tblscores whatever the column order.
    static QList<Row> Rows(store::Statement &select)
    {
        QList<Row> rows;
        while (select.next()) {
            rows.append(Row{select.text("tName"), select.text("tActivity"), select.text("tSubject"),
                            select.text("textScore"), select.text("nDate"), select.text("nTime"),
                            select.value("numberScore")});
        }
        return rows;
    }

    // Binds a and b to the first and second placeholders; the read-only connection is closed when
    // the collected rows are returned.
    QList<Row> Query(const QString &sql, const QString &a, const QString &b)
    {
        store::Connection db(store::MainStoreConnection(m_store), store::OpenMode::ReadOnly);
        store::Statement select = db.prepare(sql);
        select.bind(1, a).bind(2, b);
        return Rows(select);
    }

    // The first column of every row of a view or table. The name is pasted into the SQL, so only
    // fixed names are passed.
    QStringList View(const QString &view)
    {
        store::Connection db(store::MainStoreConnection(m_store), store::OpenMode::ReadOnly);
        store::Statement select = db.prepare(QStringLiteral("Select * from ") + view);
        QStringList names;
        while (select.next())
            names << select.text(0);
        return names;
    }

private slots:
    // The passwords are set again before each test because the "wrong password" row of
    // failuresAreReportedAndCreateNothing replaces the main one.
    void init()
    {
        QVERIFY(m_dir.isValid());
        store::Set_Store_Passwords(QString::fromLatin1(store::DefaultMainPassword),
                                   QString::fromLatin1(store::DefaultSubjectPassword));
        m_store = m_dir.filePath(QStringLiteral("Users.dat"));
        store::Copy_Template(test::Stage_Folder() + QStringLiteral("Lumivera.tpl"), m_store);
        QVERIFY(QFile::exists(m_store));
    }

    // Two students, three activities and two subjects, including apostrophes and an accented name,
    // checked through the statements and saved views the progress viewer uses.
    void rowsReadBackAsTheProgressViewerReadsThem()
    {
        const QString name = QStringLiteral("Seán O'Brien");
        Append_Score(m_store, Score_Row(name, QStringLiteral("Flashcards"), QStringLiteral("  Greetings "), 80,
                                        QStringLiteral("8/10"), m_when));
        Append_Score(m_store, Score_Row(name, QStringLiteral("Listen and Choose"), QStringLiteral("Greetings"), 75,
                                        QStringLiteral("75%"), m_when.addSecs(60)));
        Append_Score(m_store, Score_Row(QStringLiteral("Ann Smith"), QStringLiteral("Pairs"),
                                        QStringLiteral("At the 'Café'"), 83, QStringLiteral("12 moves"), m_when));

        const QList<Row> flash = Query(QStringLiteral("Select * from tblscores where tName = ? and tActivity = ?"),
                                       name, QStringLiteral("Flashcards"));
        QCOMPARE(flash.size(), 1);
        QCOMPARE(flash[0].name, name);
        // The subject was written as "  Greetings " and comes back trimmed, so it also matches the
        // exact-subject queries below.
        QCOMPARE(flash[0].subject, QStringLiteral("Greetings"));
        QCOMPARE(flash[0].textScore, QStringLiteral("8/10"));
        QCOMPARE(flash[0].numberScore.toInt(), 80);
        QCOMPARE(flash[0].date, QStringLiteral("2026-03-07"));
        QCOMPARE(flash[0].time, QStringLiteral("09:05:04"));

        const QList<Row> listen = Query(QStringLiteral("Select * from tblscores where tActivity = ? and tSubject = ?"),
                                        QStringLiteral("Listen and Choose"), QStringLiteral("Greetings"));
        QCOMPARE(listen.size(), 1);
        QCOMPARE(listen[0].textScore, QStringLiteral("75%"));
        QCOMPARE(listen[0].numberScore.toDouble(), 75.0);
        QCOMPARE(listen[0].time, QStringLiteral("09:06:04"));

        const QList<Row> bySubject = Query(QStringLiteral("Select * from tblscores where tSubject = ? and tName = ?"),
                                           QStringLiteral("Greetings"), name);
        // Both of this student's rows match "Greetings": the trimmed Flashcards row and the Listen
        // and Choose row.
        QCOMPARE(bySubject.size(), 2);

        const QList<Row> cafe = Query(QStringLiteral("Select * from tblscores where tSubject = ? and tName = ?"),
                                      QStringLiteral("At the 'Café'"), QStringLiteral("Ann Smith"));
        QCOMPARE(cafe.size(), 1);
        QCOMPARE(cafe[0].numberScore.toDouble(), 83.0);
        QCOMPARE(cafe[0].textScore, QStringLiteral("12 moves"));

        // Each view returns every distinct name once, in sorted order.
        QCOMPARE(View(QStringLiteral("qryActivities")), (QStringList{"Flashcards", "Listen and Choose", "Pairs"}));
        QCOMPARE(View(QStringLiteral("qrySubjects")), (QStringList{"At the 'Café'", "Greetings"}));
    }

    // Each row gives SQL to run on the store before saving and whether the score is expected to be
    // kept.
    void phrasesAreSavedWithTheirRunOrNotAtAll_data()
    {
        // How the store looked before: made by this version, made before the
        // table existed, or holding something of its name that takes no rows.
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("saved");
        QTest::newRow("a store with the table") << "" << true;
        // The rows read back at the end come from tblPhraseResults, so a save into a store without
        // the table must leave the table there again.
        QTest::newRow("a store from before the table") << "DROP TABLE tblPhraseResults" << true;
        // A view takes no inserted rows. The whole save fails and, as checked below, the run's
        // score row is not kept either.
        QTest::newRow("a view of its name") << "DROP TABLE tblPhraseResults; "
                                               "CREATE VIEW tblPhraseResults AS SELECT 1 AS tName" << false;
    }
    void phrasesAreSavedWithTheirRunOrNotAtAll()
    {
        QFETCH(QString, before);
        QFETCH(bool, saved);
        const QString name = QStringLiteral("Seán O'Brien");
        Append_Score(m_store, Score_Row(name, QStringLiteral("Pairs"), QStringLiteral("Earlier"), 50,
                                        QStringLiteral("8 moves"), m_when));
        if (!before.isEmpty()) {
            store::Connection db(store::MainStoreConnection(m_store));
            // Several statements in one cell are split on "; " and run one by one.
            for (const QString &statement : before.split(QStringLiteral("; ")))
                db.execute(statement);
        }
        ScoreRow row = Score_Row(name, QStringLiteral("Flashcards"), QStringLiteral("Greetings"), 50,
                                 QStringLiteral("1/2"), m_when);
        // Each outcome is an index into sources and a first-try score. {1, 0} becomes
        // Greetings.spa #7 = 0, {0, 100} becomes #4 = 100, {2, 130} becomes Food.spa #1 = 100
        // (capped), and {3, 0} points at the empty source.
        const QList<PhraseOutcome> outcomes{{1, 0}, {0, 100}, {2, 130}, {3, 0}};
        const QList<PhraseSource> sources{{"Greetings.spa", 4}, {"Greetings.spa", 7}, {"Food.spa", 1}, {}};
        row.phrases = Phrase_Result_Rows(outcomes, sources, name, QStringLiteral("Flashcards"), m_when);
        QCOMPARE(row.phrases.size(), 3);  // the phrase without a source is not recorded
        const SaveOutcome outcome = Save_Score(m_store, row);
        QCOMPARE(outcome.saved, saved);

        store::Connection db(store::MainStoreConnection(m_store), store::OpenMode::ReadOnly);
        store::Statement scores = db.prepare(QStringLiteral("Select tSubject from tblscores order by rowid"));
        QStringList subjects;
        while (scores.next())
            subjects << scores.text(0);
        // The earlier "Earlier" row always survives. The new "Greetings" row is there only when
        // its phrases were saved too.
        QCOMPARE(subjects, saved ? QStringList({"Earlier", "Greetings"}) : QStringList({"Earlier"}));
        if (!saved)
            return;
        store::Statement phrases = db.prepare(QStringLiteral("Select * from tblPhraseResults order by rowid"));
        QStringList read;
        while (phrases.next()) {
            read << QStringList{phrases.text("tName"), phrases.text("tFile"), phrases.text("nPhraseNo"),
                                phrases.text("tActivity"), phrases.text("nFirstTry"), phrases.text("nDate"),
                                phrases.text("nTime")}
                        .join(QLatin1Char('|'));
        }
        QCOMPARE(read, QStringList({"Seán O'Brien|Greetings.spa|7|Flashcards|0|2026-03-07|09:05:04",
                                    "Seán O'Brien|Greetings.spa|4|Flashcards|100|2026-03-07|09:05:04",
                                    "Seán O'Brien|Food.spa|1|Flashcards|100|2026-03-07|09:05:04"}));
    }

    // Percent_Score rounds, and is capped to the range 0 to 100: 2 of 3 gives 66.7, which rounds
    // to 67; 0 of 0 gives 0 rather than dividing by zero; 12 of 10 gives 100.
    void scoresStayWithinTheirRange_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("whole");
        QTest::addColumn<int>("percent");
        QTest::newRow("all") << 10 << 10 << 100;
        QTest::newRow("none") << 0 << 10 << 0;
        QTest::newRow("two of three") << 2 << 3 << 67;
        QTest::newRow("nothing to count") << 0 << 0 << 0;
        QTest::newRow("more than whole") << 12 << 10 << 100;
    }
    void scoresStayWithinTheirRange()
    {
        QFETCH(int, part);
        QFETCH(int, whole);
        QTEST(Percent_Score(part, whole), "percent");
        // Score_Row applies the same range to a given number: 140 is stored as 100 and -3 as 0.
        QCOMPARE(Score_Row("A B", "Pairs", "S", 140, "x", m_when).numberScore, 100);
        QCOMPARE(Score_Row("A B", "Pairs", "S", -3, "x", m_when).numberScore, 0);
    }

    void busyStoreIsWaitedForAndLosesNothing()
    {
        Append_Score(m_store, Score_Row("Ann Smith", "Flashcards", "Greetings", 60, "3/5", m_when));
        {
            // Another program holds the store.
            store::Connection other(store::MainStoreConnection(m_store));
            // The second connection takes the write lock and keeps it until its COMMIT below.
            other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
            const SaveOutcome outcome =
                Save_Score(m_store, Score_Row("Ann Smith", "Flashcards", "Greetings", 80, "4/5", m_when), 1);
            QVERIFY(!outcome.saved);
            QVERIFY(outcome.busy);
            QVERIFY(!outcome.error.isEmpty());
            // The lock is released before the retry; without this, the retry would meet the same
            // busy store.
            other.execute(QStringLiteral("COMMIT"));
        }
        const SaveOutcome retry =
            Save_Score(m_store, Score_Row("Ann Smith", "Flashcards", "Greetings", 80, "4/5", m_when));
        QVERIFY2(retry.saved, qPrintable(retry.error));
        const QList<Row> rows = Query(QStringLiteral("Select * from tblscores where tName = ? and tActivity = ?"),
                                      QStringLiteral("Ann Smith"), QStringLiteral("Flashcards"));
        // The first row and the retried one are both there, in the order they were written.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].textScore, QStringLiteral("3/5"));
        QCOMPARE(rows[1].textScore, QStringLiteral("4/5"));
    }

    // The store is missing, it is opened with the wrong password, or it is a store that has no
    // tblscores.
    void failuresAreReportedAndCreateNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("missing store") << 0;
        QTest::newRow("wrong password") << 1;
        QTest::newRow("store without tblscores") << 2;
    }

    void failuresAreReportedAndCreateNothing()
    {
        QFETCH(int, kind);
        // Rows 0 and 2 point the save at another file; row 1 keeps the real store.
        QString path = m_store;
        if (kind == 0) {
            path = m_dir.filePath(QStringLiteral("absent/Users.dat"));
        } else if (kind == 1) {
            // Only the main password changes, so opening the real store fails; the next init()
            // sets it back.
            store::Set_Store_Passwords(QStringLiteral("another"), QString::fromLatin1(store::DefaultSubjectPassword));
        } else {
            path = m_dir.filePath(QStringLiteral("other.dat"));
            // A new store in which only tblUsers exists.
            store::Connection db(store::MainStoreConnection(path), store::OpenMode::Create);
            db.execute(QStringLiteral("CREATE TABLE tblUsers (tFirstname TEXT)"));
        }
        const SaveOutcome outcome = Save_Score(path, Score_Row("Ann Smith", "Pairs", "Greetings", 90, "9 moves", m_when));
        QVERIFY(!outcome.saved);
        QVERIFY(!outcome.busy);
        QVERIFY(!outcome.error.isEmpty());
        // A failed save into a missing folder creates neither the folder nor the store file.
        if (kind == 0)
            QVERIFY(!QFile::exists(path));
    }
};

// The tests need no windows, so they run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestScores)
#include "tst_scores.moc"
