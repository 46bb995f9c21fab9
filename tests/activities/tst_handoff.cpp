// Reading the study hand-off: every line of a valid file, the line-end and
// code-page variants the centre or a foreign writer may produce, and a clear
// refusal of every malformed file.

#include "HandOff.h"
#include "PhraseSounds.h"
#include "StudyFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace lumi::activity;
using namespace lumi::test;

// Every slot works in one temporary folder that initTestCase also makes the process's temporary
// path, so the bare file names handed to Read_Hand_Off are expected to be found there; each test
// writes hand-off lines built by Hand_Off_Lines and checks what the reader returns or the message
// it refuses with.
class TestHandOff : public QObject
{
    Q_OBJECT

private:
    // QTemporaryDir removes the folder and everything written into it when the test object is
    // destroyed.
    QTemporaryDir m_temp; // stands for the centre's temporary folder
    // Filled in initTestCase; every path the tests build starts with it, so it must be set before
    // any other slot runs.
    QString m_folder;

    // The user store is placed inside the temporary folder so that the path read back can be
    // compared with run.userStore exactly.
    StudyRun sampleRun(int count) const
    {
        StudyRun run;
        run.userStore = m_folder + QStringLiteral("/Users.dat");
        run.phrases = Sample_Phrases(count);
        return run;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        m_folder = m_temp.path();
        // QDir::tempPath reads TMPDIR, so setting it here makes bare names resolve into m_temp;
        // the comparison below stops the class at once if the variable did not take effect.
        qputenv("TMPDIR", QFile::encodeName(m_folder));
        QCOMPARE(QDir::cleanPath(QDir::tempPath()), QDir::cleanPath(m_folder));
    }

