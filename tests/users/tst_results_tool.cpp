// The results tool lumivera-results, run as a program as a teacher runs it:
// its commands, its messages in both languages and its exit status.

#include "ResultsExchange.h"
#include "ResultsTestSupport.h"
#include "UsersTestSupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumi;
using namespace lumi::users;
using lumi::test::UsersFixture;

// Before main, so that neither QSettings nor the tool sees the tester's
// own folder.
static const bool settingsIsolated = (lumi::test::Isolate_Settings(), true);

namespace {

// What --help prints: the usage and the per-phrase results' command.
QString Usage()
{
    // The two captions are joined with a newline after each, so the expected help text ends in
    // exactly one newline. The tests compare it exactly, so an extra blank line from the tool
    // fails them.
    return Caption(272) + QLatin1Char('\n') + Caption(517) + QLatin1Char('\n');
}

// Outcome of one tool run. exitCode stays -1 unless the process exited normally. out keeps the raw
// bytes of standard output so exports can be compared byte for byte, and err is standard error
// decoded as UTF-8.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs the built tool with the given arguments and waits up to two minutes. When errorFile is
// given, standard error is sent to that path instead of being captured, so err comes back empty.
// The progress test passes a terminal device here.
Run Tool(const QStringList &arguments, const QString &errorFile = QString())
{
    QProcess process;
    if (!errorFile.isEmpty())
        process.setStandardErrorFile(errorFile);
    process.start(QStringLiteral(LUMIVERA_RESULTS_TOOL), arguments);
    process.waitForFinished(120000);
    Run run;
    // A crashed tool reports -1, which no test expects, so a crash never counts as success or as a
    // usage error.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Both streams are read only after the wait, so they hold everything the tool wrote before it
    // exited.
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Standard output as text, for comparing with captions; exports are compared on the raw bytes
// instead.
QString Out(const Run &run)
{
    return QString::fromUtf8(run.out);
}

// Builds the expected export by calling Export_Results in this process into an in-memory buffer.
// The tool's output must equal these bytes exactly.
QByteArray Exported(const QString &storePath)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Export_Results(storePath, buffer);
    return buffer.data();
}

// One score row for test::Insert_Scores, with subject Food and time 10:00:00. The text score is
// the number followed by a percent sign, so 40 gives "40%" beside the number 40.
test::ScoreValues Score(const QString &name, const QString &activity, double number, const QString &date)
{
    return {name, activity, QStringLiteral("Food"), QStringLiteral("%1%").arg(number), number, date,
            QStringLiteral("10:00:00")};
}

}  // namespace

