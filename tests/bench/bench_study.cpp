// Figures of the subject tree, the random phrase draw, a subject click, the
// start of a study run and listening: bench_study [RUNS] [--shipped-only].
// Prints medians.
//
// The reads are timed on the shipped subjects (real spoken sounds, several
// hundred kilobytes a file), each beside the floor of the bytes it must move.
// The tree build is timed on a generated catalogue of 1,000 subjects, whose
// sounds stay tiny because building the tree never opens them.

#include "Browse.h"
#include "Captions.h"
#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "Startup.h"
#include "SubjectCheck.h"
#include "StudyRun.h"
#include "SubjectFile.h"
#include "SubjectTree.h"
#include "TestFolders.h"
#include "VirtualFile.h"
#include "../study/StudyFixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace lumi;

namespace {

double Median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double Time_Ms(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

double Median_Ms(int runs, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i)
        times << Time_Ms(work);
    return Median(times);
}

void Row(const char *what, double ms, const char *note = "")
{
    std::printf("  %-56s %9.3f ms  %s\n", what, ms, note);
}

void Ratio(const char *what, double ratio, double target)
{
    std::printf("  %-56s %9.2fx     target <= %.0fx: %s\n", what, ratio, target, ratio <= target ? "met" : "MISSED");
}

QString Load_Average()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The shipped subjects: the random draw, a click on each subject in the tree,
// an activity click on a subject of ten phrases and on a virtual subject of
// ten phrases from ten files, and hearing one phrase.
void Shipped_Catalogue(int runs)
{
    test::ProgramFolder folder;
    folder.setPaths();
    folder.copySampleSubjects();
    test::FakePlatform fake;
    const QString dir = G().InstalledSubjectsDir;
    const QStringList installed = List_Files(dir, QStringLiteral("*.") + G().LanguageCode);
    if (installed.isEmpty()) {
        std::printf("No shipped subjects in %s: build the target lumivera_subjects first.\n", qPrintable(dir));
        std::exit(1);
    }
    qint64 bytes = 0, soundBytes = 0;
    int phrases = 0;
    QString tenPhrases;
    QList<SubjectChild> mixed;
    for (const QString &file : installed) {
        bytes += QFileInfo(dir + file).size();
        const QList<Phrase> read = Read_Phrases(dir + file, WithSound::Yes);
        phrases += int(read.size());
        for (const Phrase &phrase : read)
            soundBytes += phrase.sound.size();
        if (tenPhrases.isEmpty() && read.size() == 10)
            tenPhrases = file;
        if (mixed.size() < 10 && !read.isEmpty())
            mixed.append({read[0].translation, NodeTag::Phrase(file, read[0])});
    }
    std::printf("Shipped catalogue: %lld subjects, %d phrases, %.0f KB a file, %.0f KB a sound\n",
                qint64(installed.size()), phrases, bytes / 1024.0 / installed.size(), soundBytes / 1024.0 / phrases);

    const double drawMs = Median_Ms(runs, [&] {
        if (Get_Random_Phrases(installed).phrases.size() != 10)
            std::abort();
    });
    Row("random draw of ten phrases (Get_Random_Phrases)", drawMs, drawMs < 20 ? "target < 20 ms: met" : "target < 20 ms: MISSED");

    // A click on each subject in the tree lists its phrases under it.
    QWidget window;
    auto *widget = new ui::SubjectTreeWidget(&window);
    ui::SubjectTree tree(widget, &window);
    tree.Create_Folders();
    tree.Get_Subjects();
    QTreeWidgetItem *subjects = tree.Node(1);
    QList<double> clicks;
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < subjects->childCount(); ++i) {
            QTreeWidgetItem *node = subjects->child(i);
            qDeleteAll(node->takeChildren());
            tree.Select(node);
            clicks << Time_Ms([&] { tree.Node_Click(node); });
            if (node->childCount() == 0)
                std::abort();
        }
    }
    const double clickMs = Median(clicks);
    Row("subject click in the tree (lists its phrases)", clickMs, clickMs < 1 ? "target < 1 ms: met" : "target < 1 ms: MISSED");
    Row("  its floor: read one subject file whole (one read)", Median_Ms(runs * int(installed.size()), [&] {
            static int next = 0;
            QFile file(dir + installed[next++ % installed.size()]);
            file.open(QIODevice::ReadOnly);
            if (file.readAll().isEmpty())
                std::abort();
        }));
    Row("  piece: Check_Subject", Median_Ms(runs, [&] { Check_Subject(installed[0]); }));
    Row("  piece: Phrase_Count", Median_Ms(runs, [&] { Phrase_Count(dir + installed[0]); }));
    Row("  piece: Read_Phrases, texts", Median_Ms(runs, [&] { Read_Phrases(dir + installed[0]); }));

    // An activity click, up to the program start, on the subject and on the
    // virtual subject, beside the floor of writing the same files.
    const auto run = [&](const QString &text, const NodeTag &subject, const QList<SubjectChild> &children) {
        return Median_Ms(runs, [&] {
            if (Study_With_Activity(QStringLiteral("Flashcards"), text, subject, children) != StudyOutcome::Started)
                std::abort();
        });
    };
    const auto writeFloor = [&] {
        QList<QByteArray> sounds;
        for (int k = 1; k <= Study().PhraseCount; ++k)
            sounds << test::Read_File(Study().StudyPhrases[k - 1].soundFile);
        const QByteArray handOff = test::Read_File(Study_File_Path());
        // As the run does, the old files go first: rewriting a file in place
        // makes the file system flush it on close.
        return Median_Ms(runs, [&] {
            Delete_Study_Files();
            for (int k = 1; k <= sounds.size(); ++k) {
                QFile file(Sound_File_Path(k));
                file.open(QIODevice::WriteOnly | QIODevice::Truncate);
                file.write(sounds[k - 1]);
            }
            QFile file(Study_File_Path());
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(handOff);
        });
    };
    if (!tenPhrases.isEmpty()) {
        const double runMs = run(Proper_Title(tenPhrases), NodeTag::Subject(tenPhrases), {});
        const double floorMs = writeFloor();
        Row("activity click to program start (a subject of 10)", runMs);
        Row("  its floor: write the same ten sounds and hand-off", floorMs);
        Ratio("  ratio run / floor", runMs / floorMs, 2);
        Row("  piece: Read_Phrases with sounds", Median_Ms(runs, [&] { Read_Phrases(dir + tenPhrases, WithSound::Yes); }));
    }
    const double virtualMs = run(QStringLiteral("Mixed"), NodeTag::Random_Phrases_Holder(), mixed);
    const double virtualFloorMs = writeFloor();
    std::printf("  %-56s %9.3f ms  (%lld phrases of as many files)\n", "activity click to program start (virtual subject)",
                virtualMs, qint64(mixed.size()));
    Row("  its floor: write the same sounds and hand-off", virtualFloorMs);
    Ratio("  ratio run / floor", virtualMs / virtualFloorMs, 2);
    Delete_Study_Files();

    const NodeTag heard = mixed[0].tag;
    Row("hear a phrase, up to playing its file", Median_Ms(runs, [&] { Listen_to_Phrase(heard); }));
    if (fake.soundFiles.isEmpty())
        std::abort();
}

