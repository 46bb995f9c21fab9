// The results viewer on a large user store: builds 1,000,000 results (200
// students, 20 activities, 250 subjects) in a temporary folder, then times one
// second-level listing and the tree of each view, with the store's indexes
// and on a copy without them. Prints medians; the listing should stay under
// 10 ms.
//
// A node with 1,000 results, scattered through the store as real use
// writes them, is listed too, by the data alone and by a click in the
// window (the list filled), against a target of 5 ms; and again on a copy
// made from the older template, before and after the viewer's first opening
// gives it the covering indexes.
//
// Then the results leaving and joining stores: the export of every result
// to CSV and the merge of the store into an empty one, each against the
// floor of reading the same rows with one plain statement (targets: the
// export within 3x, the merge, which the store engine writes row by row,
// within 10x), and the progress chart of a node with 1,000 runs (target: a draw
// under 50 ms). Last, the listing while three activities write 1,000
// results each: worst and median listing time, failed listings, rows kept.
//
//   bench_results [--rows-per-triple N] [--runs N] [--exchange-only | --listing-only | --load-only]

#include "Captions.h"
#include "Connections.h"
#include "Globals.h"
#include "Progress.h"
#include "ProgressChart.h"
#include "ProgressFacts.h"
#include "ResultsExchange.h"
#include "Store.h"
#include "TestFolders.h"
#include "Twips.h"
#include "UserStore.h"
#include "frmAdmin.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

using namespace lumi;

namespace {

constexpr int Students = 200;
constexpr int Activities = 20;
constexpr int Subjects = 250;

QString Student_First(int i)
{
    return QStringLiteral("Student%1").arg(i, 3, 10, QLatin1Char('0'));
}
QString Student_Last(int i)
{
    // Every tenth name carries an apostrophe, as real names do.
    return i % 10 == 0 ? QStringLiteral("O'Neil") : QStringLiteral("Smith");
}
QString Student_Name(int i)
{
    return Student_First(i) + QLatin1Char(' ') + Student_Last(i);
}
QString Activity_Name(int i)
{
    return QStringLiteral("Activity %1").arg(i, 2, 10, QLatin1Char('0'));
}
QString Subject_Name(int i)
{
    return QStringLiteral("Subject %1").arg(i, 3, 10, QLatin1Char('0'));
}

// One student with 1,000 results of one activity (four of each subject):
// the node of a long listing. Written as real use writes them, one now and
// then among everyone else's over the months, so its rows lie scattered
// through the store.
const QString Long_Student_First = QStringLiteral("Student Many");
const QString Long_Student_Last = QStringLiteral("Results");
constexpr int Long_Rows = 1000;

QString Long_Student_Name()
{
    return Long_Student_First + QLatin1Char(' ') + Long_Student_Last;
}

// One result for every student, activity and subject (times the repeat), in
// a shuffled order: results accumulate over time, not student by student;
// the long node's results among them, evenly spread, and the dates going
// on with the rows.
// The indexes of tblscores are dropped first and made again afterwards (as
// the template defines them), which is far quicker than keeping them up to
// date row by row; the copy without indexes is taken in between.
void Build_Store(const QString &path, const QString &copyWithoutIndexes, int repeat)
{
    store::Connection connection(store::MainStoreConnection(path));
    QStringList indexDefinitions;
    for (const auto &[name, definition] : users::Score_Indexes(connection)) {
        connection.execute(QStringLiteral("Drop index %1").arg(store::Quote_Identifier(name)));
        indexDefinitions.append(definition);
    }

    store::In_Transaction(connection, [&] {
        store::Statement user = connection.prepare(
            QStringLiteral("Insert into tblUsers (tFirstname, tLastname, nIcon) values (?, ?, ?)"));
        for (int s = 0; s < Students; ++s) {
            user.bind(1, Student_First(s)).bind(2, Student_Last(s)).bind(3, s % 40 + 1);
            user.run();
            user.reset();
        }
        const qint64 total = qint64(Students) * Activities * Subjects * repeat;
        std::vector<quint32> order(static_cast<size_t>(total));
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), std::mt19937(20261201));
        user.bind(1, Long_Student_First).bind(2, Long_Student_Last).bind(3, 1);
        user.run();
        store::Statement score = connection.prepare(
            QStringLiteral("Insert into tblscores (tName, tActivity, tSubject, textScore, numberScore, nDate, nTime)"
                           " values (?, ?, ?, ?, ?, ?, ?)"));
        const QDate first(2024, 1, 1);
        const qint64 every = std::max<qint64>(1, total / Long_Rows);
        qint64 written = 0;
        int longWritten = 0;
        for (const quint32 index : order) {
            const QString date = first.addDays(int(written * 900 / total)).toString(Qt::ISODate);
            if (written++ % every == 0 && longWritten < Long_Rows) {
                const int i = longWritten++;
                score.bind(1, Long_Student_Name()).bind(2, Activity_Name(0)).bind(3, Subject_Name(i % Subjects));
                score.bindNull(4).bind(5, double(i % 101)).bind(6, date);
                score.bind(7, QStringLiteral("%1:00:00").arg(i % 24, 2, 10, QLatin1Char('0')));
                score.run();
                score.reset();
            }
            const quint32 triple = index % quint32(Students * Activities * Subjects);
            const int s = int(triple / (Activities * Subjects));
            const int a = int(triple / Subjects % Activities);
            const int j = int(triple % Subjects);
            score.bind(1, Student_Name(s)).bind(2, Activity_Name(a)).bind(3, Subject_Name(j));
            if (index % 3 == 0) {
                score.bind(4, QStringLiteral("%1/10").arg(index % 11)).bindNull(5);
            } else {
                score.bindNull(4).bind(5, double(index % 1000) / 10.0);
            }
            score.bind(6, date);
            score.bind(7, QStringLiteral("%1:%2:00")
                              .arg(index % 24, 2, 10, QLatin1Char('0'))
                              .arg(index % 60, 2, 10, QLatin1Char('0')));
            score.run();
            score.reset();
        }
    });
    QFile::remove(copyWithoutIndexes);
    QFile::copy(path, copyWithoutIndexes);
    store::In_Transaction(connection, [&] {
        for (const QString &definition : indexDefinitions)
            connection.execute(definition);
    });
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Median in milliseconds of runs of fn(run).
double Time_Median(int runs, const std::function<void(int)> &fn)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        fn(run);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

