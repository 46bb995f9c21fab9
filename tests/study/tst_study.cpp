// Study runs: phrase selection, the hand-off file, the launch, the random
// draw, listening and phrase edits, on real subject files.

#include "Activities.h"
#include "Browse.h"
#include "Captions.h"
#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "HandOffLimits.h"
#include "StudyFixtures.h"
#include "Startup.h"
#include "StudyRun.h"
#include "TestFolders.h"
#include "TestWaves.h"
#include "VirtualFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace lumi;

namespace {

QList<SubjectChild> Phrase_Children(const QString &file, const QList<Phrase> &phrases)
{
    QList<SubjectChild> children;
    for (const Phrase &p : phrases)
        children.append({p.translation, NodeTag::Phrase(file, p)});
    return children;
}

}  // namespace

// Each private slot is one test, run in declaration order by QtTest. Most tests build a program
// folder and a fake platform that records process starts, message boxes, notices and played
// sounds, so the run's effects can be checked without a real desktop.
class tst_Study : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function. Resetting the global study state here keeps
    // phrases, counts and the run number of one test out of the next.
    void init() { Study() = StudyState(); }

    void threePhrasesGiveTheHandOffLayout()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        QList<Phrase> phrases = test::Make_Subject(QStringLiteral("Three.spa"), 3);
        // Embedded double quotes test how the hand-off quotes text. The expected line only adds
        // outer quotes and escapes nothing inside.
        phrases[1].phrase = QStringLiteral("Él dijo \"hola\"");
        Write_Subject_File(G().InstalledSubjectsDir + QStringLiteral("Three.spa"), G().ProgramCode, phrases);
        G().CurrentUserName = QStringLiteral("Ana O'Brien");

        // The arguments are the activity program's name, the subject title shown in the hand-off,
        // the subject's node, and an empty list of children, which a plain subject does not need.
        const StudyOutcome outcome = Study_With_Activity(QStringLiteral("Flashcards"), QStringLiteral("Three"),
                                                         NodeTag::Subject(QStringLiteral("Three.spa")), {});
        QCOMPARE(outcome, StudyOutcome::Started);
        // Exactly one start is recorded. The activity gets only the hand-off's file name as its
        // argument, not its path, and is started in the temporary folder, so the name resolves
        // there.
        QCOMPARE(fake.starts.size(), 1);
        QCOMPARE(fake.starts[0].program, G().ActivitiesDir + QStringLiteral("Flashcards"));
        QCOMPARE(fake.starts[0].arguments, QStringList{Study_File_Name()});
        QCOMPARE(fake.starts[0].tempFolder, Temp_Folder());

        const QByteArray bytes = test::Read_File(Study_File_Path());
        // Every line ends in CRLF, including the last, so splitting leaves an empty trailing
        // element.
        QVERIFY(bytes.endsWith("\r\n"));
        QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();  // after the last line end
        QCOMPARE(lines.size(), 27);
        QCOMPARE(lines[0], Run_Number());
        QCOMPARE(lines.mid(1, 8), QStringList({G().ProgramCode, G().ProductTitle, G().NativeLanguage, G().TargetLanguage,
                                               QStringLiteral("Ana O'Brien"), QStringLiteral("Three"), QStringLiteral("3"),
                                               G().DataDir + QStringLiteral("Users.dat")}));
        QCOMPARE(lines.mid(9, 5), QStringList(5, QStringLiteral("EMPTY")));
        // The leading and trailing spaces are part of the expected line.
        QCOMPARE(lines[14], QStringLiteral(" 0 "));
        QCOMPARE(lines[19], QStringLiteral("\"Él dijo \"hola\"\""));  // written unchanged
        for (int k = 1; k <= 3; ++k) {
            const Phrase &p = phrases[k - 1];
            QCOMPARE(lines[15 + 4 * (k - 1) + 1], QLatin1Char('"') + p.translation + QLatin1Char('"'));
            QCOMPARE(lines[15 + 4 * (k - 1) + 2], QLatin1Char('"') + p.translation2 + QLatin1Char('"'));
            QCOMPARE(lines[15 + 4 * (k - 1) + 3], QLatin1Char('"') + Sound_File_Path(k) + QLatin1Char('"'));
            // Each numbered sound file holds the phrase's stored sound bytes exactly.
            QCOMPARE(test::Read_File(Sound_File_Path(k)), p.sound);
        }
        // Sound files are written only up to the phrase count, so with three phrases there is no
        // fourth.
        QVERIFY(!QFile::exists(Sound_File_Path(4)));
        // Beside it, where each phrase comes from.
        const QString sources = Temp_Folder() + QStringLiteral("~kzr") + Run_Number() + QStringLiteral(".src");
        // The sources file repeats the run number, gives the phrase count, then one "number TAB
        // subject file" line per phrase, all CRLF-terminated.
        QCOMPARE(QString::fromUtf8(test::Read_File(sources)),
                 Run_Number() + QStringLiteral("\r\n3\r\n1\tThree.spa\r\n2\tThree.spa\r\n3\tThree.spa\r\n"));
        // The student's own, as every file of the run.
        QCOMPARE(QFileInfo(sources).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup
                                                     | QFileDevice::WriteGroup),
                 QFileDevice::Permissions());
        Delete_Study_Files();  // as the main window's unload does
        // Deleting the study files removes the hand-off, the sources file and the sounds together.
        QVERIFY(!QFile::exists(Study_File_Path()));
        QVERIFY(!QFile::exists(sources));
        QVERIFY(!QFile::exists(Sound_File_Path(1)));
    }

    // Exercises the size limit on the hand-off directly through Write_Study_File rather than
    // through a full launch.
    void aHandOffTooLargeForAnActivityIsNotWritten()
    {
        // A subject text (a virtual subject's name comes from its file) that
        // would make the hand-off larger than an activity reads.
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Two.spa"), 2);
        // Loads the subject's two phrases into the study state and returns how many were taken.
        QCOMPARE(Get_Phraes_to_Study(NodeTag::Subject(QStringLiteral("Two.spa")), {}), 2);
        // Write_Study_File writes as many phrase blocks as PhraseCount says, so it is set to match
        // the loaded phrases.
        Study().PhraseCount = 2;
        // Removed first so the check below proves that a refused write leaves no file, rather than
        // seeing a leftover one.
        QFile::remove(Study_File_Path());
        QString error;
        // A subject title of MaxHandOffBytes characters already fills the limit, so together with
        // the other lines the hand-off would exceed it.
        QVERIFY(!Write_Study_File(QString(int(MaxHandOffBytes), QLatin1Char('x')), &error));
        // Compares only the caption text before its %1 placeholder, which is the fixed start of
        // the message.
        QVERIFY2(error.startsWith(Caption(288).section(QStringLiteral("%1"), 0, 0)), qPrintable(error));
        // The message names the limit as 1024 KiB.
        QVERIFY2(error.contains(QStringLiteral("1024 KiB")), qPrintable(error));
        QVERIFY(!QFile::exists(Study_File_Path()));
        // Leaving 2000 bytes of room for the header and the two phrase blocks lets the write
        // succeed, and the finished file stays within the limit.
        QVERIFY(Write_Study_File(QString(int(MaxHandOffBytes) - 2000, QLatin1Char('x')), &error));
        QVERIFY(QFileInfo(Study_File_Path()).size() <= MaxHandOffBytes);
        Delete_Study_Files();
    }

    // A run of ten phrases followed by a run of four must not leave sound files 5 to 10 behind for
    // the second activity to find.
    void aShorterRunRemovesTheLongerRunsFiles()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Ten.spa"), 10);
        test::Make_Subject(QStringLiteral("Four.spa"), 4);
        QCOMPARE(Study_With_Activity(QStringLiteral("Pairs"), QStringLiteral("Ten"), NodeTag::Subject(QStringLiteral("Ten.spa")), {}),
                 StudyOutcome::Started);
        QVERIFY(QFile::exists(Sound_File_Path(10)));
        QCOMPARE(Study_With_Activity(QStringLiteral("Pairs"), QStringLiteral("Four"), NodeTag::Subject(QStringLiteral("Four.spa")), {}),
                 StudyOutcome::Started);
        for (int k = 1; k <= 10; ++k)
            QCOMPARE(QFile::exists(Sound_File_Path(k)), k <= 4);
        Delete_Study_Files();
    }

    // A non-empty folder occupies the hand-off's name, so the finished hand-off cannot be put in
    // place.
    void aHandOffThatCannotBePlacedStartsNothing()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Two.spa"), 2);
        // A folder with something in it where the hand-off goes: the finished
        // file cannot take its name.
        QVERIFY(QDir().mkpath(Study_File_Path() + QStringLiteral("/inside")));
        QCOMPARE(Study_With_Activity(QStringLiteral("Pairs"), QStringLiteral("Two"), NodeTag::Subject(QStringLiteral("Two.spa")), {}),
                 StudyOutcome::StartFailed);
        // The activity is not started. One box appears, naming Write_Study_File, and the blocking
        // folder is left as it was.
        QVERIFY(fake.starts.isEmpty());
        QCOMPARE(fake.boxes.size(), 1);
        QVERIFY(fake.boxes.last().text.contains(QStringLiteral("Write_Study_File")));
        QVERIFY(QFileInfo(Study_File_Path()).isDir());
        // Nothing half-written is left beside it.
        const QStringList left =
            QDir(Temp_Folder()).entryList({QStringLiteral("~kzr") + Run_Number() + QStringLiteral(".*")}, QDir::Files);
        QCOMPARE(left, QStringList());
        Delete_Study_Files();
        // The test made this folder, so it removes it; Delete_Study_Files only deals with files.
        QDir(Study_File_Path()).removeRecursively();
    }

    // Columns: how to damage the subject, the expected outcome as an int, and the caption number
    // of the expected message. An empty message means the test checks the box title instead of its
    // text.
    void subjectsThatCannotBeStudied_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        // A subject with no phrases gives NoPhrases and caption 386. Eleven phrases, another
        // edition code, or no file at all give NotUsable.
        QTest::newRow("no phrases") << "empty" << int(StudyOutcome::NoPhrases) << "386";
        QTest::newRow("eleven phrases") << "eleven" << int(StudyOutcome::NotUsable) << "";
        QTest::newRow("other edition") << "foreign" << int(StudyOutcome::NotUsable) << "";
        QTest::newRow("missing file") << "missing" << int(StudyOutcome::NotUsable) << "";
    }
    void subjectsThatCannotBeStudied()
    {
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        const QString file = QStringLiteral("Bad.spa");
        // "missing" matches none of these branches, so Bad.spa is never created.
        if (kind == QLatin1String("empty"))
            test::Make_Subject(file, 0);
        else if (kind == QLatin1String("eleven"))
            test::Make_Subject(file, 11);
        else if (kind == QLatin1String("foreign"))
            test::Make_Subject(file, {1, 2}, QStringLiteral("kzrfre"));
        // The data column holds an int, so the enum is converted to int before comparing.
        QCOMPARE(int(Study_With_Activity(QStringLiteral("Pairs"), QStringLiteral("Bad"), NodeTag::Subject(file), {})), outcome);
        QVERIFY(fake.starts.isEmpty());
        QVERIFY(!QFile::exists(Study_File_Path()));
        // With a caption number, the last box's whole text must equal it. Otherwise the last box
        // must carry the subject report's title, Caption(103).
        if (!message.isEmpty())
            QCOMPARE(fake.boxes.last().text, Caption(message.toInt()));
        else
            QCOMPARE(fake.boxes.last().title, Caption(103));  // the subject's report
        // Eleven phrases are over the limit of ten. Caption 337 is filled with 11 and 10, it is
        // the only box, and no .wav file was written before the refusal.
        if (kind == QLatin1String("eleven")) {
            // Refused by the check, in the one message, before a sound
            // was written.
            QCOMPARE(fake.boxes.size(), 1);
            QVERIFY(fake.boxes[0].text.startsWith(Caption(337).arg(11).arg(10)));
            QCOMPARE(QDir(Temp_Folder()).entryList({QStringLiteral("*.wav")}, QDir::Files), QStringList());
        }
    }

    // When the platform reports that the program did not start, the outcome is StartFailed and a
    // single critical box names the activity.
    void programThatCannotStart()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        fake.startSucceeds = false;
        test::Make_Subject(QStringLiteral("One.spa"), 1);
        QCOMPARE(Study_With_Activity(QStringLiteral("Gone"), QStringLiteral("One"), NodeTag::Subject(QStringLiteral("One.spa")), {}),
                 StudyOutcome::StartFailed);
        QCOMPARE(fake.boxes.size(), 1);
        QVERIFY(fake.boxes[0].text.contains(QLatin1String("Gone")));
        QCOMPARE(fake.boxes[0].icon, Icon::Critical);
    }

    // A virtual subject's children carry copies of phrase texts. The run must reread each phrase
    // from its source file, and it must drop a child whose row no longer exists without any
    // message.
    void virtualSubjectReadsItsSources()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        const QList<Phrase> a = test::Make_Subject(QStringLiteral("Alpha.spa"), 3);
        const QList<Phrase> b = test::Make_Subject(QStringLiteral("Beta.spa"), 2);
        // The copies' texts are stale; a run takes the texts of the sources.
        QList<SubjectChild> children;
        for (const Phrase &p : {a[2], b[0]}) {
            // The source file is chosen by whether the phrase text mentions "Alpha".
            const QString file = p.phrase.contains(QLatin1String("Alpha")) ? QStringLiteral("Alpha.spa") : QStringLiteral("Beta.spa");
            children.append({QStringLiteral("old"), NodeTag::Phrase(file, p.number, QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old"))});
        }
        // Row 99 does not exist in Alpha.spa. Only the two real rows are studied, so the count
        // below is 2.
        children.append({QStringLiteral("gone"), NodeTag::Phrase(QStringLiteral("Alpha.spa"), 99, "x", "y", "z")});
        QVERIFY(Check_vSubject(NodeTag::Virtual_Subject(1), children));
        QCOMPARE(Get_Phraes_to_Study(NodeTag::Virtual_Subject(1), children), 2);
        // The studied texts are the sources' texts, not "old".
        QCOMPARE(Study().StudyPhrases[0].phrase, a[2].phrase);
        QCOMPARE(Study().StudyPhrases[1].translation, b[0].translation);
        // Beta's phrase is second in the run, so its sound goes to sound file 2.
        QCOMPARE(test::Read_File(Sound_File_Path(2)), b[0].sound);
        QVERIFY(fake.boxes.isEmpty());
        Delete_Study_Files();
    }

    // Missing sources are gathered into one box. Kept.spa exists but belongs to another edition,
    // so it is neither studied nor reported as missing.
    void virtualSubjectWithDeletedSources()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Kept.spa"), {1}, QStringLiteral("kzrfre"));  // another edition: passed over silently
        QList<SubjectChild> children = {
            {"t1", NodeTag::Phrase(QStringLiteral("Gone.spa"), 1, "p1", "Hello", "h")},
            {"t2", NodeTag::Phrase(QStringLiteral("Gone.spa"), 2, "p2", "Bye", "b")},
            {"t3", NodeTag::Phrase(QStringLiteral("Also_Gone.spa"), 1, "p3", "Hello", "h")},
            {"t4", NodeTag::Phrase(QStringLiteral("Kept.spa"), 1, "p4", "Kept", "k")},
        };
        // The answer Yes is queued for the box's question. It leads to the help page being opened,
        // which is checked below.
        fake.answers.enqueue(Answer::Yes);
        QVERIFY(!Check_vSubject(NodeTag::Virtual_Subject(4), children));
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].title, Caption(144));
        // Missing phrases are listed once each: "Hello" comes from two files but appears once.
        // File names are shown in upper case, in order of first appearance, between captions 133,
        // 134 and 135.
        QCOMPARE(fake.boxes[0].text, Caption(133) + QStringLiteral("\n\nHello\nBye\n\n") + Caption(134)
                                         + QStringLiteral("\n\nGONE.SPA\nALSO_GONE.SPA\n\n") + Caption(135));
        QCOMPARE(fake.openedTargets.size(), 1);
        QVERIFY(fake.openedTargets[0].endsWith(QLatin1String("/subjects.htm")));

        // The placeholder of an empty virtual subject counts nothing.
        QVERIFY(!Check_vSubject(NodeTag::Virtual_Subject(5), {{Caption(127), NodeTag::Ignore()}}));
    }

    // Runs the comparison with the longer names first and with the shorter names first, so neither
    // order can hide a name.
    void missingNamesAreComparedWhole_data()
    {
        QTest::addColumn<bool>("longerFirst");
        QTest::newRow("longer names first") << true;
        QTest::newRow("shorter names first") << false;
    }
    void missingNamesAreComparedWhole()
    {
        // "FOOD.SPA" is not already listed because "SEAFOOD.SPA" is, nor
        // "hello" because "Say hello" is.
        QFETCH(bool, longerFirst);
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        const SubjectChild seafood{"t1", NodeTag::Phrase(QStringLiteral("Seafood.spa"), 1, "p1", "Say hello", "")};
        const SubjectChild food{"t2", NodeTag::Phrase(QStringLiteral("Food.spa"), 1, "p2", "hello", "")};
        const SubjectChild again{"t3", NodeTag::Phrase(QStringLiteral("Seafood.spa"), 2, "p3", "Say hello", "")};
        // "again" repeats Seafood.spa and "Say hello", so it adds nothing to either list.
        const QList<SubjectChild> children =
            longerFirst ? QList<SubjectChild>{seafood, food, again} : QList<SubjectChild>{food, seafood, again};
        QVERIFY(!Check_vSubject(NodeTag::Virtual_Subject(3), children));
        QCOMPARE(fake.boxes.size(), 1);
        // Each list keeps the order in which names were first met.
        const QString phrases = longerFirst ? QStringLiteral("Say hello\nhello\n") : QStringLiteral("hello\nSay hello\n");
        const QString files = longerFirst ? QStringLiteral("SEAFOOD.SPA\nFOOD.SPA\n") : QStringLiteral("FOOD.SPA\nSEAFOOD.SPA\n");
        QCOMPARE(fake.boxes[0].text, Caption(133) + QStringLiteral("\n\n") + phrases + QLatin1Char('\n') + Caption(134)
                                         + QStringLiteral("\n\n") + files + QLatin1Char('\n') + Caption(135));
    }

    // Expected grid for activity buttons. Rows are 640 apart starting at y = 45, and the second
    // column is at x = 2550. Example: 18 buttons put button 17 in row 8, column 1, at (2550, 45 +
    // 8·640 = 5165), and that count is the first to need a scroll bar.
    void activityLayout_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("scrollBar");
        QTest::addColumn<QPoint>("last");
        QTest::newRow("none") << 0 << 0 << false << QPoint();
        // A single button still reports two columns, while two buttons stack in one column at y =
        // 45 and y = 685.
        QTest::newRow("one") << 1 << 2 << false << QPoint(0, 45);
        QTest::newRow("two: one column") << 2 << 1 << false << QPoint(0, 685);
        QTest::newRow("three") << 3 << 2 << false << QPoint(0, 685);
        QTest::newRow("seventeen") << 17 << 2 << false << QPoint(0, 45 + 8 * 640);
        QTest::newRow("eighteen") << 18 << 2 << true << QPoint(2550, 45 + 8 * 640);
    }
    void activityLayout()
    {
        QFETCH(int, count);
        const ActivityLayout layout = Layout_Activities(count);
        QCOMPARE(layout.buttons.size(), count);
        QTEST(layout.columns, "columns");
        QTEST(layout.scrollBar, "scrollBar");
        // Nothing more is checked for zero buttons, since last() needs a non-empty list.
        if (count == 0)
            return;
        QTEST(layout.buttons.last(), "last");
        if (count >= 2)
            QCOMPARE(layout.buttons[1], count == 2 ? QPoint(0, 685) : QPoint(2550, 45));
        // Area height is the last button's top + 630 + 500, and the scroll maximum is that less
        // 5000. For 17 or 18 buttons: 5165 + 1130 = 6295 and 1295.
        QCOMPARE(layout.areaHeight, layout.buttons.last().y() + 630 + 500);
        QCOMPARE(layout.scrollMaximum, layout.areaHeight - 5000);
        QCOMPARE(layout.moreActivitiesTop, layout.buttons.last().y() + 800);
    }

    void configurationStores()
    {
        // The configuration path replaces everything from the first dot with .cfg, and adds .cfg
        // to a name without a dot.
        QCOMPARE(Activity_Config_Path(QStringLiteral("/a/"), QStringLiteral("Word.Game")), QStringLiteral("/a/Word.cfg"));
        QCOMPARE(Activity_Config_Path(QStringLiteral("/a/"), QStringLiteral("Memory.exe")), QStringLiteral("/a/Memory.cfg"));
        QCOMPARE(Activity_Config_Path(QStringLiteral("/a/"), QStringLiteral("Pairs")), QStringLiteral("/a/Pairs.cfg"));
        test::ProgramFolder folder;
        const QString good = folder.file(QStringLiteral("Good.cfg"));
        test::Make_Activity_Store(good);
        const ActivityPictures pictures = Load_Activity_Images(good, QStringLiteral("bSpanish"));
        // A good store gives non-empty normal and highlighted pictures that differ.
        QVERIFY(!pictures.normal.isEmpty() && pictures.normal != pictures.highlighted);
        const QString oneRow = folder.file(QStringLiteral("One.cfg"));
        test::Make_Activity_Store(oneRow, 1);
        // A store with a single row, a missing store, and an unknown language key each throw
        // std::exception.
        QVERIFY_THROWS_EXCEPTION(std::exception, Load_Activity_Images(oneRow, QStringLiteral("bEnglish")));
        QVERIFY_THROWS_EXCEPTION(std::exception, Load_Activity_Images(folder.file(QStringLiteral("None.cfg")), QStringLiteral("bEnglish")));
        QVERIFY_THROWS_EXCEPTION(std::exception, Load_Activity_Images(good, QStringLiteral("bKlingon")));
    }

    // Only Gaps.spa has rows inside the range drawn from. The test expects every one of the ten
    // drawn phrases to be its row 1 or 2, and no box.
    void randomPhrasesFromValidSubjects()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Gaps.spa"), {1, 2, 7});    // 7 lies outside 1..3
        test::Make_Subject(QStringLiteral("Empty.spa"), 0);           // cannot give a phrase
        test::Make_Subject(QStringLiteral("Only_High.spa"), {5, 6});  // nothing in 1..2
        const QStringList files = List_Files(G().InstalledSubjectsDir, QStringLiteral("*.spa"));
        const RandomPhrases drawn = Get_Random_Phrases(files);
        QVERIFY(!drawn.everyFileInvalid);
        QCOMPARE(drawn.phrases.size(), 10);
        for (const NodeTag &tag : drawn.phrases) {
            QCOMPARE(tag.fileName(), QStringLiteral("Gaps.spa"));
            QVERIFY(tag.number() == 1 || tag.number() == 2);
            QVERIFY(tag.Tag_Item(3).startsWith(QLatin1String("Phrase ")));
        }
        QVERIFY(fake.boxes.isEmpty());
    }

    // When every subject is of another edition or empty, the draw reports everyFileInvalid,
    // returns no phrases and shows caption 140 once.
    void randomPhrasesWhenEverySubjectFails()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        for (int i = 0; i < 3; ++i)
            test::Make_Subject(QStringLiteral("Foreign%1.spa").arg(i), {1}, QStringLiteral("kzrfre"));
        test::Make_Subject(QStringLiteral("Empty.spa"), 0);
        const RandomPhrases drawn = Get_Random_Phrases(List_Files(G().InstalledSubjectsDir, QStringLiteral("*.spa")));
        QVERIFY(drawn.everyFileInvalid);
        QVERIFY(drawn.phrases.isEmpty());
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].text, Caption(140));
    }

    // Twelve unusable subjects are drawn before the valid one. The notice must first appear on the
    // eleventh miss.
    void eleventhMissShowsTheNotice()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        for (int i = 0; i < 12; ++i)
            test::Make_Subject(QStringLiteral("A%1.spa").arg(i, 2, 10, QLatin1Char('0')), {1}, QStringLiteral("kzrfre"));
        test::Make_Subject(QStringLiteral("Z_Valid.spa"), 2);
        const QStringList files = List_Files(G().InstalledSubjectsDir, QStringLiteral("*.spa"));
        QCOMPARE(files.size(), 13);
        // Draw the twelve foreign subjects first, in order.
        for (int i = 0; i < 12; ++i)
            fake.randomValues.enqueue((i + 0.5) / 13.0);
        const RandomPhrases drawn = Get_Random_Phrases(files);
        // Ten phrases still come back once the draw reaches Z_Valid.spa.
        QCOMPARE(drawn.phrases.size(), 10);
        QCOMPARE(fake.notices.size(), 1);
        QCOMPARE(fake.notices[0].title, Caption(119));
        QCOMPARE(fake.notices[0].heightTwips, 2000);
        // One notice of 2000 twips titled Caption(119) and a single wait of 1. A10 and A11, the
        // eleventh and twelfth misses, are named, but A09 is not. The notice is hidden at the end.
        QCOMPARE(fake.waits, QList<int>{1});
        QVERIFY(fake.noticeTexts.contains(Caption(148) + QStringLiteral("\n\nA10.spa")));
        QVERIFY(fake.noticeTexts.contains(Caption(148) + QStringLiteral("\n\nA11.spa")));
        QVERIFY(!fake.noticeTexts.contains(Caption(148) + QStringLiteral("\n\nA09.spa")));
        QVERIFY(!fake.noticeVisible);
    }

    // Hearing a phrase writes its sound to one fixed file and plays it. A 1500-twip notice shows
    // the phrase text during playback and is hidden afterwards.
    void listening()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        const QList<Phrase> phrases = test::Make_Subject(QStringLiteral("Hear.spa"), 2);
        Listen_to_Phrase(NodeTag::Phrase(QStringLiteral("Hear.spa"), phrases[1]));
        QCOMPARE(fake.soundFiles, QStringList{Selected_Phrase_Sound_Path()});
        QCOMPARE(fake.soundFileBytes[0], phrases[1].sound);
        QCOMPARE(fake.notices[0].text, phrases[1].phrase);
        QCOMPARE(fake.notices[0].heightTwips, 1500);
        QVERIFY(!fake.noticeVisible);

        // A short phrase after a long one: the file holds only the new sound.
        Listen_to_Phrase(NodeTag::Phrase(QStringLiteral("Hear.spa"), phrases[0]));
        // The fixed file is rewritten whole, so no tail of the longer sound remains after the
        // shorter one.
        QCOMPARE(test::Read_File(Selected_Phrase_Sound_Path()), phrases[0].sound);

        // Closing the notice during the pause: nothing is played.
        fake.closeNoticeOnWait = true;
        Listen_to_Phrase(NodeTag::Phrase(QStringLiteral("Hear.spa"), phrases[0]));
        QCOMPARE(fake.soundFiles.size(), 2);
        fake.closeNoticeOnWait = false;

        // The source is gone: nothing at all.
        Listen_to_Phrase(NodeTag::Phrase(QStringLiteral("Gone.spa"), 1, "a", "b", "c"));
        QCOMPARE(fake.soundFiles.size(), 2);
        QVERIFY(fake.boxes.isEmpty());

        // A missing row, or a sound that is no wave: the error box.
        Listen_to_Phrase(NodeTag::Phrase(QStringLiteral("Hear.spa"), 9, "a", "b", "c"));
        QList<Phrase> broken = phrases;
        broken[0].sound = QByteArray("not a wave at all");
        Write_Subject_File(G().InstalledSubjectsDir + QStringLiteral("Hear.spa"), G().ProgramCode, broken);
        Listen_to_Phrase(NodeTag::Phrase(QStringLiteral("Hear.spa"), broken[0]));
        QCOMPARE(fake.boxes.size(), 2);
        for (const test::RecordedBox &box : fake.boxes)
            QVERIFY(box.text.contains(QLatin1String("Listen_to_Phrase: ")));
        // The sound's fault in the students' words.
        QVERIFY(fake.boxes[1].text.endsWith(Caption(182) + QLatin1Char(' ') + Caption(388)));
        QCOMPARE(fake.soundFiles.size(), 2);
    }

    // Wave layouts that recorders write. Extensible headers, streamed size fields of 0xFFFFFFFF or
    // 0, both together, and a file cut 10 bytes short must all play as stored.
    void listeningToRecordedWaveShapes_data()
    {
        QTest::addColumn<QByteArray>("sound");
        const QByteArray plain = test::Tiny_Wave(4);
        QTest::newRow("extensible header") << test::As_Extensible(plain);
        QTest::newRow("streamed, sizes 0xFFFFFFFF") << test::As_Streamed(plain);
        QTest::newRow("streamed, sizes 0") << test::As_Streamed(plain, 0);
        QTest::newRow("extensible and streamed") << test::As_Streamed(test::As_Extensible(plain));
        QTest::newRow("cut short") << plain.left(plain.size() - 10);
    }
    void listeningToRecordedWaveShapes()
    {
        // What a common recorder or converter writes plays as it is.
        QFETCH(QByteArray, sound);
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        QList<Phrase> phrases = test::Make_Subject(QStringLiteral("Hear.spa"), 1);
        phrases[0].sound = sound;
        Write_Subject_File(G().InstalledSubjectsDir + QStringLiteral("Hear.spa"), G().ProgramCode, phrases);
        Listen_to_Phrase(NodeTag::Phrase(QStringLiteral("Hear.spa"), phrases[0]));
        // On failure, the first box's text is printed to show why.
        QVERIFY2(fake.boxes.isEmpty(), qPrintable(fake.boxes.value(0).text));
        QCOMPARE(fake.soundFiles, QStringList{Selected_Phrase_Sound_Path()});
        QCOMPARE(fake.soundFileBytes[0], sound);  // unchanged
    }

    // Saving an edit trims each box. A box that is blank or empty keeps the stored value, so here
    // only the translation changes.
    void editingAPhrase()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        const QList<Phrase> phrases = test::Make_Subject(QStringLiteral("Edit.spa"), 2);
        const QString path = G().InstalledSubjectsDir + QStringLiteral("Edit.spa");
        // The phrase box holds only spaces, the translation has surrounding spaces, and the second
        // translation is a null string.
        const PhraseEdit edit = Save_Phrase_Edit(NodeTag::Phrase(QStringLiteral("Edit.spa"), phrases[1]),
                                                 QStringLiteral("  "), QStringLiteral("  New 'translation'  "), QString());
        QVERIFY(edit.saved);
        const std::optional<Phrase> stored = Read_Phrase(path, 2);
        QCOMPARE(stored->phrase, phrases[1].phrase);            // blank box: kept
        QCOMPARE(stored->translation, QStringLiteral("New 'translation'"));  // trimmed
        QCOMPARE(stored->translation2, phrases[1].translation2);
        QCOMPARE(stored->sound, phrases[1].sound);
        QCOMPARE(edit.translation, QStringLiteral("New 'translation'"));
        // The returned tag shows the stored phrase, not the blank entry.
        QCOMPARE(edit.tag.Tag_Item(2), phrases[1].phrase);  // the node shows what was stored
        // The other row of the same file is left as it was.
        QCOMPARE(Read_Phrase(path, 1)->translation, phrases[0].translation);

        // A row or file that vanished: a message, nothing written.
        const QByteArray before = test::Read_File(path);
        QVERIFY(!Save_Phrase_Edit(NodeTag::Phrase(QStringLiteral("Edit.spa"), 7, "a", "b", "c"), "x", "y", "z").saved);
        QVERIFY(!Save_Phrase_Edit(NodeTag::Phrase(QStringLiteral("Nope.spa"), 1, "a", "b", "c"), "x", "y", "z").saved);
        // Each failed edit, whether the row or the file vanished, shows one box.
        QCOMPARE(fake.boxes.size(), 2);
        QCOMPARE(test::Read_File(path), before);
    }

    // Starts a real helper program in place of the fake start. The helper copies its arguments,
    // the hand-off and the sounds into FAKE_ACTIVITY_OUT, and the test compares those copies with
    // what the run wrote.
    void realProgramReceivesTheRun()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        const Platform headless = Headless_Platform();
        // Only the process part of the platform is swapped. Boxes and notices still go to the
        // fake.
        platform().process = headless.process;  // a real program start
        QVERIFY(QFile::copy(QStringLiteral(FAKE_ACTIVITY), G().ActivitiesDir + QStringLiteral("Fake.Game")));
        const QList<Phrase> phrases = test::Make_Subject(QStringLiteral("Run.spa"), 3);
        QTemporaryDir out;
        qputenv("FAKE_ACTIVITY_OUT", out.path().toLocal8Bit());
        QCOMPARE(Study_With_Activity(QStringLiteral("Fake.Game"), QStringLiteral("Run"), NodeTag::Subject(QStringLiteral("Run.spa")), {}),
                 StudyOutcome::Started);
        QElapsedTimer timer;
        timer.start();
        // The helper runs on its own, so the test polls every 50 ms for up to 20 seconds until its
        // copy of the hand-off appears.
        while (!QFile::exists(out.filePath(QStringLiteral("handoff.txt"))) && timer.elapsed() < 20000)
            QTest::qWait(50);
        QCOMPARE(test::Read_File(out.filePath(QStringLiteral("arguments.txt"))), Study_File_Name().toUtf8());
        // The helper read the same hand-off that is still in the temporary folder, byte for byte.
        QCOMPARE(test::Read_File(out.filePath(QStringLiteral("handoff.txt"))), test::Read_File(Study_File_Path()));
        for (int k = 1; k <= 3; ++k)
            QCOMPARE(test::Read_File(out.filePath(QStringLiteral("sound%1.wav").arg(k))), phrases[k - 1].sound);
        Delete_Study_Files();
    }
};

// Builds main with a QCoreApplication, without a GUI, and runs the test object's slots. The
// included moc file supplies the meta-object code for the Q_OBJECT class defined in this source
// file.
QTEST_GUILESS_MAIN(tst_Study)
#include "tst_study.moc"