// A wide catalogue: the whole subject tree.
void Generated_Catalogue(int runs)
{
    test::ProgramFolder folder;
    folder.setPaths();
    test::FakePlatform fake;
    QElapsedTimer building;
    building.start();
    // 1,000 installed subjects of 10 phrases (small sounds: the tree never reads them).
    QStringList installed;
    for (int s = 0; s < 1000; ++s) {
        const QString name = QStringLiteral("Subject_%1.spa").arg(s, 4, 10, QLatin1Char('0'));
        test::Make_Subject(name, 10);
        installed << name;
    }
    // 100 virtual folders of 10 subjects with 5 phrases each.
    for (int f = 0; f < 100; ++f) {
        const QString path = G().VirtualSubjectsDir + QStringLiteral("Folder %1.vspa").arg(f, 3, 10, QLatin1Char('0'));
        Create_Virtual_File(path);
        for (int s = 0; s < 10; ++s) {
            const qint64 parent = Add_Virtual_Subject(path, QStringLiteral("Mix %1-%2").arg(f).arg(s));
            for (int p = 1; p <= 5; ++p) {
                Phrase phrase;
                phrase.number = p;
                phrase.phrase = QStringLiteral("Frase %1").arg(p);
                phrase.translation = QStringLiteral("Phrase %1").arg(p);
                Add_Virtual_Phrase(path, parent, installed[(f * 10 + s) % installed.size()], phrase);
            }
        }
    }
    std::printf("Generated catalogue: 1000 installed subjects, 100 virtual folders of 10 subjects (built in %.1f s)\n",
                building.elapsed() / 1000.0);

    QWidget window;
    auto *widget = new ui::SubjectTreeWidget(&window);
    ui::SubjectTree tree(widget, &window);
    const double treeMs = Median_Ms(runs, [&] {
        widget->clear();
        tree.Create_Folders();
        tree.Get_Subjects();
        tree.Get_vSubjects();
    });
    const int nodes = widget->topLevelItemCount();

    // The floor: list the two folders and read every virtual file's subjects
    // with the store layer alone.
    const double floorMs = Median_Ms(runs, [&] {
        int rows = 0;
        rows += int(List_Files(G().InstalledSubjectsDir, QStringLiteral("*.spa")).size());
        for (const QString &file : List_Files(G().VirtualSubjectsDir, QStringLiteral("*.vspa")))
            rows += int(Read_Virtual_Subjects(G().VirtualSubjectsDir + file).size());
        if (rows == 0)
            std::abort();
    });
    const double everyFileMs = Median_Ms(std::max(1, runs / 2), [&] {
        for (const QString &file : installed)
            Read_Phrases(G().InstalledSubjectsDir + file);
        for (const QString &file : List_Files(G().VirtualSubjectsDir, QStringLiteral("*.vspa")))
            Read_Virtual_Subjects(G().VirtualSubjectsDir + file);
    });
    Row("tree build (Create_Folders+Get_Subjects+Get_vSubjects)", treeMs, treeMs < 1000 ? "target < 1000 ms: met" : "target < 1000 ms: MISSED");
    Row("raw floor: open and read each of the 1,100 files", everyFileMs);
    Ratio("ratio tree / floor", treeMs / everyFileMs, 3);
    Row("stricter floor: list folders, read the virtual files", floorMs);
    std::printf("  %-56s %9.2fx\n", "ratio tree / stricter floor", treeMs / floorMs);
    std::printf("  (top-level nodes: %d)\n", nodes);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(lumivera_artwork);
    int runs = 7;
    bool generated = true;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--shipped-only")
            generated = false;
        else
            runs = std::max(1, atoi(argv[i]));
    }
    std::printf("Medians of %d runs; load average at the start: %s\n", runs, qPrintable(Load_Average()));
    Shipped_Catalogue(runs);
    if (generated)
        Generated_Catalogue(runs);
    std::printf("Load average at the end: %s\n", qPrintable(Load_Average()));
    return 0;
}