// The parent and node of a second-level click, varied from run to run so
// that no run only rereads the pages of the one before.
struct Click {
    QString parent;
    QString node;
};
Click Second_Level(int view, int run)
{
    const int s = (run * 37 + 11) % Students;
    const int a = (run * 7 + 3) % Activities;
    const int j = (run * 53 + 17) % Subjects;
    switch (view) {
    case 0: return {Student_Name(s), Activity_Name(a)};
    case 1: return {Activity_Name(a), Subject_Name(j)};
    default: return {Subject_Name(j), Student_Name(s)};
    }
}

struct Figures {
    double listing = 0;
    int rows = 0;
    double treeData = 0;
    qsizetype nodes = 0;
    double treeWindow = 0;
};

Figures Measure(int view, int listingRuns, int treeRuns, bool withWindow = true)
{
    Figures figures;
    figures.listing = Time_Median(listingRuns, [&](int run) {
        const Click click = Second_Level(view, run);
        int rows = 0;
        users::List_Results(view, click.parent, click.node, [&rows](const users::ResultLine &) { ++rows; });
        figures.rows = rows;
    });
    figures.treeData = Time_Median(treeRuns, [&](int) {
        const users::ProgressTree tree = users::Build_Progress_Tree(view);
        figures.nodes = tree.nodes.size();
        for (const users::ProgressNode &node : tree.nodes)
            figures.nodes += node.children.size();
    });
    if (withWindow) {
        users::frmAdmin window;
        figures.treeWindow = Time_Median(treeRuns, [&](int) { window.cboView_Click(view); });
    }
    return figures;
}

