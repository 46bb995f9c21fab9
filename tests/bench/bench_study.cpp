// Figures of the subject tree, the random phrase draw, a subject click, the
// start of a study run and listening: bench_study [RUNS] [--shipped-only | --sizes-only].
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
#include "HandOffSources.h"
#include "StudyFloor.h"
#include "StudyRun.h"
#include "SubjectFile.h"
#include "SubjectFolders.h"
#include "ReadAhead.h"
#include "SubjectTree.h"
#include "TestFolders.h"
#include "VirtualFile.h"
#include "EditorTree.h"
#include "frmCustomSubject.h"
#include "../study/StudyFixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <ctime>

using namespace lumi;

namespace {

// The pause between selecting a subject and clicking an activity button: the
// pointer travels from the tree to the button (a quick user takes longer).
constexpr int UserPauseMs = 250;

// Wall time and the thread's own processor time (system calls included):
// on a loaded machine the wall time of a long piece also counts the time
// other programs had the processor, the processor time does not.
struct Figure {
    double wall = 0;
    double cpu = 0;
};

double Thread_Cpu_Ms()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

Figure Time_Ms(const std::function<void()> &work)
{
    QElapsedTimer timer;
    const double cpu = Thread_Cpu_Ms();
    timer.start();
    work();
    return {timer.nsecsElapsed() / 1e6, Thread_Cpu_Ms() - cpu};
}

Figure Median(const QList<Figure> &figures)
{
    QList<double> walls, cpus;
    for (const Figure &figure : figures) {
        walls << figure.wall;
        cpus << figure.cpu;
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

Figure Median_Ms(int runs, const std::function<void()> &work)
{
    QList<Figure> figures;
    for (int i = 0; i < runs; ++i)
        figures << Time_Ms(work);
    return Median(figures);
}

void Row(const char *what, Figure ms, double target = 0)
{
    std::printf("  %-52s %9.3f %9.3f", what, ms.wall, ms.cpu);
    if (target > 0)
        std::printf("   target < %g ms: %s", target, ms.wall < target ? "met" : ms.cpu < target ? "met on cpu" : "MISSED");
    std::printf("\n");
}

void Ratio(const char *what, Figure run, Figure floor, double target)
{
    const double wall = run.wall / floor.wall, cpu = run.cpu / floor.cpu;
    std::printf("  %-52s %8.2fx %8.2fx   target <= %gx: %s\n", what, wall, cpu, target,
                wall <= target ? "met" : cpu <= target ? "met on cpu" : "MISSED");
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
    const QStringList installed = Subject_Names();
    if (installed.isEmpty()) {
        std::printf("No shipped subjects in %s: build the target lumivera_subjects first.\n", qPrintable(dir));
        std::exit(1);
    }
    // Copied just now; installed subjects were written long before they are
    // studied (the read ahead leaves files written seconds ago to the click).
    for (const QString &file : installed)
        test::Age_File(dir + file);
    qint64 bytes = 0, soundBytes = 0;
    int phrases = 0;
    QString tenPhrases;
    QList<SubjectChild> mixed;
    for (const QString &file : installed) {
        bytes += QFileInfo(Subject_Path(file)).size();
        const QList<Phrase> read = Read_Phrases(Subject_Path(file), WithSound::Yes);
        phrases += int(read.size());
        for (const Phrase &phrase : read)
            soundBytes += phrase.sound.size();
        if (tenPhrases.isEmpty() && read.size() == 10)
            tenPhrases = file;
        if (mixed.size() < 10 && !read.isEmpty())
            mixed.append({read[0].translation, NodeTag::Phrase(file, read[0])});
    }
    std::printf("  %-52s %9s %9s\n", "", "wall ms", "cpu ms");
    std::printf("Shipped catalogue: %lld subjects, %d phrases, %.0f KB a file, %.0f KB a sound\n",
                qint64(installed.size()), phrases, bytes / 1024.0 / installed.size(), soundBytes / 1024.0 / phrases);

    const Figure drawMs = Median_Ms(runs, [&] {
        if (Get_Random_Phrases(installed).phrases.size() != 10)
            std::abort();
    });
    Row("random draw of ten phrases (Get_Random_Phrases)", drawMs, 20);

    // A click on each subject in the tree lists its phrases under it.
    QWidget window;
    auto *widget = new ui::SubjectTreeWidget(&window);
    ui::SubjectTree tree(widget, &window);
    tree.Create_Folders();
    tree.Get_Subjects();
    QTreeWidgetItem *subjects = tree.Node(1);
    QList<Figure> clicks;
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
    Row("subject click in the tree (lists its phrases)", Median(clicks), 1);
    Row("  its floor: read one subject file whole (one read)", Median_Ms(runs * int(installed.size()), [&] {
            static int next = 0;
            QFile file(Subject_Path(installed[next++ % installed.size()]));
            file.open(QIODevice::ReadOnly);
            if (file.readAll().isEmpty())
                std::abort();
        }));
    Row("  piece: Check_Subject", Median_Ms(runs, [&] { Check_Subject(installed[0]); }));
    Row("  piece: Phrase_Count", Median_Ms(runs, [&] { Phrase_Count(Subject_Path(installed[0])); }));
    Row("  piece: Read_Phrases, texts", Median_Ms(runs, [&] { Read_Phrases(Subject_Path(installed[0])); }));

    // An activity click, up to the program start, on the subject and on the
    // virtual subject, beside the floor of writing the same files. As a user
    // does it: the subject is selected in the tree (its reads start in the
    // worker), a pause while the pointer goes to the activity button, then
    // the click, timed as the main window's click runs it. Beside it, the
    // click 1 ms after the selection (the read has started and not ended:
    // the click waits for it).
    const auto settle = [](int ms) {
        QElapsedTimer pause;
        pause.start();
        do
            QApplication::processEvents();
        while (pause.elapsed() < ms);
    };
    const auto click = [&](QTreeWidgetItem *selected) {
        QTreeWidgetItem *node = ui::SubjectTree::Study_Node(selected);
        const std::shared_ptr<const StudyReads> reads = tree.Reads_For(node);
        if (Study_With_Activity(QStringLiteral("Flashcards"), node->text(0), ui::SubjectTree::Tag(node),
                                ui::SubjectTree::Children(node), reads.get())
            != StudyOutcome::Started)
            std::abort();
    };
    const auto run = [&](QTreeWidgetItem *node, int pauseMs) {
        QList<Figure> figures;
        for (int i = 0; i < runs; ++i) {
            // A folder first: what was read for the subject is dropped.
            tree.Select(tree.Node(1));
            settle(5);
            tree.Select(node);
            tree.Node_Click(node);
            settle(pauseMs);
            figures << Time_Ms([&] { click(node); });
        }
        return Median(figures);
    };
    const auto fresh = [&](QTreeWidgetItem *node) {
        return Median_Ms(runs, [&] {
            if (Study_With_Activity(QStringLiteral("Flashcards"), node->text(0), ui::SubjectTree::Tag(node),
                                    ui::SubjectTree::Children(node))
                != StudyOutcome::Started)
                std::abort();
        });
    };
    // The floor back to back, and after the same pause as the click (a
    // first write after a pause meets cold caches, which the click meets too).
    const auto writeFloor = [&](int pauseMs) {
        const bench::StudyFiles files = bench::Last_Study_Files();
        QList<Figure> figures;
        for (int i = 0; i < runs; ++i) {
            if (pauseMs > 0)
                settle(pauseMs);
            figures << Time_Ms([&] { bench::Write_Study_Files(files); });
        }
        return Median(figures);
    };
    const auto activityClicks = [&](const char *what, QTreeWidgetItem *node) {
        const Figure paused = run(node, UserPauseMs);
        const Figure floorMs = writeFloor(0);
        const Figure pausedFloorMs = writeFloor(UserPauseMs);
        const Figure straight = run(node, 1);
        const Figure everything = fresh(node);
        std::printf("%s\n", what);
        Row(qPrintable(QStringLiteral("  click, %1 ms after the selection").arg(UserPauseMs)), paused);
        Row("  its floor: write the same sounds, hand-off and sources", floorMs);
        Ratio("  ratio click / floor", paused, floorMs, 2);
        Row(qPrintable(QStringLiteral("  the floor %1 ms after the last work").arg(UserPauseMs)), pausedFloorMs);
        Ratio("  ratio click / floor after the same pause", paused, pausedFloorMs, 2);
        Row("  click 1 ms after the selection", straight);
        Ratio("  ratio click 1 ms after / floor", straight, floorMs, 2);
        Row("  click reading everything itself (no read ahead)", everything);
    };
    if (!tenPhrases.isEmpty()) {
        QTreeWidgetItem *subject = nullptr;
        for (int i = 0; i < subjects->childCount(); ++i) {
            if (ui::SubjectTree::Tag(subjects->child(i)).fileName() == tenPhrases)
                subject = subjects->child(i);
        }
        activityClicks("activity click to program start (a subject of 10)", subject);
        Row("  piece: Read_Phrases with sounds", Median_Ms(runs, [&] { Read_Phrases(Subject_Path(tenPhrases), WithSound::Yes); }));
    }
    // The virtual subject as the tree holds one: a node with a phrase node
    // for each copy.
    auto *holder = new QTreeWidgetItem(tree.Node(3), QStringList{QStringLiteral("Mixed")});
    ui::SubjectTree::Set_Tag(holder, NodeTag::Random_Phrases_Holder());
    for (const SubjectChild &child : mixed)
        ui::SubjectTree::Set_Tag(new QTreeWidgetItem(holder, QStringList{child.text}), child.tag);
    activityClicks("activity click, a virtual subject of 10 from 10 files", holder);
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
    const Figure treeMs = Median_Ms(runs, [&] {
        widget->clear();
        tree.Create_Folders();
        tree.Get_Subjects();
        tree.Get_vSubjects();
    });
    const int nodes = widget->topLevelItemCount();

    // The floor: list the two folders and read every virtual file's subjects
    // with the store layer alone.
    const Figure floorMs = Median_Ms(runs, [&] {
        int rows = 0;
        rows += int(Subject_Names().size());
        for (const QString &file : List_Files(G().VirtualSubjectsDir, QStringLiteral("*.vspa")))
            rows += int(Read_Virtual_Subjects(G().VirtualSubjectsDir + file).size());
        if (rows == 0)
            std::abort();
    });
    const Figure everyFileMs = Median_Ms(std::max(1, runs / 2), [&] {
        for (const QString &file : installed)
            Read_Phrases(Subject_Path(file));
        for (const QString &file : List_Files(G().VirtualSubjectsDir, QStringLiteral("*.vspa")))
            Read_Virtual_Subjects(G().VirtualSubjectsDir + file);
    });
    Row("tree build (Create_Folders+Get_Subjects+Get_vSubjects)", treeMs, 1000);
    Row("raw floor: open and read each of the 1,100 files", everyFileMs);
    Ratio("ratio tree / floor", treeMs, everyFileMs, 3);
    Row("stricter floor: list folders, read the virtual files", floorMs);
    std::printf("  %-52s %8.2fx %8.2fx\n", "ratio tree / stricter floor", treeMs.wall / floorMs.wall, treeMs.cpu / floorMs.cpu);
    std::printf("  (top-level nodes: %d)\n", nodes);
}

// Notes that a widget was painted.
class PaintSeen : public QObject {
public:
    bool seen = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        seen = seen || event->type() == QEvent::Paint;
        return false;
    }
};

// What a user does with 12 installed subjects and with 10,000, measured the
// same way in one run: the tree built as the start-up builds it (the splash
// log shown), the editor's opening (less its designed wait), a click on a
// subject and the two random draws. Flat means each within 2x.
void Catalogue_Sizes(int runs)
{
    struct Sizes {
        Figure tree, editor, click, randomSubject, randomPhrases;
    };
    const auto measure = [runs](int count) {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        // One subject of ten phrases, copied: the files are not read but
        // when clicked or drawn.
        test::Make_Subject(QStringLiteral("Model.spa"), 10);
        for (int s = 0; s < count; ++s) {
            const QString path = G().InstalledSubjectsDir + QStringLiteral("Subject_%1.spa").arg(s, 5, 10, QLatin1Char('0'));
            QFile::copy(G().InstalledSubjectsDir + QStringLiteral("Model.spa"), path);
            test::Age_File(path);
        }
        QFile::remove(G().InstalledSubjectsDir + QStringLiteral("Model.spa"));
        test::Age_File(G().InstalledSubjectsDir);
        Sizes sizes;
        QWidget window;
        auto *widget = new ui::SubjectTreeWidget(&window);
        ui::SubjectTree tree(widget, &window);
        QStringList splash;
        tree.splashVisible = [] { return true; };
        tree.addStatusLine = [&splash](const QString &line) { splash.prepend(line); };
        // The start-up meets the folders unlisted: each run lists them again.
        sizes.tree = Median_Ms(runs, [&] {
            SubjectListings::Shared().Forget();
            widget->clear();
            tree.Create_Folders();
            tree.Get_Subjects();
            tree.Get_vSubjects();
        });
        QTreeWidgetItem *subjects = tree.Node(1);
        QList<Figure> clicks, subjectDraws, phraseDraws;
        for (int run = 0; run < runs; ++run) {
            QTreeWidgetItem *node = subjects->child((run * 7919) % subjects->childCount());
            qDeleteAll(node->takeChildren());
            tree.Select(node);
            clicks << Time_Ms([&] { tree.Node_Click(node); });
            if (node->childCount() == 0)
                std::abort();
            tree.Select(tree.Node(2));
            subjectDraws << Time_Ms([&] { tree.Node_Click(tree.Node(2)); });
            tree.Select(tree.Node(3));
            phraseDraws << Time_Ms([&] { tree.Node_Click(tree.Node(3)); });
        }
        sizes.click = Median(clicks);
        sizes.randomSubject = Median(subjectDraws);
        sizes.randomPhrases = Median(phraseDraws);
        // The opening up to the window's first painting (its trees' rows
        // drawn), which the user waits for; the editor is deleted at its
        // closing, after it is hidden, so that is left out.
        QList<Figure> openings;
        for (int run = 0; run < runs; ++run) {
            ui::frmCustomSubject *editor = nullptr;
            PaintSeen painted;
            openings << Time_Ms([&] {
                editor = ui::Open_Custom_Subjects(nullptr, {});
                editor->TreeSubjects->viewport()->installEventFilter(&painted);
                QCoreApplication::processEvents();
            });
            if (!painted.seen)
                std::abort();
            delete editor;
        }
        sizes.editor = Median(openings);
        return sizes;
    };
    const Sizes few = measure(12);
    const Sizes many = measure(10000);
    std::printf("Catalogue of 12 installed subjects against 10,000 (target: each within 2x)\n");
    std::printf("  %-52s %9s %9s %8s %8s\n", "(wall ms; ratios of wall and of processor time)", "12", "10,000",
                "wall", "cpu");
    const auto row = [](const char *what, Figure a, Figure b, bool target = true) {
        std::printf("  %-52s %9.3f %9.3f %7.2fx %7.2fx   %s\n", what, a.wall, b.wall, b.wall / a.wall, b.cpu / a.cpu,
                    !target ? "" : b.wall <= 2 * a.wall ? "met" : b.cpu <= 2 * a.cpu ? "met on cpu" : "MISSED");
    };
    // A node per subject: the tree alone cannot be flat; the start-up it is
    // part of is (scripts/bench-startup.sh).
    row("tree as the start-up builds it (splash log shown)", few.tree, many.tree, false);
    row("the editor's opening, less its wait, to its first paint", few.editor, many.editor);
    row("a click on a subject (lists its phrases)", few.click, many.click);
    row("Random Subject", few.randomSubject, many.randomSubject);
    row("Random Phrases", few.randomPhrases, many.randomPhrases);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(lumivera_artwork);
    int runs = 7;
    bool generated = true;
    bool sizesOnly = false;  // the catalogue of 12 against 10,000 alone
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--shipped-only")
            generated = false;
        else if (QByteArray(argv[i]) == "--sizes-only")
            sizesOnly = true;
        else
            runs = std::max(1, atoi(argv[i]));
    }
    std::printf("Medians of %d runs (wall ms, then this thread's processor ms); load average at the start: %s\n", runs,
                qPrintable(Load_Average()));
    if (sizesOnly) {
        Catalogue_Sizes(runs);
    } else {
        Shipped_Catalogue(runs);
        if (generated) {
            Generated_Catalogue(runs);
            Catalogue_Sizes(runs);
        }
    }
    std::printf("Load average at the end: %s\n", qPrintable(Load_Average()));
    return 0;
}
