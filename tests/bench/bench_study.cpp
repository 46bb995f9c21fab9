// Figures of the subject tree, the random phrase draw and the start of a
// study run, on a generated catalogue: bench_study [RUNS]. Prints medians.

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

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace lumi;

namespace {

double Median_Ms(int runs, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A spoken-phrase-sized wave (about 1.5 s of 22 kHz mono), as the samples are.
QByteArray Phrase_Wave(int seed)
{
    QByteArray wave = test::Tiny_Wave(seed);
    const QByteArray samples(66000, char(seed & 0x7f));
    wave.append(samples);
    const quint32 riff = quint32(wave.size() - 8), data = quint32(wave.size() - 44);
    qToLittleEndian(riff, wave.data() + 4);
    qToLittleEndian(data, wave.data() + 40);
    return wave;
}

void Row(const char *what, double ms, const char *note = "")
{
    std::printf("  %-52s %9.2f ms  %s\n", what, ms, note);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(lumivera_artwork);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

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
    std::printf("Catalogue: 1000 installed subjects, 100 virtual folders of 10 subjects (built in %.1f s)\n",
                building.elapsed() / 1000.0);
    std::printf("Medians of %d runs:\n", runs);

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
    std::printf("  %-52s %9.2fx     %s\n", "ratio tree / floor", treeMs / everyFileMs, treeMs <= 3 * everyFileMs ? "target <= 3x: met" : "target <= 3x: MISSED");
    Row("stricter floor: list folders, read the virtual files", floorMs);
    std::printf("  %-52s %9.2fx\n", "ratio tree / stricter floor", treeMs / floorMs);
    std::printf("  (top-level nodes: %d)\n", nodes);

    const double drawMs = Median_Ms(runs, [&] {
        const RandomPhrases drawn = Get_Random_Phrases(installed);
        if (drawn.phrases.size() != 10)
            std::abort();
    });
    Row("random draw of ten phrases (Get_Random_Phrases)", drawMs, drawMs < 50 ? "target < 50 ms: met" : "target < 50 ms: MISSED");

    // A study run of ten phrases with spoken-size sounds, up to the program start.
    QList<Phrase> phrases = test::Make_Subject(QStringLiteral("Run_Ten.spa"), 10);
    for (int i = 0; i < phrases.size(); ++i)
        phrases[i].sound = Phrase_Wave(i);
    Write_Subject_File(G().InstalledSubjectsDir + QStringLiteral("Run_Ten.spa"), G().ProgramCode, phrases);
    const double runMs = Median_Ms(runs, [&] {
        if (Study_With_Activity(QStringLiteral("Flashcards"), QStringLiteral("Run Ten"),
                                NodeTag::Subject(QStringLiteral("Run_Ten.spa")), {}) != StudyOutcome::Started)
            std::abort();
    });
    const QByteArray handOff = test::Read_File(Study_File_Path());
    const double writeFloorMs = Median_Ms(runs, [&] {
        for (int k = 1; k <= 10; ++k) {
            QFile file(Sound_File_Path(k));
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(phrases[k - 1].sound);
        }
        QFile file(Study_File_Path());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(handOff);
    });
    Row("activity click to program start (10 phrases)", runMs, runMs < 30 ? "target < 30 ms: met" : "target < 30 ms: MISSED");
    Row("raw floor (write the same ten sounds and hand-off)", writeFloorMs);
    std::printf("  %-52s %9.2fx     %s\n", "ratio run / floor", runMs / writeFloorMs,
                runMs <= 2 * writeFloorMs ? "target <= 2x: met" : "target <= 2x: MISSED");
    std::printf("  where the run's time goes:\n");
    Row("  piece: Check_Subject", Median_Ms(runs, [&] { Check_Subject(QStringLiteral("Run_Ten.spa")); }));
    Row("  piece: Read_Phrases with sounds (decrypts them)", Median_Ms(runs, [&] { Read_Phrases(G().InstalledSubjectsDir + QStringLiteral("Run_Ten.spa"), WithSound::Yes); }));
    Row("  piece: Delete_Study_Files", Median_Ms(runs, [&] { Delete_Study_Files(); }));
    Row("  piece: Write_Study_File", Median_Ms(runs, [&] { Write_Study_File(QStringLiteral("x")); }));
    Delete_Study_Files();
    return 0;
}
