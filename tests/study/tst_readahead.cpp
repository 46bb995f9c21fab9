// The reads of a study run made ahead of its click by the worker thread:
// what a run hands off with them, and when a file is read again instead.

#include "Captions.h"
#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "ReadAhead.h"
#include "StudyFixtures.h"
#include "StudyRun.h"
#include "SubjectFolders.h"
#include "TestFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstdio>

#include <algorithm>

using namespace lumi;

namespace {

// What a run handed to the activity: the slots' texts and sounds, and the
// hand-off file.
struct HandOff {
    // Run overwrites this on every call; texts and sounds stay empty unless the outcome is
    // Started.
    StudyOutcome outcome = StudyOutcome::NoPhrases;
    QStringList texts;
    QList<QByteArray> sounds;
    QByteArray file;
    // The defaulted comparison covers all four members, so a single QCOMPARE can set a run that
    // used reads against one that read the files itself.
    bool operator==(const HandOff &other) const = default;
};

// Runs a study with Pairs and gathers each slot's four texts and its sound file's bytes, in slot
// order, then the hand-off file. It then deletes the study files and resets the global study
// state, so the next Run begins as after init(). A null reads makes the run read the files itself.
HandOff Run(const NodeTag &subject, const QList<SubjectChild> &children, const StudyReads *reads)
{
    HandOff handOff;
    handOff.outcome = Study_With_Activity(QStringLiteral("Pairs"), QStringLiteral("Studied"), subject, children, reads);
    // Slots are numbered from 1 but stored from index 0, and the loop stops at once unless the run
    // started.
    for (int k = 1; k <= Study().PhraseCount && handOff.outcome == StudyOutcome::Started; ++k) {
        const StudySlot &slot = Study().StudyPhrases[k - 1];
        handOff.texts << slot.file << slot.phrase << slot.translation << slot.translation2;
        handOff.sounds << test::Read_File(slot.soundFile);
    }
    // Read whatever the outcome, so what the hand-off file holds is also compared between runs.
    handOff.file = test::Read_File(Study_File_Path());
    Delete_Study_Files();
    Study() = StudyState();
    return handOff;
}

// Builds a virtual subject's children in the given order: each shows the phrase's translation and
// is tagged with its source file and phrase. A file may appear more than once.
QList<SubjectChild> Copies(const QList<QPair<QString, Phrase>> &sources)
{
    QList<SubjectChild> children;
    for (const auto &[file, phrase] : sources)
        children.append({phrase.translation, NodeTag::Phrase(file, phrase)});
    return children;
}

// Sorts a copy, so the files a read ahead reports compare equal whatever order the worker took
// them in.
QStringList Sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Three installed subjects written an hour ago.
struct Catalogue {
    test::ProgramFolder folder;
    QList<Phrase> alpha, beta, gamma;
    // Writes Alpha with 10 phrases, Beta with 3 and Gamma with 4, numbered from 1. It then dates
    // all three an hour back, so a read ahead takes them rather than leaving them to the click.
    Catalogue()
    {
        // Must come first: Make_Subject writes under G().InstalledSubjectsDir.
        folder.setPaths();
        alpha = test::Make_Subject(QStringLiteral("Alpha.spa"), 10);
        beta = test::Make_Subject(QStringLiteral("Beta.spa"), 3);
        gamma = test::Make_Subject(QStringLiteral("Gamma.spa"), 4);
        for (const char *name : {"Alpha.spa", "Beta.spa", "Gamma.spa"})
            test::Age_File(path(QLatin1String(name)));
    }
    QString path(const QString &file) const { return G().InstalledSubjectsDir + file; }
    // A virtual subject of copies from the three files.
    QList<SubjectChild> mixed() const
    {
        // List indices are one less than phrase numbers, so these are Alpha 2, Beta 1, Gamma 4 and
        // Alpha 5. That makes four phrases from three files, the case planOfEachKindOfNode checks.
        return Copies({{QStringLiteral("Alpha.spa"), alpha[1]},
                       {QStringLiteral("Beta.spa"), beta[0]},
                       {QStringLiteral("Gamma.spa"), gamma[3]},
                       {QStringLiteral("Alpha.spa"), alpha[4]}});
    }
};

}  // namespace

