// Stores under a pulled plug and under load. A writer process is killed
// (SIGKILL) at random moments while it saves scores, profiles, phrase texts
// and virtual subjects; after each kill the store must be whole, hold every
// change the writer reported as saved and no part of one it had not
// finished. Then several writers append results while the results are
// listed again and again: no row lost, no lock error.

#include "Connections.h"
#include "CustomSubjects.h"
#include "Globals.h"
#include "PhraseResultsTable.h"
#include "Store.h"
#include "SubjectFile.h"
#include "TestFolders.h"
#include "ResultsExchange.h"
#include "UserStore.h"
#include "VirtualFile.h"
#include "../study/StudyFixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace lumi;

namespace {

// The last "done <k>" line of the writer's output; first - 1 when none.
qint64 Last_Done(const QByteArray &output, qint64 first)
{
    // Starting one below `first` makes "no save reported" come out as first - 1, so for first = 5
    // and no "done" line the caller counts done - from + 1 = 0 changes.
    qint64 last = first - 1;
    for (const QByteArray &line : output.split('\n')) {
        // Each later "done" line overwrites the earlier one, so the value returned is the one on
        // the last such line.
        if (line.startsWith("done "))
            last = line.mid(5).toLongLong();
    }
    return last;
}

// Runs SQLite's integrity check, which answers with the single row "ok" when the file is not
// damaged. A failed QVERIFY here only leaves this helper, so callers look at
// QTest::currentTestFailed() afterwards.
void Check_Whole(const store::StoreDescription &file)
{
    store::Connection db(file);
    store::Statement check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
    QVERIFY(check.next());
    QCOMPARE(check.text(0), QStringLiteral("ok"));
}

// The number k at the end of texts like "P 17"; -1 for anything else.
qint64 Number_In(const QString &text, const QString &prefix)
{
    // For example "P 17" with prefix "P " gives 17, while "Frase 3" and "P x" both give -1.
    if (!text.startsWith(prefix))
        return -1;
    bool ok = false;
    const qint64 k = text.mid(prefix.size()).toLongLong(&ok);
    return ok ? k : -1;
}

}  // namespace

class tst_CrashSafety : public QObject {
    Q_OBJECT

    int m_kills = 0;
    // Counts kills where the writer had reported at least one save. The next field adds up the
    // reported changes over all rounds; both are printed in cleanupTestCase.
    int m_killsAfterSaves = 0;
    qint64 m_changesChecked = 0;

