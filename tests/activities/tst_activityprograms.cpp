// The activity programs as the centre starts them: a hand-off name as the
// only argument, TMPDIR pointing at the centre's temporary folder. A bad
// hand-off ends the program with a message and a non-zero exit code; a good
// one opens the game window.

#include "StudyFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lumi::test;

class TestActivityPrograms : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_temp;

    // Runs each activity without a display (offscreen), with LUMIVERA_ACTIVITY_NONINTERACTIVE set,
    // with its settings kept under the temporary folder and with AddressSanitizer leak reports
    // off. TMPDIR is where the programs must find the hand-off, since the tests pass only its file
    // name.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LUMIVERA_ACTIVITY_NONINTERACTIVE"), QStringLiteral("1"));
        env.insert(QStringLiteral("TMPDIR"), m_temp.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_temp.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        return env;
    }

    static QString Program(const QString &name)
    {
        // The activities are found under the directory named by LUMIVERA_ACTIVITIES_DIR, each by
        // its bare name.
        return QStringLiteral(LUMIVERA_ACTIVITIES_DIR) + QLatin1Char('/') + name;
    }

    StudyRun run(int phrases) const
    {
        StudyRun run;
        run.userStore = m_temp.filePath(QStringLiteral("Users.dat"));
        run.phrases = Sample_Phrases(phrases);
        return run;
    }

private slots:
    void initTestCase() { QVERIFY(m_temp.isValid()); }

    void badHandOffEndsWithAMessage_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("lines"); // the hand-off "~kzr5.txt", none when empty
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("namesHandOff"); // a fault of the file itself

        // Index 3 is the native-language line and index 7 the phrase count. The count claims 12
        // phrases while 2 follow, and with the native language set to Spanish the expected text is
        // Spanish.
        QStringList badCount = Hand_Off_Lines(run(2), m_temp.path());
        badCount[3] = QStringLiteral("Spanish");
        badCount[7] = QStringLiteral("12");
        QStringList unquoted = Hand_Off_Lines(run(2), m_temp.path());
        unquoted[20] = QStringLiteral("Good night");
        // Phrases without words: nothing to dictate or to put in order.
        StudyRun noWords = run(2);
        noWords.phrases[0].phrase = QStringLiteral("");
        noWords.phrases[1].phrase = QStringLiteral(" ¿? ");
        const QStringList wordless = Hand_Off_Lines(noWords, m_temp.path());
        // A recording gone before the activity read it.
        QStringList soundGone = Hand_Off_Lines(run(2), m_temp.path());
        // Index 22 is the sound path of phrase 2, pointed at a file that is never written.
        soundGone[22] = QStringLiteral("\"%1\"").arg(m_temp.filePath(QStringLiteral("gone.wav")));

        // Each program is tried with a hand-off name that has no file; the message must then name
        // the full hand-off path.
        for (const QString program : {"Dictation", "Flashcards", "ListenChoose", "Pairs", "WordOrder"}) {
            QTest::addRow("%s: missing hand-off", qPrintable(program))
                << program << QStringList{"~kzr5.txt"} << QStringList() << "does not exist" << true;
        }
        // With no argument there is no hand-off to name, so namesHandOff is false.
        QTest::newRow("no argument") << "Flashcards" << QStringList() << QStringList() << "No study file" << false;
        QTest::newRow("count 12, Spanish") << "Pairs" << QStringList{"~kzr5.txt"} << badCount << "número de frases"
                                           << true;
        QTest::newRow("line not quoted") << "ListenChoose" << QStringList{"~kzr5.txt"} << unquoted << "Line 21" << true;
        QTest::newRow("Dictation: no words") << "Dictation" << QStringList{"~kzr5.txt"} << wordless
                                            << "No phrase of this subject can be used in Dictation" << false;
        QTest::newRow("Word Order: no words") << "WordOrder" << QStringList{"~kzr5.txt"} << wordless
                                             << "Phrase 2 has no words." << false;
        QTest::newRow("Dictation: a sound gone") << "Dictation" << QStringList{"~kzr5.txt"} << soundGone
                                                << "The sound of phrase 2 cannot be read" << true;
    }

    void badHandOffEndsWithAMessage()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        QFETCH(bool, namesHandOff);
        const QString handOff = m_temp.filePath(QStringLiteral("~kzr5.txt"));
        // Removed first, so that a file left by an earlier row cannot stand for a missing one.
        QFile::remove(handOff);
        if (!lines.isEmpty())
            QVERIFY(Write_Lines(handOff, lines));

        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(Program(program), arguments);
        // Every bad hand-off must end in a normal exit with code 2; a crash would give CrashExit.
        QVERIFY2(process.waitForFinished(60000), "the program did not end");
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        // Standard error is printed when the text is missing, to show what the program said
        // instead.
        QVERIFY2(errors.contains(expected), qPrintable(errors));
        if (namesHandOff)
            QVERIFY2(errors.contains(handOff), qPrintable(errors));
    }

    void goodHandOffOpensTheGame_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("Dictation") << "Dictation";
        QTest::newRow("Flashcards") << "Flashcards";
        QTest::newRow("ListenChoose") << "ListenChoose";
        QTest::newRow("Pairs") << "Pairs";
        QTest::newRow("WordOrder") << "WordOrder";
    }

    void goodHandOffOpensTheGame()
    {
        QFETCH(QString, program);
        // A full hand-off of ten sample phrases under its own name, apart from the ~kzr5.txt used
        // by the bad rows.
        QVERIFY(Write_Lines(m_temp.filePath(QStringLiteral("~kzr6.txt")), Hand_Off_Lines(run(10), m_temp.path())));
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(Program(program), {QStringLiteral("~kzr6.txt")});
        QVERIFY(process.waitForStarted(30000));
        // The window waits for the student: the program keeps running.
        QVERIFY2(!process.waitForFinished(3000), process.readAllStandardError().constData());
        // Killed and waited for, so that no activity outlives its row.
        process.kill();
        process.waitForFinished(10000);
    }
};

// The test itself needs no GUI; only the started programs draw, and they do so offscreen.
QTEST_GUILESS_MAIN(TestActivityPrograms)
#include "tst_activityprograms.moc"