class tst_ReadAhead : public QObject {
    Q_OBJECT

private slots:
    // Each test function starts from an empty study state, whatever the previous one left.
    void init() { Study() = StudyState(); }

    void handOffMatchesAFreshRead_data()
    {
        QTest::addColumn<bool>("isVirtual");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("subject") << false << QStringList{QStringLiteral("Alpha.spa")};
        QTest::newRow("virtual subject from three files")
            << true << QStringList{QStringLiteral("Alpha.spa"), QStringLiteral("Beta.spa"), QStringLiteral("Gamma.spa")};
    }
    // Takes a hand-off without reads, then one with a read ahead's reads, and requires them to be
    // equal.
    void handOffMatchesAFreshRead()
    {
        QFETCH(bool, isVirtual);
        QFETCH(QStringList, files);
        Catalogue catalogue;
        test::FakePlatform fake;
        const NodeTag subject = isVirtual ? NodeTag::Virtual_Subject(1) : NodeTag::Subject(QStringLiteral("Alpha.spa"));
        const QList<SubjectChild> children = isVirtual ? catalogue.mixed() : QList<SubjectChild>();
        // At index 1 the fresh run holds Alpha phrase 2 for the subject, and Beta phrase 1 for the
        // virtual subject, the second copy in mixed().
        const HandOff fresh = Run(subject, children, nullptr);
        QCOMPARE(fresh.outcome, StudyOutcome::Started);
        QCOMPARE(fresh.sounds.size(), isVirtual ? 4 : 10);
        QCOMPARE(fresh.sounds[1], isVirtual ? catalogue.beta[0].sound : catalogue.alpha[1].sound);

        ReadAhead ahead;
        const StudyPlan plan = Study_Plan(subject, children);
        ahead.Start(plan);
        // Reads is asked for the same plan that was started; the reads come back shared and are
        // kept alive here for the second run.
        const std::shared_ptr<const StudyReads> reads = ahead.Reads(plan);
        QVERIFY(reads);
        QCOMPARE(Sorted(reads->Files()), files);
        QCOMPARE(Run(subject, children, reads.get()), fresh);
        QVERIFY(fake.boxes.isEmpty());
        // One start of the activity for each of the two runs, and no message box in either.
        QCOMPARE(fake.starts.size(), 2);
    }