    // Checks the store after the writer was killed with `done` reported as
    // the last saved change (0 when none); `k` runs from 1.
    void checkScores(qint64 done, qint64 *applied)
    {
        // Checks the store for the "scores" writer, whose row k scores k as text and k % 101 as a
        // number, at 10:00 plus k seconds.
        Check_Whole(store::MainStoreConnection(users::User_Store_Path()));
        const QList<users::ResultRow> rows =
            users::Results_For_Student_Activity(QStringLiteral("Writer 1"), QStringLiteral("Flashcards"));
        // One row beyond `done` is allowed, because the kill can fall after a row was committed
        // but before its "done" line was printed.
        QVERIFY2(rows.size() == done || rows.size() == done + 1,
                 qPrintable(QStringLiteral("%1 rows after %2 saves").arg(rows.size()).arg(done)));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Rows are read back in the order they were saved, so row i holds k = i + 1. For
            // example row 0 has text score "1", number score "1" and time 10:00:01.
            const qint64 k = i + 1;
            QCOMPARE(rows[i].textScore, QString::number(k));
            QCOMPARE(rows[i].numberScore, QString::number(k % 101));
            QCOMPARE(rows[i].tSubject, QStringLiteral("Greetings"));
            QCOMPARE(rows[i].nTime, QTime(10, 0).addSecs(k).toString(QStringLiteral("HH:mm:ss")));
        }
        // Each saved score with its two phrases, none without it.
        store::Connection db(store::MainStoreConnection(users::User_Store_Path()), store::OpenMode::ReadOnly);
        QStringList read, expected;
        // The table was dropped before the first round, so it is missing if no save has made it
        // yet. In that case `read` stays empty and only matches when no row was saved either.
        if (store::Has_Phrase_Results_Table(db)) {
            store::Statement phrases =
                db.prepare(QStringLiteral("Select nPhraseNo, tFile from tblPhraseResults order by nPhraseNo, tFile"));
            while (phrases.next())
                read << phrases.text(0) + QLatin1Char(' ') + phrases.text(1);
        }
        for (qint64 k = 1; k <= rows.size(); ++k)
            expected << QStringLiteral("%1 A.spa").arg(k) << QStringLiteral("%1 B.spa").arg(k);
        // The phrase results must match the saved rows one to one. A row without its two phrases,
        // or a phrase without its row, fails here.
        QCOMPARE(read, expected);
        *applied = rows.size();
    }

    // Odd k adds a profile and even k renames profile 1, so both kinds of change have to be
    // checked against `done`.
    void checkProfiles(qint64 done, qint64 *applied)
    {
        Check_Whole(store::MainStoreConnection(users::User_Store_Path()));
        const QList<users::Profile> profiles = users::Read_Profiles();
        QVERIFY(!profiles.isEmpty());
        // Profile 1 carries the last rename that got through.
        const qint64 renamed = Number_In(profiles[0].firstName, QStringLiteral("Changed "));
        // Rounds `done` down to the last reported rename: done = 7 gives 6, and done = 8 gives 8.
        const qint64 lastEven = done - done % 2;
        // Before the first rename, profile 1 still holds its first name and Number_In gives -1.
        // The check is then skipped, unless a rename in flight got through.
        if (lastEven >= 2 || renamed >= 0) {
            // For example done = 5 gives lastEven = 4, and the name may then read "Changed 4" or,
            // if the unreported rename 6 landed, "Changed 6".
            QVERIFY2(renamed == lastEven || renamed == done + 1,
                     qPrintable(QStringLiteral("rename %1 after %2 saves").arg(renamed).arg(done)));
            QCOMPARE(profiles[0].lastName, profiles[0].firstName);
            QCOMPARE(profiles[0].icon, int(renamed % 7));
        }
        // The added ones: every odd k saved, in order, and at most the next.
        QList<qint64> added;
        // Every profile after the first was added by the writer, which puts its k in the last
        // name.
        for (qsizetype i = 1; i < profiles.size(); ++i) {
            QCOMPARE(profiles[i].firstName, QStringLiteral("Added"));
            added.append(profiles[i].lastName.toLongLong());
        }
        QList<qint64> expected;
        for (qint64 k = 1; k <= done; k += 2)
            expected.append(k);
        // One extra profile is accepted only when k = done + 1 is odd. For example done = 4
        // expects 1 and 3, and with three added profiles it expects 1, 3 and 5.
        if (added.size() == expected.size() + 1 && (done + 1) % 2)
            expected.append(done + 1);
        // `applied` moves past `done` only when the change in flight is found in the store, so the
        // next round does not redo it.
        QCOMPARE(added, expected);
        *applied = renamed == done + 1 || (!expected.isEmpty() && expected.last() == done + 1) ? done + 1 : done;
    }

    // Write k touches phrase 1 + k % 10, so each of the ten phrases keeps its own latest k.
    void checkPhrases(const QString &path, qint64 done, qint64 *applied)
    {
        Check_Whole(store::Subject_Connection_String(path));
        const QList<Phrase> phrases = Read_Phrases(path);
        QCOMPARE(phrases.size(), 10);
        *applied = done;
        for (const Phrase &phrase : phrases) {
            // The phrase holds the last k that reached it, or the one being
            // written, with all three texts of that same k.
            const qint64 k = Number_In(phrase.phrase, QStringLiteral("P "));
            qint64 last = -1;
            // Searches back over the last ten writes for the latest k aimed at this phrase. For
            // example with done = 23, phrase 4 gets 23 and phrase 1 gets 20. Once done >= 10,
            // every phrase has one.
            for (qint64 j = done; j >= 1 && j > done - 10; --j) {
                if (1 + j % 10 == phrase.number) {
                    last = j;
                    break;
                }
            }
            // An untouched phrase is accepted only if no reported write aimed at it, and it must
            // still hold its starting text.
            if (k < 0) {
                QVERIFY2(last < 0, qPrintable(QStringLiteral("phrase %1 lost change %2").arg(phrase.number).arg(last)));
                QVERIFY(phrase.phrase.startsWith(QStringLiteral("Frase ")));
                continue;
            }
            // The phrase must hold either its last reported k or the write that was in flight.
            QVERIFY2(k == last || k == done + 1,
                     qPrintable(QStringLiteral("phrase %1 holds %2 after %3 saves").arg(phrase.number).arg(k).arg(done)));
            // All three texts must carry the same k, so a phrase left half written fails here.
            QCOMPARE(phrase.translation, QStringLiteral("T %1").arg(k));
            QCOMPARE(phrase.translation2, QStringLiteral("U %1").arg(k));
            // When the write in flight has landed, the next round starts at k + 1 instead of
            // writing it again.
            if (k == done + 1)
                *applied = k;
        }
    }

    // Copy k is subject "Copy <k>", so the subjects must come in order with ten phrases each, and
    // at most one copy beyond `done`.
    void checkVirtual(const QString &path, qint64 done, qint64 *applied)
    {
        Check_Whole(store::Subject_Connection_String(path));
        const QList<VirtualSubject> subjects = Read_Virtual_Subjects(path);
        QVERIFY2(subjects.size() == done || subjects.size() == done + 1,
                 qPrintable(QStringLiteral("%1 subjects after %2 copies").arg(subjects.size()).arg(done)));
        for (qsizetype i = 0; i < subjects.size(); ++i) {
            QCOMPARE(subjects[i].name, QStringLiteral("Copy %1").arg(i + 1));
            QCOMPARE(Read_Virtual_Phrases(path, subjects[i].nParent).size(), 10);
        }
        store::Connection db(store::Subject_Connection_String(path));
        // Counts phrases whose parent subject row does not exist, as a copy cut off between its
        // phrases and its parent would leave them.
        store::Statement strays = db.prepare(
            QStringLiteral("SELECT count(*) FROM tblPhrases WHERE fkParent NOT IN (SELECT nParent FROM tblParents)"));
        QVERIFY(strays.next());
        QCOMPARE(strays.integer(0), 0);
        *applied = subjects.size();
    }