// The node of 1,000 results listed by the data alone.
double Long_Listing_Data(int runs, int *rows)
{
    return Time_Median(runs, [&](int) {
        *rows = 0;
        users::List_Results(0, Long_Student_Name(), Activity_Name(0), [rows](const users::ResultLine &) { ++*rows; });
    });
}

// The node of 1,000 results listed by the data alone, then by a click in
// the window (the list filled), with the chart hidden and shown.
void Measure_Long_Listing(int runs)
{
    int rows = 0;
    const double data = Long_Listing_Data(runs, &rows);
    users::frmAdmin window;
    window.cboView_Click(0);
    QTreeWidgetItem *node = nullptr;
    for (int i = 0; i < window.TreeView1->topLevelItemCount() && !node; ++i) {
        QTreeWidgetItem *student = window.TreeView1->topLevelItem(i);
        if (student->text(0) != Long_Student_Name())
            continue;
        for (int j = 0; j < student->childCount() && !node; ++j) {
            if (student->child(j)->text(0) == Activity_Name(0))
                node = student->child(j);
        }
    }
    if (!node) {
        std::printf("\nThe node of %d results is missing from the tree\n", Long_Rows);
        return;
    }
    // Shown, and the events the click leaves behind (the list's layout and
    // paint) handled within the time.
    window.show();
    QApplication::processEvents();
    const auto clickAndShow = [&](int) {
        window.TreeView1_NodeClick(node);
        QApplication::processEvents();
    };
    const double click = Time_Median(runs, clickAndShow);
    const int listed = window.ListView1->model()->rowCount();
    window.btnChart->setChecked(true);
    QApplication::processEvents();
    const double withChart = Time_Median(runs, clickAndShow);
    std::printf("\nA node with %d results (median of %d)\n", rows, runs);
    std::printf("  %-58s %10.2f ms\n", "the listing's data alone", data);
    std::printf("  %-58s %10.2f ms (%.1f us a row; target: under 5 ms) -> %s\n",
                qPrintable(QStringLiteral("a click in the shown window, %1 rows listed and drawn").arg(listed)), click,
                listed > 0 ? click * 1000.0 / listed : 0.0, click < 5.0 && listed == rows ? "met" : "NOT met");
    std::printf("  %-58s %10.2f ms\n", "the same click with the chart shown", withChart);
}

// A store made from the older template: a copy of the store with the
// narrow indexes (the two names of a listing only) in place of the covering
// ones. Listed before and after the viewer's first opening gives it the
// template's indexes.
void Measure_Older_Store(const QString &store, const QString &olderDir, int runs)
{
    const QString older = olderDir + QStringLiteral("Users.dat");
    QFile::remove(older);
    QFile::copy(store, older);
    {
        store::Connection connection(store::MainStoreConnection(older));
        store::In_Transaction(connection, [&] {
            for (const auto &index : users::Score_Indexes(connection))
                connection.execute(QStringLiteral("Drop index %1").arg(store::Quote_Identifier(index.first)));
            connection.execute(QStringLiteral("Create index idxScoresNameActivity on tblscores (tName, tActivity)"));
            connection.execute(QStringLiteral("Create index idxScoresActivitySubject on tblscores (tActivity, tSubject)"));
            connection.execute(QStringLiteral("Create index idxScoresSubjectName on tblscores (tSubject, tName)"));
        });
        connection.execute(QStringLiteral("Vacuum"));
    }
    const QString current = G().DataDir;
    G().DataDir = olderDir;
    std::printf("\nThe same store made from the older template (indexes of the two names only)\n");
    // Only the data: the viewer's window gives the store the covering
    // indexes as it opens, so a click in it never meets the older store.
    int rows = 0;
    const double before = Long_Listing_Data(runs, &rows);
    std::printf("  %-58s %10.2f ms (%d rows)\n", "the listing's data alone, before the viewer opens", before, rows);
    QElapsedTimer timer;
    timer.start();
    {
        users::frmAdmin first;
    }
    std::printf("  %-58s %10.0f ms\n", "the viewer's first opening, which gives it the covering indexes",
                double(timer.elapsed()));
    std::printf("Then");
    Measure_Long_Listing(runs);
    G().DataDir = current;
    QFile::remove(older);
}