// Each test starts the built tool as a separate process. It then checks the exit status, both
// output streams and the files left behind. Stores are made, filled and read back through the test
// support helpers.
class tst_ResultsTool : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a command line and its expected exit status: 0 for help and 2 for every
    // malformed command line. The malformed lines include an edition code with no program folder
    // and a --code with no value. The rows also show that -h is honoured even after a command.
    void helpAndWrongCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("--help") << QStringList{"--help"} << 0;
        QTest::newRow("-h after a command") << QStringList{"merge", "-h"} << 0;
        QTest::newRow("no command") << QStringList{} << 2;
        QTest::newRow("unknown command") << QStringList{"import", "a.dat"} << 2;
        QTest::newRow("unknown option") << QStringList{"export", "--all", "a.dat"} << 2;
        QTest::newRow("export without a store") << QStringList{"export"} << 2;
        QTest::newRow("export with three files") << QStringList{"export", "a", "b", "c"} << 2;
        QTest::newRow("merge without a source") << QStringList{"merge", "target.dat"} << 2;
        QTest::newRow("summary of two stores") << QStringList{"summary", "a", "b"} << 2;
        QTest::newRow("unknown edition") << QStringList{"--code", "kzrxxx", "summary", "a"} << 2;
        QTest::newRow("--code without a value") << QStringList{"summary", "a", "--code"} << 2;
    }
    // Help must print exactly the usage on standard output and nothing on standard error. For a
    // wrong command line, standard output must be empty. Standard error must start with the fixed
    // caption 273 and also contain the usage.
    void helpAndWrongCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        UsersFixture fixture;
        const Run run = Tool(arguments);
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode == 0) {
            QCOMPARE(Out(run), Usage());
            QVERIFY(run.err.isEmpty());
        } else {
            QVERIFY(run.out.isEmpty());
            QVERIFY2(run.err.startsWith(Caption(273)), qPrintable(run.err));
            QVERIFY(run.err.contains(Caption(272)));
        }
    }

    // A program folder for the kzreng edition is made first, so --code can find it. The output
    // must equal Usage() and also contain the accented word. Together these check that the
    // captions really came from that edition.
    void speaksTheEditionsLanguage()
    {
        test::ProgramFolder spanish(QStringLiteral("kzreng"));
        const Run run = Tool({QStringLiteral("--code"), QStringLiteral("kzreng"), QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(Out(run), Usage());
        QVERIFY(Out(run).contains(QStringLiteral("ALMACÉN")));
    }

    // Export with only a store writes the CSV bytes to standard output and nothing to standard
    // error. With a file named, it writes the same bytes to that file and prints one line with the
    // row count and the path in native separators.
    void exportsToStandardOutputOrAFile()
    {
        UsersFixture fixture;
        const QString store = test::New_User_Store(fixture.folder.file(QStringLiteral("Users.dat")));
        test::Insert_Scores(store, test::Awkward_Scores());
        // Taken before the tool runs. Both exports read the same unchanged store, so one expected
        // value serves for both.
        const QByteArray expected = Exported(store);

        Run run = Tool({QStringLiteral("export"), store});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, expected);
        QVERIFY(run.err.isEmpty());

        const QString csv = fixture.folder.file(QStringLiteral("class.csv"));
        run = Tool({QStringLiteral("export"), store, csv});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(test::Read_File(csv), expected);
        // The count is the size of Awkward_Scores, so every inserted row must be reported as
        // exported.
        QCOMPARE(Out(run), Caption(257).arg(QString::number(test::Awkward_Scores().size()),
                                            QDir::toNativeSeparators(csv))
                               + QLatin1Char('\n'));

        // A store that is not there: named, and no file is left behind.
        const QString missing = fixture.folder.file(QStringLiteral("missing.dat"));
        // A store that does not exist makes the export fail with exit status 1. The error must
        // name the path, and the output file must not be created.
        const QString other = fixture.folder.file(QStringLiteral("other.csv"));
        run = Tool({QStringLiteral("export"), missing, other});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QDir::toNativeSeparators(missing)), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(other));
    }

    // The first store holds two Ann Lee rows, and the second holds one Bo Día row. The second
    // store is exported to CSV so that one merge can take a store and a CSV together.
    void mergesAClassFromSeveralComputers()
    {
        UsersFixture fixture;
        const QString first = test::New_User_Store(fixture.folder.file(QStringLiteral("computer1.dat")));
        test::Insert_Scores(first, {Score(QStringLiteral("Ann Lee"), QStringLiteral("Flashcards"), 40, QStringLiteral("2026-12-01")),
                                    Score(QStringLiteral("Ann Lee"), QStringLiteral("Flashcards"), 60, QStringLiteral("2026-12-02"))});
        const QString second = test::New_User_Store(fixture.folder.file(QStringLiteral("computer2.dat")));
        test::Insert_Scores(second, {Score(QStringLiteral("Bo Día"), QStringLiteral("Flashcards"), 80, QStringLiteral("2026-12-01"))});
        const QString secondCsv = fixture.folder.file(QStringLiteral("computer2.csv"));
        QCOMPARE(Tool({QStringLiteral("export"), second, secondCsv}).exitCode, 0);
        const QString teacher = test::New_User_Store(fixture.folder.file(QStringLiteral("teacher.dat")));

        // Sources are merged in argument order, with one line per source giving its path and two
        // counts. The first store reads 2 and 0, the CSV reads 1 and 0, and the teacher store ends
        // with 3 rows.
        Run run = Tool({QStringLiteral("merge"), teacher, first, secondCsv});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty());
        QCOMPARE(Out(run), Caption(270).arg(QDir::toNativeSeparators(first), QStringLiteral("2"), QStringLiteral("0"))
                               + QLatin1Char('\n')
                               + Caption(270).arg(QDir::toNativeSeparators(secondCsv), QStringLiteral("1"),
                                                  QStringLiteral("0"))
                               + QLatin1Char('\n'));
        QCOMPARE(test::Stored_Scores(teacher).size(), 3);

        // Again, with the other computer's store instead of its export.
        run = Tool({QStringLiteral("merge"), teacher, first, second});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(Out(run).contains(Caption(270).arg(QDir::toNativeSeparators(second), QStringLiteral("0"),
                                                   QStringLiteral("1"))));
        QCOMPARE(test::Stored_Scores(teacher).size(), 3);

        // Summary prints a header line holding five captions, then one line per student and
        // activity. simplified() squeezes the column padding. Ann Lee shows 2 rows, the later date
        // 2026-12-02, and 50, the mean of 40 and 60. Bo Día's single 80 stays 80.
        run = Tool({QStringLiteral("summary"), teacher});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = Out(run).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        for (const int caption : {265, 266, 267, 268, 269})
            QVERIFY(lines[0].contains(Caption(caption)));
        QCOMPARE(lines[1].simplified(), QStringLiteral("Ann Lee Flashcards 2 2026-12-02 50"));
        QCOMPARE(lines[2].simplified(), QStringLiteral("Bo Día Flashcards 1 2026-12-01 80"));
    }

    void carriesThePerPhraseResults()
    {
        UsersFixture fixture;
        // Builds one per-phrase row: the name, the file Greetings.spa, the phrase number, the
        // activity, the firstTry value, a date and a time.
        const auto tried = [](const char *name, int number, int firstTry) {
            return QVariantList{QString::fromUtf8(name), QStringLiteral("Greetings.spa"), number,
                                QStringLiteral("Flashcards"), firstTry, QStringLiteral("2026-12-01"),
                                QStringLiteral("10:00:00")};
        };
        const QString first = test::New_User_Store(fixture.folder.file(QStringLiteral("computer1.dat")));
        test::Insert_Scores(first, {Score(QStringLiteral("Ann Lee"), QStringLiteral("Flashcards"), 50,
                                          QStringLiteral("2026-12-01"))});
        test::Insert_Phrase_Results(first, {tried("Ann Lee", 1, 0), tried("Ann Lee", 2, 100)});
        const QString second = test::New_User_Store(fixture.folder.file(QStringLiteral("computer2.dat")));
        // The second store holds per-phrase rows only and no scores, so its score counts are 0
        // further on.
        test::Insert_Phrase_Results(second, {tried("Bo Día", 1, 0), tried("Bo Día", 3, 0), tried("Bo Día", 4, 100)});

        // The expected bytes come from Export_Phrase_Results run in this process. export-phrases
        // to standard output must match them, and export-phrases to a file prints a line with 3,
        // the number of rows in the second store.
        QBuffer expected;
        expected.open(QIODevice::WriteOnly);
        Export_Phrase_Results(second, expected);
        Run run = Tool({QStringLiteral("export-phrases"), second});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, expected.data());
        const QString secondCsv = fixture.folder.file(QStringLiteral("computer2-phrases.csv"));
        run = Tool({QStringLiteral("export-phrases"), second, secondCsv});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(Out(run), Caption(518).arg(QStringLiteral("3"), QDir::toNativeSeparators(secondCsv)) + QLatin1Char('\n'));

        const QString teacher = test::New_User_Store(fixture.folder.file(QStringLiteral("teacher.dat")));
        const QString merge = QStringLiteral("merge");
        // Each source now gets two lines, one for scores and one for per-phrase rows. The first
        // store gives 1 score and 2 phrase rows. The phrase CSV gives 0 scores and 3 phrase rows.
        run = Tool({merge, teacher, first, secondCsv});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(Out(run), Caption(270).arg(QDir::toNativeSeparators(first), QStringLiteral("1"), QStringLiteral("0"))
                               + QLatin1Char('\n')
                               + Caption(516).arg(QDir::toNativeSeparators(first), QStringLiteral("2"),
                                                  QStringLiteral("0"))
                               + QLatin1Char('\n')
                               + Caption(270).arg(QDir::toNativeSeparators(secondCsv), QStringLiteral("0"),
                                                  QStringLiteral("0"))
                               + QLatin1Char('\n')
                               + Caption(516).arg(QDir::toNativeSeparators(secondCsv), QStringLiteral("3"),
                                                  QStringLiteral("0"))
                               + QLatin1Char('\n'));
        // The other computer's store after its export: nothing more.
        run = Tool({merge, teacher, second});
        // All 3 of the second store's phrase rows already came in through its CSV, so its phrase
        // line reads 0 and 3. The teacher store keeps 5 rows, which is 2 plus 3.
        QCOMPARE(run.exitCode, 0);
        QVERIFY(Out(run).contains(Caption(516).arg(QDir::toNativeSeparators(second), QStringLiteral("0"),
                                                   QStringLiteral("3"))));
        QCOMPARE(test::Stored_Phrase_Results(teacher).size(), 5);
    }

    void aSourceThatCannotBeReadIsNamedAndTheRestMerged()
    {
        // The damaged CSV has a readable first row and then a quote that is never closed on its
        // third line.
        UsersFixture fixture;
        const QString good = test::New_User_Store(fixture.folder.file(QStringLiteral("good.dat")));
        test::Insert_Scores(good, {Score(QStringLiteral("Ann Lee"), QStringLiteral("Pairs"), 50, QStringLiteral("2026-12-01"))});
        const QString damaged = fixture.folder.file(QStringLiteral("damaged.csv"));
        QVERIFY(test::Write_File(damaged, "tName,tActivity,tSubject,textScore,numberScore,nDate,nTime\r\n"
                                          "Bo,Pairs,Food,x,1,2026-12-01,10:00:00\r\n\"Cy,Pairs\r\n"));
        const QString teacher = test::New_User_Store(fixture.folder.file(QStringLiteral("teacher.dat")));

        // The damaged source is named on standard error, together with a caption given 3, the line
        // where the open quote starts. The good source is still merged after it, and the exit
        // status is 1.
        const Run run = Tool({QStringLiteral("merge"), teacher, damaged, good});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, Caption(271).arg(QDir::toNativeSeparators(damaged)) + QLatin1Char(' ') + Caption(274).arg(3)
                              + QLatin1Char('\n'));
        QCOMPARE(Out(run), Caption(270).arg(QDir::toNativeSeparators(good), QStringLiteral("1"), QStringLiteral("0"))
                               + QLatin1Char('\n'));
        // The teacher store ends up equal to the good store, so not even the damaged file's
        // readable row was merged.
        QCOMPARE(test::Stored_Scores(teacher), test::Stored_Scores(good));
    }

    // What another user may plant at the export's path, and the store
    // itself: refused by name, nothing written through, nothing left
    // beside.
    void anExportNeverWritesThroughWhatItFinds_data()
    {
        // Each row gives a command, what is placed at the output path beforehand, and the caption
        // expected in front of the path. The three kinds of link share one caption. The store
        // itself, another user's file and a pipe each have their own caption.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("planted");
        QTest::addColumn<int>("caption");
        const QString results = QStringLiteral("export");
        const QString phrases = QStringLiteral("export-phrases");
        QTest::newRow("a link to another file") << results << QStringLiteral("link") << 334;
        QTest::newRow("a link to nothing yet") << results << QStringLiteral("dangling") << 334;
        QTest::newRow("a link to the store") << results << QStringLiteral("store link") << 334;
        QTest::newRow("the store itself") << results << QStringLiteral("store") << 336;
        QTest::newRow("a file of another user") << results << QStringLiteral("other") << 335;
        QTest::newRow("a pipe") << results << QStringLiteral("fifo") << 281;
        QTest::newRow("per-phrase results: a link to nothing yet") << phrases << QStringLiteral("dangling") << 334;
        QTest::newRow("per-phrase results: the store itself") << phrases << QStringLiteral("store") << 336;
    }
    void anExportNeverWritesThroughWhatItFinds()
    {
        QFETCH(QString, command);
        QFETCH(QString, planted);
        QFETCH(int, caption);
        UsersFixture fixture;
        const QString store = test::New_User_Store(fixture.folder.file(QStringLiteral("Users.dat")));
        test::Insert_Scores(store, test::Awkward_Scores());
        const QString victim = fixture.folder.file(QStringLiteral("notes.txt"));
        QVERIFY(test::Write_File(victim, "someone's notes"));
        QString out = fixture.folder.file(QStringLiteral("class.csv"));
        // "dangling" links to made.txt, which is never created. "store" makes the output path the
        // store path itself.
        if (planted == QLatin1String("link")) {
            QVERIFY(QFile::link(victim, out));
        } else if (planted == QLatin1String("dangling")) {
            QVERIFY(QFile::link(fixture.folder.file(QStringLiteral("made.txt")), out));
        } else if (planted == QLatin1String("store link")) {
            QVERIFY(QFile::link(store, out));
        } else if (planted == QLatin1String("store")) {
            out = store;
        } else if (planted == QLatin1String("other")) {
            // Only root can hand a file to another owner, so without root this row is skipped.
            if (::geteuid() != 0)
                QSKIP("A file of another user needs root to make.");
            QVERIFY(test::Write_File(out, "another user's file"));
            QCOMPARE(::chown(QFile::encodeName(out).constData(), 65534, 65534), 0);
        } else {
            // Any other value plants a FIFO. Opening it for writing would wait for a reader, so
            // the tool must refuse it rather than open it.
            QCOMPARE(::mkfifo(QFile::encodeName(out).constData(), 0600), 0);
        }
        // The listing includes hidden entries and is taken before the run. A temporary file left
        // beside the output would therefore show up as a difference.
        const QStringList before = QDir(fixture.folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                         | QDir::NoDotAndDotDot);
        const QByteArray storeBytes = test::Read_File(store);
        // Empty unless the output path is a link. It is compared after the run to show that a link
        // was neither replaced nor retargeted.
        const QString link = QFileInfo(out).symLinkTarget();

        const Run run = Tool({command, store, out});
        QCOMPARE(run.exitCode, 1);
        // The error must be exactly the caption, a space, the native path and a newline.
        QCOMPARE(run.err, Caption(caption) + QLatin1Char(' ') + QDir::toNativeSeparators(out) + QLatin1Char('\n'));
        QVERIFY(run.out.isEmpty());
        // Neither the file a link points at nor the store may change, whichever path led to them.
        QCOMPARE(test::Read_File(victim), QByteArray("someone's notes"));
        QCOMPARE(test::Read_File(store), storeBytes);
        QCOMPARE(QFileInfo(out).symLinkTarget(), link);
        QCOMPARE(QDir(fixture.folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                       | QDir::NoDotAndDotDot),
                 before);
        // Another user's file must keep its contents, not just its name.
        if (planted == QLatin1String("other"))
            QCOMPARE(test::Read_File(out), QByteArray("another user's file"));
    }

    // An export replaces a file of the user's own, and the new file is the
    // user's alone, whatever the umask.
    void anExportReplacesTheUsersOwnFileForTheUserAlone()
    {
        UsersFixture fixture;
        const QString store = test::New_User_Store(fixture.folder.file(QStringLiteral("Users.dat")));
        test::Insert_Scores(store, test::Awkward_Scores());
        const QString out = fixture.folder.file(QStringLiteral("class.csv"));
        // A stale file of the user's own already sits at the output path, and the export must
        // replace its contents.
        QVERIFY(test::Write_File(out, "last week's export"));
        QCOMPARE(Tool({QStringLiteral("export"), store, out}).exitCode, 0);
        QCOMPARE(test::Read_File(out), Exported(store));
        // In Qt, ReadUser and WriteUser describe the current user's access, so they are masked
        // out. What remains must be exactly owner read and write, with no group or other bits.
        QCOMPARE(QFileInfo(out).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // On a terminal a long merge and export tell rows done of rows on the
    // error stream; elsewhere (a pipe, a log) nothing but the results.
    void longJobsTellTheirProgressOnATerminal()
    {
        // A fresh source store is filled below. The braces end the connection's scope before the
        // tool runs.
        UsersFixture fixture;
        const QString store = test::New_User_Store(fixture.folder.file(QStringLiteral("class.dat")));
        {
            store::Connection connection(store::MainStoreConnection(store));
            // A recursive query inserts 6000 rows for 30 students (i % 30), with number scores i %
            // 101. This gives the tool enough rows to report progress.
            connection.execute(QStringLiteral(
                "With recursive n(i) as (Select 1 union all Select i + 1 from n where i < 6000)"
                " Insert into tblscores (tName, tActivity, tSubject, textScore, numberScore, nDate, nTime)"
                " Select 'Student ' || (i % 30), 'Pairs', 'Food', i || '/10', i % 101, '2026-01-01', '10:00:00'"
                " from n"));
        }
        // Opens a pseudo-terminal master. The slave path from ptsname becomes the tool's standard
        // error, so the error stream is a terminal while standard output stays a pipe. O_NOCTTY
        // keeps it from becoming the test's controlling terminal.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const QString terminal = QString::fromLocal8Bit(::ptsname(master));
        // Drains all text waiting on the master without blocking. The loop ends when read returns
        // 0 or -1, and it is called only after the tool has exited.
        const auto told = [master] {
            QByteArray bytes;
            ::fcntl(master, F_SETFL, O_NONBLOCK);
            char buffer[4096];
            for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
                bytes.append(buffer, n);
            return QString::fromUtf8(bytes);
        };

        const QString target = test::New_User_Store(fixture.folder.file(QStringLiteral("teacher.dat")));
        // The merge must show progress lines with the path and rows done of 6000 at 0, at 3000
        // (halfway) and at 6000.
        Run run = Tool({QStringLiteral("merge"), target, store}, terminal);
        QCOMPARE(run.exitCode, 0);
        const QString shown = QDir::toNativeSeparators(store);
        QString progress = told();
        QVERIFY2(progress.contains(Caption(330).arg(shown, QStringLiteral("0"), QStringLiteral("6000"))),
                 qPrintable(progress));
        QVERIFY(progress.contains(Caption(330).arg(shown, QStringLiteral("3000"), QStringLiteral("6000"))));
        QVERIFY(progress.contains(Caption(330).arg(shown, QStringLiteral("6000"), QStringLiteral("6000"))));

        // With standard error on the terminal, standard output must still equal the in-process
        // export, so no progress text mixes into the CSV. The final 6000-of-6000 line must appear.
        run = Tool({QStringLiteral("export"), store}, terminal);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, Exported(store));
        progress = told();
        QVERIFY2(progress.contains(Caption(330).arg(shown, QStringLiteral("6000"), QStringLiteral("6000"))),
                 qPrintable(progress));
        ::close(master);

        // With standard error captured by a pipe, it must stay empty: no progress is shown.
        run = Tool({QStringLiteral("export"), store});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty());
    }

    // The target file exists but is not a store. The merge must fail with exit status 1 and an
    // error starting with the target path and ": ". The file's bytes must stay untouched.
    void aTargetThatCannotBeOpenedIsNamedAndLeftAsItWas()
    {
        UsersFixture fixture;
        const QString source = test::New_User_Store(fixture.folder.file(QStringLiteral("a.dat")));
        test::Insert_Scores(source, test::Awkward_Scores());
        const QString target = fixture.folder.file(QStringLiteral("teacher.dat"));
        QVERIFY(test::Write_File(target, "not a store at all"));
        const Run run = Tool({QStringLiteral("merge"), target, source});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(QDir::toNativeSeparators(target) + QStringLiteral(": ")), qPrintable(run.err));
        QCOMPARE(test::Read_File(target), QByteArray("not a store at all"));
    }
};

// Provides a main with a non-GUI application object. The static settingsIsolated initializer has
// already run before it.
QTEST_GUILESS_MAIN(tst_ResultsTool)
#include "tst_results_tool.moc"