private slots:
    // The summary is printed only when at least one kill happened.
    void cleanupTestCase()
    {
        if (m_kills > 0)
            qInfo("kill harness: %d kills, %d of them after at least one reported save; %lld reported changes found "
              "whole",
              m_kills, m_killsAfterSaves, m_changesChecked);
    }

    // The merge kind has its own test below, because its store is named through a link.
    void killedWriterLosesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("score rows") << "scores";
        QTest::newRow("profile saves") << "profile";
        QTest::newRow("phrase edits") << "phrase";
        QTest::newRow("virtual subject copies") << "virtual";
    }

    void killedWriterLosesNothing()
    {
        QFETCH(QString, kind);
        test::ProgramFolder folder;
        folder.setPaths();
        // Every data row starts from a fresh user store, made from the template.
        store::Copy_Template(folder.file(QStringLiteral("Lumivera.tpl")), users::User_Store_Path());
        QString target = users::User_Store_Path();
        // The phrase writer edits an installed subject file, and the virtual writer copies into a
        // folder file. The other kinds write the user store.
        if (kind == QLatin1String("phrase")) {
            test::Make_Subject(QStringLiteral("Edited.spa"), 10);
            target = G().InstalledSubjectsDir + QStringLiteral("Edited.spa");
        } else if (kind == QLatin1String("virtual")) {
            test::Make_Subject(QStringLiteral("Copy.spa"), 10);
            target = Virtual_Folder_Path(Create_Virtual_Folder(QStringLiteral("Trip")));
        } else if (kind == QLatin1String("profile")) {
            // The profile writer renames profile 1 on even k, so that profile has to exist before
            // the first round.
            QCOMPARE(users::Add_Profile(QStringLiteral("First"), QStringLiteral("Profile"), std::nullopt, 1), 1);
        } else if (kind == QLatin1String("scores")) {
            // A store from before the per-phrase results: the first save makes
            // their table.
            store::Connection db(store::MainStoreConnection(target));
            // Dropping the table makes the writer's first save create it, so the crash check
            // covers that step too.
            db.execute(QStringLiteral("DROP TABLE tblPhraseResults"));
        }

        // Each round goes on from what the store holds and kills the writer
        // at a random moment: mostly 0 to 30 ms after its first reported
        // save, sometimes before any.
        constexpr int Rounds = 60;
        // `applied` carries over between rounds: each writer resumes at applied + 1, so k keeps
        // counting from 1 as the check functions expect.
        qint64 applied = 0;
        for (int round = 0; round < Rounds; ++round) {
            const qint64 from = applied + 1;
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QStringLiteral(LUMIVERA_WRITER),
                         {kind, G().ProgramCode, target, QString::number(from), QStringLiteral("0"),
                          kind == QLatin1String("virtual") ? G().InstalledSubjectsDir : QStringLiteral("Writer 1")});
            QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
            QRandomGenerator *random = QRandomGenerator::global();
            // In three rounds out of four the kill waits for the first output, up to 20 s. In the
            // fourth it falls shortly after start, often before any save.
            if (random->bounded(4) != 0)
                QVERIFY(writer.waitForReadyRead(20000));
            QTest::qSleep(int(random->bounded(30)));
            writer.kill();
            QVERIFY(writer.waitForFinished(20000));
            // CrashExit confirms the writer was killed and had not stopped on its own, for example
            // with code 3 after a failed save.
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            const QByteArray output = writer.readAllStandardOutput();
            QVERIFY2(!output.contains("failed"), output.constData());
            const qint64 done = Last_Done(output, from);
            ++m_kills;
            if (done >= from)
                ++m_killsAfterSaves;
            // Adds 0 when nothing was reported, because done is then from - 1.
            m_changesChecked += done - from + 1;
            if (kind == QLatin1String("scores"))
                checkScores(done, &applied);
            else if (kind == QLatin1String("profile"))
                checkProfiles(done, &applied);
            else if (kind == QLatin1String("phrase"))
                checkPhrases(target, done, &applied);
            else
                checkVirtual(target, done, &applied);
            // A failed check inside a helper only leaves that helper, so the loop is stopped here.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A merge into a user store named through a symbolic link (a teacher's
    // shortcut), killed at random moments: the store, opened by its real
    // name as the centre opens it, is whole and holds none of the merged
    // results or all of them.
    void killedMergeThroughALinkLeavesTheStoreWhole()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        const QString source = G().DataDir + QStringLiteral("class.dat");
        store::Copy_Template(folder.file(QStringLiteral("Lumivera.tpl")), source);
        // The 20,000 rows, built by a recursive query, make one merge last long enough for kills
        // to land inside it.
        constexpr int Rows = 20000;
        {
            store::Connection connection(store::MainStoreConnection(source));
            connection.execute(QStringLiteral(
                "With recursive n(i) as (Select 1 union all Select i + 1 from n where i < %1)"
                " Insert into tblscores (tName, tActivity, tSubject, textScore, numberScore, nDate, nTime)"
                " Select 'Student ' || (i % 30), 'Pairs', 'Subject ' || (i % 50), i || '/10', i % 101,"
                " '2026-01-01', '10:00:00' from n").arg(Rows));
        }
        const QString real = users::User_Store_Path();
        const QString link = G().DataDir + QStringLiteral("shortcut.dat");
        // The merges below name the store only through this link, while the checks open it by its
        // real path.
        QVERIFY(QFile::link(real, link));

        // How long one merge takes here, so that the kills fall all over it.
        store::Copy_Template(folder.file(QStringLiteral("Lumivera.tpl")), real);
        // The merge timed here also shows that a full merge through the link adds every row.
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(users::Merge_Results(link, {source}).value(0).added, qint64(Rows));
        // Sleeps are drawn from up to three times the measured merge plus 50 ms. For example a 200
        // ms merge gives kills anywhere in 0 to 649 ms, before, during and after the merge.
        const int span = int(timer.elapsed()) * 3 + 50;

        constexpr int Rounds = 30;
        int whole = 0;
        for (int round = 0; round < Rounds; ++round) {
            // Each round starts from an empty copy of the template, so the store holds 0 rows or
            // all 20,000 and nothing in between.
            QFile::remove(real);
            store::Copy_Template(folder.file(QStringLiteral("Lumivera.tpl")), real);
            QCOMPARE(users::Add_Profile(QStringLiteral("Teacher"), QStringLiteral("Smith"), std::nullopt, 1), 1);
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // With count "0" the writer keeps merging: the first merge adds the rows and later
            // ones add nothing.
            writer.start(QStringLiteral(LUMIVERA_WRITER), {QStringLiteral("merge"), G().ProgramCode, link,
                                                           QStringLiteral("1"), QStringLiteral("0"), source});
            QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
            QTest::qSleep(int(QRandomGenerator::global()->bounded(span)));
            writer.kill();
            QVERIFY(writer.waitForFinished(20000));
            const QByteArray output = writer.readAllStandardOutput();
            QVERIFY2(!output.contains("failed"), output.constData());
            ++m_kills;

            // The store is opened by its real name, as the centre opens it.
            Check_Whole(store::MainStoreConnection(real));
            store::Connection check(store::MainStoreConnection(real), store::OpenMode::ReadOnly);
            store::Statement count = check.prepare(QStringLiteral("Select count(*) from tblscores"));
            QVERIFY(count.next());
            const qint64 rows = count.integer(0);
            QVERIFY2(rows == 0 || rows == Rows, qPrintable(QStringLiteral("%1 rows").arg(rows)));
            // Once the writer has printed "done 1", the merge was reported and every row must be
            // there.
            if (Last_Done(output, 1) >= 1)
                QCOMPARE(rows, qint64(Rows));
            whole += rows == Rows ? 1 : 0;
            QCOMPARE(users::Read_Profiles().size(), 1);
            // No rollback journal may be left under the link's name after the kill.
            QVERIFY(!QFileInfo::exists(link + QStringLiteral("-journal")));
            if (QTest::currentTestFailed())
                return;
        }
        // `whole` counts rounds in which the kill came after all rows were in the store.
        qInfo("merge through a link: %d kills, %d of them after the merge was whole", Rounds, whole);
    }

    // Three activities each append 1,000 results while the results viewer
    // lists them again and again.
    void writersDuringListing()
    {
        // Each of the three writers saves k = 1 to 1000 under its own student name into the same
        // store.
        test::ProgramFolder folder;
        folder.setPaths();
        store::Copy_Template(folder.file(QStringLiteral("Lumivera.tpl")), users::User_Store_Path());
        constexpr int Writers = 3;
        constexpr int Rows = 1000;
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int w = 1; w <= Writers; ++w) {
            auto writer = std::make_unique<QProcess>();
            writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer->start(QStringLiteral(LUMIVERA_WRITER),
                          {QStringLiteral("scores"), G().ProgramCode, users::User_Store_Path(), QStringLiteral("1"),
                           QString::number(Rows), QStringLiteral("Writer %1").arg(w)});
            QVERIFY2(writer->waitForStarted(), qPrintable(writer->errorString()));
            writers.push_back(std::move(writer));
        }
        QStringList errors;
        int listings = 0;
        qint64 listed = 0;
        const auto running = [&writers] {
            return std::any_of(writers.begin(), writers.end(),
                               [](const auto &writer) { return writer->state() != QProcess::NotRunning; });
        };
        QElapsedTimer guard;
        guard.start();
        // The 240 s guard stops the listing loop even if a writer hangs.
        while (running() && guard.elapsed() < 240000) {
            for (int w = 1; w <= Writers; ++w) {
                // Store errors are collected, not fatal, so that every lock error met while
                // listing is reported together at the end.
                try {
                    listed += users::Results_For_Student_Activity(QStringLiteral("Writer %1").arg(w),
                                                                  QStringLiteral("Flashcards"))
                                  .size();
                    ++listings;
                } catch (const store::StoreError &error) {
                    errors.append(error.message());
                }
            }
            // A zero wait only polls each writer, so its state can change to NotRunning once it
            // has ended.
            for (const auto &writer : writers)
                writer->waitForFinished(0);
        }
        for (const auto &writer : writers) {
            if (writer->state() != QProcess::NotRunning)
                QVERIFY(writer->waitForFinished(60000));
            const QByteArray output = writer->readAllStandardOutput();
            // Each writer must have stopped after its 1000 rows with exit code 0. On failure the
            // last 400 bytes of its output are shown.
            QVERIFY2(writer->exitStatus() == QProcess::NormalExit && writer->exitCode() == 0, output.right(400).constData());
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QStringLiteral("; "))));
        // More listings than writers shows that more than one pass of listing ran while the writes
        // went on.
        QVERIFY(listings > Writers);
        for (int w = 1; w <= Writers; ++w) {
            const QList<users::ResultRow> rows =
                users::Results_For_Student_Activity(QStringLiteral("Writer %1").arg(w), QStringLiteral("Flashcards"));
            QCOMPARE(rows.size(), Rows);
            QSet<QString> scores;
            for (const users::ResultRow &row : rows)
                scores.insert(row.textScore);
            // A thousand distinct scores from "1" to "1000" show that no row was lost or written
            // twice.
            QCOMPARE(scores.size(), Rows);
            QVERIFY(scores.contains(QStringLiteral("1")) && scores.contains(QString::number(Rows)));
        }
        qInfo("load: %d writers of %d rows each; %d listings during the writes read %lld rows, no error", Writers,
              Rows, listings, listed);
    }
};

// Runs the tests with a QCoreApplication, since only the store and the writer processes are used.
QTEST_GUILESS_MAIN(tst_CrashSafety)
#include "tst_crashsafety.moc"