// The names of one column as the saved query returns them, and the same
// names found by walking the column's index: one look-up per distinct name
// instead of a pass over every result.
QStringList Names(const QString &sql)
{
    store::Connection connection(store::MainStoreConnection(users::User_Store_Path()), store::OpenMode::ReadOnly);
    store::Statement query = connection.prepare(sql);
    QStringList names;
    while (query.next())
        names.append(query.text(0));
    return names;
}
QString Index_Walk(const QString &column)
{
    return QStringLiteral("With recursive walk(name) as (Select min(%1) from tblscores"
                          " union all Select (Select min(%1) from tblscores where %1 > name) from walk"
                          " where name is not null) Select name from walk where name is not null")
        .arg(column);
}

// The floor: every value of every result read with one plain statement, as
// the engine hands them over (no conversion, nothing kept).
double Read_All_Rows(const QString &path, qint64 *rows)
{
    store::Connection connection(store::MainStoreConnection(path), store::OpenMode::ReadOnly);
    store::Statement query = connection.prepare(QStringLiteral("Select * from tblscores"));
    const int columns = query.columnCount();
    qint64 count = 0;
    qint64 bytes = 0;
    double sum = 0;
    while (query.next()) {
        for (int column = 0; column < columns; ++column) {
            const store::Statement::Type type = query.type(column);
            if (type == store::Statement::Type::Real || type == store::Statement::Type::Integer)
                sum += query.real(column);
            else
                bytes += query.utf8(column).size();
        }
        ++count;
    }
    *rows = count;
    return sum + double(bytes);  // kept, so the reads are not optimised away
}

// The same statement read as the viewer's listing reads rows: each value
// in its text form.
double Read_All_Rows_As_Text(const QString &path)
{
    store::Connection connection(store::MainStoreConnection(path), store::OpenMode::ReadOnly);
    store::Statement query = connection.prepare(QStringLiteral("Select * from tblscores"));
    const int columns = query.columnCount();
    qint64 characters = 0;
    while (query.next()) {
        for (int column = 0; column < columns; ++column)
            characters += users::Value_Text(query.value(column)).size();
    }
    return double(characters);
}

// A fresh empty user store, optionally without the indexes of tblscores.
QString Empty_Store(const QString &path, bool withIndexes)
{
    QFile::remove(path);
    store::Copy_Template(Template_Store_Path(), path);
    if (!withIndexes) {
        store::Connection connection(store::MainStoreConnection(path));
        for (const auto &index : users::Score_Indexes(connection))
            connection.execute(QStringLiteral("Drop index %1").arg(store::Quote_Identifier(index.first)));
    }
    return path;
}

// Wall-clock and processor time of one run: on a busy machine the second
// tells more about the code.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

double Cpu_Milliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Timing Time_Once(const std::function<void()> &fn)
{
    QElapsedTimer timer;
    const double cpu = Cpu_Milliseconds();
    timer.start();
    fn();
    return Timing{double(timer.nsecsElapsed()) / 1e6, Cpu_Milliseconds() - cpu};
}

Timing Median_Of(const std::vector<Timing> &timings)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Timing &timing : timings) {
        wall.push_back(timing.wall);
        cpu.push_back(timing.cpu);
    }
    return Timing{Median(wall), Median(cpu)};
}

void Print_Timing(const char *what, const Timing &timing, const Timing &floor)
{
    std::printf("  %-52s %9.0f ms %9.0f ms %7.2fx %7.2fx\n", what, timing.wall, timing.cpu,
                floor.wall > 0 ? timing.wall / floor.wall : 0.0, floor.cpu > 0 ? timing.cpu / floor.cpu : 0.0);
}