    // Each row varies the line end, whether the last line is ended too, and whether the reader
    // gets a bare name or the full path.
    void readsEveryLine_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<bool>("finalLineEnd");
        QTest::addColumn<bool>("absolute");
        QTest::newRow("CR LF, bare name") << QByteArray("\r\n") << true << false;
        QTest::newRow("LF, bare name") << QByteArray("\n") << true << false;
        QTest::newRow("CR LF, absolute path") << QByteArray("\r\n") << true << true;
        QTest::newRow("no line end after the last line") << QByteArray("\r\n") << false << false;
    }

    void readsEveryLine()
    {
        QFETCH(QByteArray, lineEnd);
        QFETCH(bool, finalLineEnd);
        QFETCH(bool, absolute);
        const StudyRun run = sampleRun(10);
        const QStringList lines = Hand_Off_Lines(run, m_folder);
        // Fifteen header lines and four lines per phrase: with 10 phrases, 15 + 4 * 10 = 55 lines.
        QCOMPARE(lines.size(), 15 + 4 * 10);
        // The lines are joined with the row's line end; the final one is added only when the row
        // asks for it, so an unended last line is covered.
        QByteArray bytes = lines.join(QString::fromLatin1(lineEnd)).toUtf8();
        if (finalLineEnd)
            bytes += lineEnd;
        const QString name = QStringLiteral("~kzr77.txt");
        QVERIFY(Write_File(m_folder + QLatin1Char('/') + name, bytes));

        QString error;
        // The bare name is found through the temporary path set in initTestCase.
        const auto handOff = Read_Hand_Off(absolute ? m_folder + QLatin1Char('/') + name : name, &error);
        QVERIFY2(handOff, qPrintable(error));
        QCOMPARE(handOff->programCode, QStringLiteral("kzrspa"));
        QCOMPARE(handOff->productTitle, QStringLiteral("Lumivera Spanish"));
        QCOMPARE(handOff->language(), Language::English);
        QCOMPARE(handOff->targetLanguage, QStringLiteral("Spanish"));
        QCOMPARE(handOff->userName, QStringLiteral("Ann Smith"));
        // The subject keeps its surrounding blanks as written, while subjectName() gives the
        // trimmed form.
        QCOMPARE(handOff->subject, QStringLiteral(" Greetings "));
        QCOMPARE(handOff->subjectName(), QStringLiteral("Greetings"));
        QCOMPARE(handOff->userStorePath, run.userStore);
        QCOMPARE(handOff->line15, QStringLiteral(" 0 "));
        QCOMPARE(handOff->phrases.size(), 10);
        for (int k = 0; k < 10; ++k) {
            const StudyPhrase &phrase = handOff->phrases[k];
            QCOMPARE(phrase.phrase, run.phrases[k].phrase);
            QCOMPARE(phrase.translation, run.phrases[k].translation);
            QCOMPARE(phrase.translation2, run.phrases[k].translation2);
            // The reader loads the bytes of each sound file itself, so phrase k must hold the wave
            // made for k + 1.
            QCOMPARE(phrase.sound, Wave_Bytes(k + 1));
        }
        // Quotes inside a text are the text's own.
        QCOMPARE(handOff->phrases[9].phrase, QStringLiteral("Me llamo \"Ana\""));
        // An empty text arrives as an empty string.
        QCOMPARE(handOff->phrases[1].translation2, QString());
    }

    // The same lines are written once as Latin-1 with no byte order mark and once as UTF-8 behind
    // one, and both must decode the accented phrase alike; the native language Spanish must also
    // select Language::Spanish.
    void readsOtherEncodingsAndLanguages()
    {
        StudyRun run = sampleRun(1);
        run.nativeLanguage = QStringLiteral("Spanish");
        QStringList lines = Hand_Off_Lines(run, m_folder);
        // A writer in a single-byte code page and one that starts with a
        // byte order mark.
        QByteArray latin1;
        for (const QString &line : lines)
            latin1 += line.toLatin1() + "\r\n";
        QVERIFY(Write_File(m_folder + QStringLiteral("/latin1.txt"), latin1));
        QVERIFY(Write_File(m_folder + QStringLiteral("/bom.txt"), "\xEF\xBB\xBF" + lines.join("\r\n").toUtf8()));

        for (const char *name : {"latin1.txt", "bom.txt"}) {
            QString error;
            const auto handOff = Read_Hand_Off(QString::fromLatin1(name), &error);
            QVERIFY2(handOff, qPrintable(error));
            QCOMPARE(handOff->processNumber, QStringLiteral("4194304"));
            QCOMPARE(handOff->phrases.first().phrase, QStringLiteral("Buenos días"));
            QCOMPARE(handOff->language(), Language::Spanish);
        }
    }

    // Rows where no file is written test the argument alone; the others rewrite one line of a
    // valid three-phrase hand-off.
    void refusesMalformedFiles_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QStringList>("lines"); // empty: no file is written
        QTest::addColumn<QString>("expected");  // part of the message

        const StudyRun run = sampleRun(3);
        const QStringList good = Hand_Off_Lines(run, m_folder);
        const QString name = QStringLiteral("bad.txt");
        // Line numbers are 1-based as in the messages, so with(8, "0") replaces the phrase count.
        auto with = [&good](int line, const QString &text) {
            QStringList lines = good;
            lines[line - 1] = text;
            return lines;
        };

        QTest::newRow("no argument") << QString() << QStringList() << "No study file";
        QTest::newRow("missing file") << "absent.txt" << QStringList() << "does not exist";
        // The folder that bare names resolve into is itself named here, so the path exists but is
        // a folder.
        QTest::newRow("a folder") << "." << QStringList() << "is not a regular file";
        // A list holding one empty string is not empty, so a file of a single empty line is
        // written and reported as having 1 line.
        QTest::newRow("empty file") << name << QStringList{QString()} << "it has 1 lines";
        QTest::newRow("header cut short") << name << good.mid(0, 9) << "it has 9 lines";
        // Three phrases need 15 + 4 * 3 = 27 lines, so 25 is two short.
        QTest::newRow("phrases cut short") << name << good.mid(0, 25) << "it has 25 lines, 27 are needed";
        QTest::newRow("count 0") << name << with(8, "0") << "number of phrases";
        // A count of 10 is read in readsEveryLine and 1 elsewhere in this class, while 0 and 11
        // are refused here.
        QTest::newRow("count 11") << name << with(8, "11") << "number of phrases";
        QTest::newRow("count not a number") << name << with(8, "three") << "number of phrases";
        QTest::newRow("count negative") << name << with(8, "-3") << "number of phrases";
        // The count must be a whole number with no sign, trailing letters or blanks.
        QTest::newRow("count with letters") << name << with(8, "3x") << "number of phrases";
        QTest::newRow("count empty") << name << with(8, "") << "number of phrases";
        QTest::newRow("no program code") << name << with(2, "") << "program code";
        QTest::newRow("program code leading elsewhere") << name << with(2, "../kzrspa") << "program code";
        QTest::newRow("program code of 33 characters") << name << with(2, QString(33, u'k')) << "program code";
        QTest::newRow("program code with a letter beyond ASCII") << name << with(2, "kzrspá") << "program code";
        QTest::newRow("count with a sign") << name << with(8, "+3") << "number of phrases";
        // A name of blanks only counts as no student.
        QTest::newRow("no student") << name << with(6, "  ") << "no student";
        QTest::newRow("no results file") << name << with(9, "") << "no results file";
        QTest::newRow("phrase not quoted") << name << with(16, "Buenos días") << "Line 16";
        QTest::newRow("closing quote missing") << name << with(21, "\"Good night") << "Line 21";
        QTest::newRow("one quote only") << name << with(27, "\"") << "Line 27";
        QTest::newRow("sound file missing")
            << name << with(23, "\"" + m_folder + "/absent.wav\"") << "sound of phrase 2";
        QTest::newRow("sound path a folder") << name << with(19, "\"" + m_folder + "\"") << "sound of phrase 1";
        QTest::newRow("sound path empty") << name << with(27, "\"\"") << "sound of phrase 3";
    }

    // Every refusal must ask to start the activity again, and when a file was written it must also
    // name that file by its native path.
    void refusesMalformedFiles()
    {
        QFETCH(QString, argument);
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        // Rows with no lines leave the folder untouched, so "absent.txt" stays missing.
        if (!lines.isEmpty())
            QVERIFY(Write_Lines(m_folder + QLatin1Char('/') + argument, lines));

        QString error;
        // English is passed as the fallback language for messages given before the file's own
        // language is known.
        const auto handOff = Read_Hand_Off(argument, &error, Language::English);
        QVERIFY(!handOff);
        QVERIFY2(error.contains(expected), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("start the activity again")), qPrintable(error));
        if (!lines.isEmpty())
            QVERIFY2(error.contains(QDir::toNativeSeparators(m_folder + QLatin1Char('/') + argument)),
                     qPrintable(error));
    }

    // An empty expected message marks the one row that must be read successfully.
    void refusesWhatNoCentreWrites_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a pipe") << "pipe" << "is not a regular file";
        QTest::newRow("a hand-off over 1 MiB") << "large" << "larger than 1024 KiB";
        QTest::newRow("a sound over 8 MiB") << "sound" << "sound of phrase 2 is larger than 8 MiB";
        QTest::newRow("a sound just at 8 MiB") << "sound at limit" << "";
    }

    void refusesWhatNoCentreWrites()
    {
        // Nothing makes an activity wait for ever or read without end: a
        // pipe is never opened, and no file is read past the limits.
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        const QString path = m_folder + QStringLiteral("/limits.txt");
        // mkfifo fails on an existing path and every row reuses this one, so any leftover is
        // removed first.
        QFile::remove(path);
        const StudyRun run = sampleRun(2);
        QStringList lines = Hand_Off_Lines(run, m_folder);
        if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("large")) {
            lines[6] = QString(int(lumi::MaxHandOffBytes), QLatin1Char('x'));
            QVERIFY(Write_Lines(path, lines));
        } else {
            const QString sound = m_folder + QStringLiteral("/big.wav");
            QFile big(sound);
            QVERIFY(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(big.write(Wave_Bytes(2)) > 0);
            // Sparse: the size is there without writing it all.
            QVERIFY(big.resize(lumi::MaxPhraseSoundBytes + (kind == QLatin1String("sound") ? 1 : 0)));
            big.close();
            lines[15 + 4 + 3] = QLatin1Char('"') + sound + QLatin1Char('"');
            QVERIFY(Write_Lines(path, lines));
        }
        QString error;
        const auto handOff = Read_Hand_Off(path, &error, Language::English);
        // The file, pipe included, is removed before any check can end the row, so the next row
        // starts clean.
        QFile::remove(path);
        if (expected.isEmpty()) {
            QVERIFY2(handOff, qPrintable(error));
            QCOMPARE(handOff->phrases[1].sound.size(), lumi::MaxPhraseSoundBytes);
            return;
        }
        QVERIFY(!handOff);
        QVERIFY2(error.contains(expected), qPrintable(error));
    }

    // A hand-off whose native language is Spanish gets Spanish messages even though English is
    // passed as the fallback.
    void speaksTheStudentsLanguageInMessages()
    {
        StudyRun run = sampleRun(2);
        run.nativeLanguage = QStringLiteral("Spanish");
        QStringList lines = Hand_Off_Lines(run, m_folder);
        lines[7] = QStringLiteral("12");
        QVERIFY(Write_Lines(m_folder + QStringLiteral("/spanish.txt"), lines));
        QString error;
        QVERIFY(!Read_Hand_Off(QStringLiteral("spanish.txt"), &error, Language::English));
        QVERIFY2(error.contains(QStringLiteral("número de frases")), qPrintable(error));

        // Before line 4 is known the fallback language speaks.
        QVERIFY(!Read_Hand_Off(QStringLiteral("absent.txt"), &error, Language::Spanish));
        QVERIFY2(error.contains(QStringLiteral("no existe")), qPrintable(error));
    }

    // The sources file has the hand-off's base name with ".src"; every malformed row must log a
    // warning and leave the sources empty, never refuse the run.
    void readsWhereThePhrasesComeFrom_data()
    {
        // The file beside the hand-off "~kzr78.txt" of run 4194304 with
        // three phrases; a null one: no such file.
        QTest::addColumn<QByteArray>("sources");
        QTest::addColumn<QStringList>("expected"); // "number file" a phrase; empty: none used
        QTest::addColumn<bool>("logged");
        // The first line must equal the process number that Hand_Off_Lines writes for the run, and
        // the second the phrase count; each later line is a number, a tab and a file name.
        const QByteArray head = "4194304\r\n3\r\n";
        const QStringList three{"1 A.spa", "2 B.spa", "0 "};
        // A null array means no file is written at all, unlike an empty one.
        QTest::newRow("none: a centre that writes none") << QByteArray() << QStringList() << false;
        QTest::newRow("one a phrase") << head + "1\tA.spa\r\n2\tB.spa\r\n0\t\r\n" << three << false;
        // Only the first tab splits a line, so a tab later on belongs to the file name, and the
        // name is read as UTF-8.
        QTest::newRow("a tab and accents in a name") << head + "7\tMi\tcasa\xc3\xb1.spa\r\n2\tB.spa\r\n0\t\r\n"
                                                     << QStringList{"7 Mi\tcasañ.spa", "2 B.spa", "0 "} << false;
        QTest::newRow("of another run") << QByteArray("4194305\r\n3\r\n1\tA.spa\r\n2\tB.spa\r\n0\t\r\n")
                                        << QStringList() << true;
        QTest::newRow("another count") << QByteArray("4194304\r\n2\r\n1\tA.spa\r\n2\tB.spa\r\n")
                                       << QStringList() << true;
        QTest::newRow("a line short") << head + "1\tA.spa\r\n2\tB.spa\r\n" << QStringList() << true;
        QTest::newRow("a number that is none") << head + "1\tA.spa\r\nx\tB.spa\r\n0\t\r\n" << QStringList() << true;
        QTest::newRow("a negative number") << head + "1\tA.spa\r\n-2\tB.spa\r\n0\t\r\n" << QStringList() << true;
        QTest::newRow("no tab") << head + "1\tA.spa\r\n2 B.spa\r\n0\t\r\n" << QStringList() << true;
        QTest::newRow("not UTF-8") << head + "1\tA.spa\r\n2\tB\xf1.spa\r\n0\t\r\n" << QStringList() << true;
        QTest::newRow("too large") << head + QByteArray(70000, 'x') << QStringList() << true;
    }
    void readsWhereThePhrasesComeFrom()
    {
        QFETCH(QByteArray, sources);
        QFETCH(QStringList, expected);
        QFETCH(bool, logged);
        const QString handOffPath = m_folder + QStringLiteral("/~kzr78.txt");
        QVERIFY(Write_Lines(handOffPath, Hand_Off_Lines(sampleRun(3), m_folder)));
        // A sources file left by an earlier row would otherwise be read.
        QFile::remove(m_folder + QStringLiteral("/~kzr78.src"));
        if (!sources.isNull())
            QVERIFY(Write_File(m_folder + QStringLiteral("/~kzr78.src"), sources));
        if (logged)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("sources are not used: .*~kzr78.src")));
        QString error;
        const auto handOff = Read_Hand_Off(QStringLiteral("~kzr78.txt"), &error);
        // Whatever the sources file, the run is read and played.
        QVERIFY2(handOff, qPrintable(error));
        QCOMPARE(handOff->phrases.size(), 3);
        QStringList read;
        // Each source is shown as "number file" so it can be compared with the row's list.
        for (const lumi::PhraseSource &source : handOff->sources)
            read << QString::number(source.number) + QLatin1Char(' ') + source.file;
        QCOMPARE(read, expected);
    }

    // The hand-off holds the sound bytes in memory, so the sounds stay playable after the centre's
    // files are gone.
    void soundsOutliveTheCentresFiles()
    {
        const StudyRun run = sampleRun(2);
        QVERIFY(Write_Lines(m_folder + QStringLiteral("/sounds.txt"), Hand_Off_Lines(run, m_folder)));
        QString error;
        const auto handOff = Read_Hand_Off(QStringLiteral("sounds.txt"), &error);
        QVERIFY2(handOff, qPrintable(error));
        // The centre deletes its files at its next run.
        for (const StudyPhrase &phrase : handOff->phrases)
            QVERIFY(QFile::remove(phrase.soundPath));

        PhraseSounds sounds({handOff->phrases[0].sound, handOff->phrases[1].sound});
        // privateFile writes phrase 2's bytes to a file of its own, not named like the centre's
        // files; an index with no sound, such as 7, gives an empty string.
        const QString second = sounds.privateFile(1);
        QVERIFY(!second.isEmpty());
        QVERIFY(!second.contains(QStringLiteral("~kzr")));
        QCOMPARE(Read_File(second), Wave_Bytes(2));
        QCOMPARE(sounds.privateFile(7), QString());
        sounds.play(0); // no sound device here: nothing happens, nothing fails
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestHandOff)
#include "tst_handoff.moc"