    void aChangedFileIsReadAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("phrase texts edited") << "edit";
        QTest::newRow("replaced by another file of the same size") << "replace";
        QTest::newRow("rewritten in place, same size") << "rewrite";
        QTest::newRow("removed") << "remove";
    }
    // The reads are taken before Alpha changes. After the change, the run given those stale reads
    // must differ from the earlier run and equal a run that reads the file afresh.
    void aChangedFileIsReadAgain()
    {
        QFETCH(QString, change);
        Catalogue catalogue;
        test::FakePlatform fake;
        const QString path = catalogue.path(QStringLiteral("Alpha.spa"));
        const NodeTag subject = NodeTag::Subject(QStringLiteral("Alpha.spa"));
        ReadAhead ahead;
        const StudyPlan plan = Study_Plan(subject, {});
        ahead.Start(plan);
        const std::shared_ptr<const StudyReads> reads = ahead.Reads(plan);
        QVERIFY(reads);
        QCOMPARE(reads->Files(), QStringList{QStringLiteral("Alpha.spa")});
        const HandOff before = Run(subject, {}, reads.get());

        // The other file: the same texts, other sounds of the same length.
        QList<Phrase> other = catalogue.alpha;
        for (Phrase &phrase : other)
            phrase.sound = test::Tiny_Wave(int(phrase.number) + 50);
        // Tiny_Wave always writes 64 samples, so each sound, and with it the whole file, keeps
        // Alpha's size; the size checks below confirm it for replace and rewrite.
        const QString otherPath = catalogue.folder.path() + QStringLiteral("Other.spa");
        Write_Subject_File(otherPath, G().ProgramCode, other);
        const qint64 size = QFileInfo(path).size();
        if (change == QLatin1String("edit")) {
            QVERIFY(Write_Phrase_Texts(path, 2, QStringLiteral("Nueva"), QStringLiteral("New"), QString()));
        } else if (change == QLatin1String("replace")) {
            QCOMPARE(QFileInfo(otherPath).size(), size);
            // rename puts another file at Alpha's path with the same size, so size alone cannot
            // reveal the change.
            QCOMPARE(std::rename(QFile::encodeName(otherPath).constData(), QFile::encodeName(path).constData()), 0);
        } else if (change == QLatin1String("rewrite")) {
            QCOMPARE(QFileInfo(otherPath).size(), size);
            QFile file(path);
            // ReadWrite opens without truncating, so the bytes change while the same file and its
            // size remain.
            QVERIFY(file.open(QIODevice::ReadWrite));  // the same file, not truncated
            QCOMPARE(file.write(test::Read_File(otherPath)), size);
            file.close();
            QCOMPARE(QFileInfo(path).size(), size);
        } else {
            QVERIFY(QFile::remove(path));
        }

        const HandOff after = Run(subject, {}, reads.get());
        if (change == QLatin1String("remove")) {
            // A removed file ends the run as NotUsable, with a box titled Caption(103), and leaves
            // no texts to compare.
            QCOMPARE(after.outcome, StudyOutcome::NotUsable);
            QCOMPARE(fake.boxes.last().title, Caption(103));
            return;
        }
        QVERIFY(after != before);
        const HandOff fresh = Run(subject, {}, nullptr);
        QCOMPARE(after, fresh);
        // Each slot adds four texts (file, phrase, translation, second translation). Index 5 is
        // therefore the phrase text of slot 2, which is phrase 2, the one edited to Nueva.
        if (change != QLatin1String("edit"))
            QCOMPARE(after.sounds[0], other[0].sound);
        else
            QCOMPARE(after.texts[5], QStringLiteral("Nueva"));
    }

    // Four files the read ahead must skip: one not yet aged, one written for another code, 4096
    // bytes that are no store, and one whose name starts with a dot.
    void filesLeftToTheClick_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("outcome");
        QTest::newRow("written moments ago") << "new" << int(StudyOutcome::Started);
        QTest::newRow("another edition") << "foreign" << int(StudyOutcome::NotUsable);
        QTest::newRow("not a store") << "garbage" << int(StudyOutcome::NotUsable);
        QTest::newRow("hidden name") << "hidden" << int(StudyOutcome::Started);
    }
    void filesLeftToTheClick()
    {
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        const QString file = kind == QLatin1String("hidden") ? QStringLiteral(".Odd.spa") : QStringLiteral("Odd.spa");
        const QString path = G().InstalledSubjectsDir + file;
        if (kind == QLatin1String("new")) {
            test::Make_Subject(file, 2);
        } else if (kind == QLatin1String("hidden")) {
            test::Make_Subject(file, 2);
            test::Age_File(path);
        } else if (kind == QLatin1String("foreign")) {
            test::Make_Subject(file, {1, 2}, QStringLiteral("kzrfre"));
            test::Age_File(path);
        } else {
            QVERIFY(test::Write_File(path, QByteArray(4096, 'x')));
            test::Age_File(path);
        }
        ReadAhead ahead;
        const StudyPlan plan = Study_Plan(NodeTag::Subject(file), {});
        ahead.Start(plan);
        const std::shared_ptr<const StudyReads> reads = ahead.Reads(plan);
        QVERIFY(reads);
        // None of the four kinds is read ahead; each is left to the click.
        QVERIFY(reads->Files().isEmpty());
        // The click meets the file as it would without a read ahead.
        const HandOff fresh = Run(NodeTag::Subject(file), {}, nullptr);
        const qsizetype boxes = fake.boxes.size();
        const HandOff withReads = Run(NodeTag::Subject(file), {}, reads.get());
        QCOMPARE(int(withReads.outcome), outcome);
        QCOMPARE(withReads, fresh);
        // The run given reads shows as many boxes as the fresh run did, whatever that number is,
        // zero included, so the total doubles.
        QCOMPARE(fake.boxes.size(), 2 * boxes);
    }

    // Random_Phrases_Holder with the mixed children still reads the same three files.
    void aClickDuringTheReadWaitsForIt()
    {
        Catalogue catalogue;
        test::FakePlatform fake;
        const NodeTag subject = NodeTag::Random_Phrases_Holder();
        const QList<SubjectChild> children = catalogue.mixed();
        const HandOff fresh = Run(subject, children, nullptr);
        ReadAhead ahead;
        const StudyPlan plan = Study_Plan(subject, children);
        for (int round = 0; round < 20; ++round) {
            // Forget drops the earlier round's reads, so each Reads call below meets a read that
            // has only just started.
            ahead.Forget();
            ahead.Start(plan);
            // Straight after the start: the worker is still reading.
            const std::shared_ptr<const StudyReads> reads = ahead.Reads(plan);
            QVERIFY(reads);
            QCOMPARE(reads->Files().size(), 3);
            QCOMPARE(Run(subject, children, reads.get()), fresh);
        }
    }

    // Cycles the three plans while checking that Reads answers only for the plan last started.
    void changingTheSelectionQuickly()
    {
        Catalogue catalogue;
        test::FakePlatform fake;
        const QList<NodeTag> subjects = {NodeTag::Subject(QStringLiteral("Alpha.spa")),
                                         NodeTag::Subject(QStringLiteral("Beta.spa")), NodeTag::Virtual_Subject(4)};
        const QList<QList<SubjectChild>> children = {{}, {}, catalogue.mixed()};
        QList<StudyPlan> plans;
        QList<HandOff> fresh;
        for (int i = 0; i < 3; ++i) {
            plans << Study_Plan(subjects[i], children[i]);
            fresh << Run(subjects[i], children[i], nullptr);
        }
        ReadAhead ahead;
        for (int round = 0; round < 60; ++round) {
            // 7 mod 3 is 1, so rounds 0, 1, 2, 3 choose plans 0, 1, 2, 0, the same as round mod 3.
            const int chosen = (round * 7) % 3;
            ahead.Start(plans[chosen]);
            for (int other = 0; other < 3; ++other) {
                // Plans are compared by value, so plans that are equal would both be answered.
                if (plans[other] != plans[chosen])
                    QVERIFY(!ahead.Reads(plans[other]));
            }
            // Only rounds 4, 9, 14 and so on wait for their reads and use them.
            if (round % 5 != 4)
                continue;  // most selections are left before their read ends
            const std::shared_ptr<const StudyReads> reads = ahead.Reads(plans[chosen]);
            QVERIFY(reads);
            QCOMPARE(Run(subjects[chosen], children[chosen], reads.get()), fresh[chosen]);
            // Only the selected subject's reads are kept: once another is
            // selected, this test holds the last reference.
            ahead.Start(plans[(chosen + 1) % 3]);
            // Starting another plan has dropped the read ahead's reference to the reads, so this
            // test holds the only one.
            QCOMPARE(reads.use_count(), 1);
        }
        // After Forget, no plan has reads, the last one started included.
        ahead.Forget();
        for (const StudyPlan &plan : plans)
            QVERIFY(!ahead.Reads(plan));
    }

    void planOfEachKindOfNode()
    {
        Catalogue catalogue;
        // A folder node and an Ignore node plan no files.
        QCOMPARE(Study_Plan(NodeTag::Folder(QStringLiteral("INSTALLED_SUBJECTS")), {}).files.size(), 0);
        QCOMPARE(Study_Plan(NodeTag::Ignore(), {}).files.size(), 0);
        const StudyPlan subject = Study_Plan(NodeTag::Subject(QStringLiteral("Beta.spa")), {});
        // A subject plans its one file with true and no phrase numbers, and carries the subject
        // folders and the program code.
        QCOMPARE(subject.files, (QList<StudyPlanFile>{{QStringLiteral("Beta.spa"), true, {}}}));
        QCOMPARE(subject.folders, Subject_Folders());
        QCOMPARE(subject.programCode, G().ProgramCode);
        QList<SubjectChild> children = catalogue.mixed();
        children.append({Caption(127), NodeTag::Ignore()});
        // A virtual subject lists each source file once, with false and the numbers of its copies:
        // Alpha 2 and 5. The Ignore child adds nothing.
        QCOMPARE(Study_Plan(NodeTag::Virtual_Subject(2), children).files,
                 (QList<StudyPlanFile>{{QStringLiteral("Alpha.spa"), false, {2, 5}},
                                       {QStringLiteral("Beta.spa"), false, {1}},
                                       {QStringLiteral("Gamma.spa"), false, {4}}}));
    }
};

QTEST_GUILESS_MAIN(tst_ReadAhead)
#include "tst_readahead.moc"