void Measure_Exchange(const QString &store, const QString &folder, int runs)
{
    std::printf("\nResults leaving and joining stores (median of %d runs; the floor's runs taken between the others)\n",
                runs);
    std::printf("  %-52s %12s %12s %8s %8s\n", "", "wall", "processor", "wall", "processor");
    qint64 rows = 0;
    double kept = 0;
    const QString csv = folder + QStringLiteral("export.csv");
    qint64 exported = 0;
    std::vector<Timing> floors;
    std::vector<Timing> texts;
    std::vector<Timing> exports;
    for (int run = 0; run < runs; ++run) {
        floors.push_back(Time_Once([&] { kept += Read_All_Rows(store, &rows); }));
        texts.push_back(Time_Once([&] { kept += Read_All_Rows_As_Text(store); }));
        exports.push_back(Time_Once([&] {
            QFile out(csv);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            exported = users::Export_Results(store, out);
        }));
    }
    const Timing floor = Median_Of(floors);
    Print_Timing("floor: one plain statement reads every value", floor, floor);
    Print_Timing("  the same, each value as text (as the listing reads)", Median_Of(texts), floor);
    const Timing exportTime = Median_Of(exports);
    Print_Timing("export of every result to CSV", exportTime, floor);
    std::printf("  %-52s %9.0f MB, %lld of %lld rows\n", "  the CSV file", double(QFileInfo(csv).size()) / 1e6,
                exported, rows);

    const QString target = folder + QStringLiteral("target.dat");
    qint64 added = 0;
    const auto merge = [&](const QString &source, bool withIndexes) {
        std::vector<Timing> timings;
        for (int run = 0; run < runs; ++run) {
            Empty_Store(target, withIndexes);
            timings.push_back(Time_Once([&] { added = users::Merge_Results(target, {source}).value(0).added; }));
        }
        return Median_Of(timings);
    };
    const Timing mergeTime = merge(store, true);
    Print_Timing("merge of the store into an empty store", mergeTime, floor);
    std::printf("  %-52s %9lld rows\n", "  added", added);
    Print_Timing("  the same into a store without indexes", merge(store, false), floor);
    Print_Timing("merge of the CSV export into an empty store", merge(csv, true), floor);
    const auto verdict = [](const Timing &timing, const Timing &base, double times) {
        return timing.cpu <= times * base.cpu && timing.wall <= times * base.wall ? "met" : "NOT met";
    };
    std::printf("  targets: export within 3x the floor %s, merge within 10x %s\n", verdict(exportTime, floor, 3),
                verdict(mergeTime, floor, 10));
    if (kept < 0)
        std::printf("\n");
}

void Measure_Chart(int runs)
{
    // A node with 1,000 runs, drawn at the size the results viewer gives it.
    QList<users::ChartRow> rows;
    for (int i = 0; i < 1000; ++i) {
        rows.append({QString::number((i * 37) % 101), QDate(2024, 1, 1).addDays(i / 3).toString(Qt::ISODate),
                     QStringLiteral("%1:00:00").arg(i % 24, 2, 10, QLatin1Char('0'))});
    }
    users::ProgressChart chart;
    chart.resize(ui::Twips(7935), ui::Twips(2850));
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    users::ChartSeries series;
    const double data = Time_Median(runs, [&](int) {
        series = users::Chart_Series(rows);
        users::Chart_Facts_Text(users::Chart_Facts(series));
    });
    chart.setSeries(series);
    const double draw = Time_Median(runs, [&](int) { chart.render(&image); });
    std::printf("\nProgress chart of a node with %lld runs (median of %d)\n", qlonglong(series.points.size()), runs);
    std::printf("  %-58s %10.2f ms\n", "points and facts from the listed rows", data);
    std::printf("  %-58s %10.2f ms (target: under 50 ms) -> %s\n", "draw", draw, draw < 50 ? "met" : "NOT met");
}

void Print_Row(const char *what, double indexed, double plain)
{
    std::printf("  %-44s %12.2f ms %14.2f ms %9.0fx\n", what, indexed, plain, indexed > 0 ? plain / indexed : 0.0);
}

// Three activities append 1,000 results each (the writer probe of the crash
// tests) while the viewer lists each one's results in a loop: how long the
// listings take while the store is busy, and whether any failed.
void Measure_Under_Load(const QString &templatePath, const QString &folder)
{
    constexpr int Writers = 3;
    constexpr int Rows = 1000;
    G().DataDir = folder;
    store::Copy_Template(templatePath, users::User_Store_Path());
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 1; w <= Writers; ++w) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->start(QStringLiteral(LUMIVERA_WRITER),
                              {QStringLiteral("scores"), G().ProgramCode, users::User_Store_Path(),
                               QStringLiteral("1"), QString::number(Rows), QStringLiteral("Writer %1").arg(w)});
        writers.back()->waitForStarted();
    }
    std::vector<double> times;
    int errors = 0;
    QElapsedTimer whole;
    whole.start();
    const auto running = [&writers] {
        return std::any_of(writers.begin(), writers.end(),
                           [](const auto &writer) { return writer->state() != QProcess::NotRunning; });
    };
    while (running()) {
        for (int w = 1; w <= Writers; ++w) {
            QElapsedTimer timer;
            timer.start();
            try {
                users::Results_For_Student_Activity(QStringLiteral("Writer %1").arg(w), QStringLiteral("Flashcards"));
                times.push_back(double(timer.nsecsElapsed()) / 1e6);
            } catch (const store::StoreError &) {
                ++errors;
            }
        }
        for (const auto &writer : writers)
            writer->waitForFinished(0);
    }
    qint64 stored = 0;
    for (int w = 1; w <= Writers; ++w)
        stored += users::Results_For_Student_Activity(QStringLiteral("Writer %1").arg(w), QStringLiteral("Flashcards"))
                      .size();
    std::sort(times.begin(), times.end());
    const double median = times.empty() ? 0 : times[times.size() / 2];
    const double worst = times.empty() ? 0 : times.back();
    std::printf("\nResults under load: %d writers of %d rows each, listed during the writes (%.1f s)\n", Writers, Rows,
                double(whole.elapsed()) / 1000.0);
    std::printf("  %zu listings, median %.2f ms, worst %.2f ms; %d failed listings; %lld of %d rows stored\n",
                times.size(), median, worst, errors, stored, Writers * Rows);
}

}  // namespace

int main(int argc, char **argv)
{
    // Headless, and never the tester's own settings.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);

    int repeat = 1;
    int runs = 21;
    bool exchangeOnly = false;
    bool listingOnly = false;
    bool loadOnly = false;
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--exchange-only"))
            exchangeOnly = true;
        else if (arguments[i] == QLatin1String("--listing-only"))
            listingOnly = true;
        else if (arguments[i] == QLatin1String("--load-only"))
            loadOnly = true;
        else if (i + 1 >= arguments.size())
            break;
        else if (arguments[i] == QLatin1String("--rows-per-triple"))
            repeat = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QLatin1String("--runs"))
            runs = std::max(1, arguments[i + 1].toInt());
    }

    test::ProgramFolder folder;
    if (loadOnly) {
        Measure_Under_Load(folder.file(QStringLiteral("Lumivera.tpl")), folder.path());
        return 0;
    }
    const QString indexedDir = folder.path() + QStringLiteral("indexed/");
    const QString plainDir = folder.path() + QStringLiteral("plain/");
    QDir().mkpath(indexedDir);
    QDir().mkpath(plainDir);
    const QString indexed = indexedDir + QStringLiteral("Users.dat");
    const QString plain = plainDir + QStringLiteral("Users.dat");
    store::Copy_Template(folder.file(QStringLiteral("Lumivera.tpl")), indexed);

    const qint64 total = qint64(Students) * Activities * Subjects * repeat;
    std::printf("Results viewer: %lld results (%d students, %d activities, %d subjects)\n", total, Students,
                Activities, Subjects);
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    Build_Store(indexed, plain, repeat);
    std::printf("  built the store in %.1f s (one transaction, one prepared statement, indexes made at the end):"
                " %.0f MB; the copy without indexes: %.0f MB\n\n",
                double(timer.elapsed()) / 1000.0, double(QFileInfo(indexed).size()) / 1e6,
                double(QFileInfo(plain).size()) / 1e6);
    std::fflush(stdout);

    if (exchangeOnly) {
        Measure_Exchange(indexed, folder.path(), 3);
        Measure_Chart(runs);
        return 0;
    }
    const QString olderDir = folder.path() + QStringLiteral("older/");
    QDir().mkpath(olderDir);
    if (listingOnly) {
        G().DataDir = indexedDir;
        Measure_Long_Listing(runs);
        Measure_Older_Store(indexed, olderDir, runs);
        return 0;
    }

    const char *viewNames[3] = {"students", "activities", "subjects"};
    Figures withIndexes[3];
    Figures without[3];
    const int slowRuns = std::max(1, std::min(runs, 5));
    for (int view = 0; view < 3; ++view) {
        G().DataDir = indexedDir;
        withIndexes[view] = Measure(view, runs, slowRuns);
        G().DataDir = plainDir;
        // Without indexes the name views walk the whole table once per name:
        // one run of the tree tells enough.
        without[view] = Measure(view, slowRuns, 1, false);
    }

    std::printf("Median times (%d runs of a listing with indexes, %d of the others)\n", runs, slowRuns);
    std::printf("  %-44s %15s %17s %10s\n", "", "with indexes", "without indexes", "ratio");
    for (int view = 0; view < 3; ++view) {
        const Figures &a = withIndexes[view];
        const Figures &b = without[view];
        std::printf("View %d (%s first)\n", view, viewNames[view]);
        const QByteArray listing = QStringLiteral("one listing (%1 rows)").arg(a.rows).toUtf8();
        Print_Row(listing.constData(), a.listing, b.listing);
        const QByteArray data = QStringLiteral("tree, data (%1 nodes)").arg(a.nodes).toUtf8();
        Print_Row(data.constData(), a.treeData, b.treeData);
        std::printf("  %-44s %12.2f ms %17s\n", "tree, window (data and tree widget)", a.treeWindow, "-");
    }
    // What the trees spend their time on: the two saved queries.
    G().DataDir = indexedDir;
    std::printf("\nName queries behind the trees (with indexes, median of %d)\n", slowRuns);
    for (const QString &column : {QStringLiteral("tActivity"), QStringLiteral("tSubject")}) {
        const QString saved = column == QLatin1String("tActivity") ? QStringLiteral("Select * from qryActivities")
                                                                    : QStringLiteral("Select * from qrySubjects");
        QStringList viaQuery;
        QStringList viaWalk;
        const double query = Time_Median(slowRuns, [&](int) { viaQuery = Names(saved); });
        const double walk = Time_Median(slowRuns, [&](int) { viaWalk = Names(Index_Walk(column)); });
        std::printf("  %-30s %10.2f ms   same names by an index walk: %8.2f ms (%s)\n", qPrintable(saved), query, walk,
                    viaQuery == viaWalk ? "identical lists" : "LISTS DIFFER");
    }

    double worst = 0;
    for (const Figures &f : withIndexes)
        worst = std::max(worst, f.listing);
    std::printf("\nSlowest listing with indexes: %.2f ms (target: under 10 ms) -> %s\n", worst,
                worst < 10.0 ? "met" : "NOT met");
    Measure_Long_Listing(runs);
    Measure_Older_Store(indexed, olderDir, runs);

    Measure_Exchange(indexed, folder.path(), 3);
    Measure_Chart(runs);
    const QString loaded = folder.path() + QStringLiteral("loaded/");
    QDir().mkpath(loaded);
    Measure_Under_Load(folder.file(QStringLiteral("Lumivera.tpl")), loaded);
    return 0;
}
