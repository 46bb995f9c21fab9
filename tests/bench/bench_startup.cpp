// The starts a user waits for, each beside a minimal Qt program that shows
// one window, measured the same way and in turns with it (medians of the
// runs, and of the ratios pair by pair):
// - the centre, from starting its process to its login window being mapped
//   on the screen, less the designed one-second wait;
// - an activity program, from its start to its window being mapped;
// - an activity click in the centre, the real one: the subject's phrases read
//   and written, the hand-off written and the real activity program started
//   as the centre starts it, to the activity's window being mapped; beside
//   the minimal program's start plus the floor of writing the same files.
//   Timed as a student makes it (the subject selected, so its reads start,
//   and the pointer's way to the button before the click), and again with
//   the click reading everything itself.
//
//   bench_startup [RUNS] [STAGED_PROGRAM_FOLDER...]
//
// Needs an X server with no window manager in DISPLAY (scripts/bench-startup.sh
// starts one with Xvfb, and a sound server with a null sink). The centre runs
// from a copy of the staged program folder with settings, data and temporary
// folders of its own; the first start, which creates the user store, is not
// counted. Any built edition's staged folder may be given (build/stage/<code>),
// several to compare builds in turns with the same yardstick; the activities
// are those of the first.

#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "NodeTag.h"
#include "ReadAhead.h"
#include "Startup.h"
#include "StudyFloor.h"
#include "StudyRun.h"
#include "SubjectFile.h"
#include "TestFolders.h"
#include "../study/StudyFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumi;

namespace {

constexpr double DesignedWaitMs = 1000;
constexpr int TimeLimitMs = 30000;
constexpr int WideCatalogue = 10000;

// Watches the screen for top-level windows being mapped.
class Screen {
public:
    Screen()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        m_name = Atom("_NET_WM_NAME");
        m_utf8 = Atom("UTF8_STRING");
        m_pid = Atom("_NET_WM_PID");
        m_type = Atom("_NET_WM_WINDOW_TYPE");
        m_dialog = Atom("_NET_WM_WINDOW_TYPE_DIALOG");
        xcb_flush(m_connection);
        m_ok = true;
    }
    ~Screen() { xcb_disconnect(m_connection); }
    bool ok() const { return m_ok; }

    // A top-level window with a title that was mapped (the splash has none):
    // its title, the process that owns it, and whether it is a dialog (a
    // message box in place of the program's own window).
    struct Shown {
        QByteArray title;
        pid_t owner = 0;
        bool dialog = false;
    };

    // Waits until a top-level window with a title is mapped; nothing after
    // the limit.
    std::optional<Shown> Wait_For_Titled(int limitMs)
    {
        QElapsedTimer waited;
        waited.start();
        const int fd = xcb_get_file_descriptor(m_connection);
        while (waited.elapsed() < limitMs) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
                std::free(event);
                if (!mapped)
                    continue;
                const QByteArray title = Property(window, m_name, m_utf8);
                if (!title.isEmpty()) {
                    const QByteArray pid = Property(window, m_pid, XCB_ATOM_CARDINAL);
                    const QByteArray type = Property(window, m_type, XCB_ATOM_ATOM);
                    const auto *types = reinterpret_cast<const xcb_atom_t *>(type.constData());
                    return Shown{title,
                                 pid.size() == 4 ? pid_t(*reinterpret_cast<const quint32 *>(pid.constData())) : pid_t(0),
                                 std::find(types, types + type.size() / sizeof(xcb_atom_t), m_dialog)
                                     != types + type.size() / sizeof(xcb_atom_t)};
                }
            }
            pollfd wait {fd, POLLIN, 0};
            poll(&wait, 1, 50);
        }
        return std::nullopt;
    }

private:
    xcb_atom_t Atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    QByteArray Property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024), nullptr);
        QByteArray value;
        if (reply)
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_atom_t m_name = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    xcb_atom_t m_pid = XCB_ATOM_NONE;
    xcb_atom_t m_type = XCB_ATOM_NONE;
    xcb_atom_t m_dialog = XCB_ATOM_NONE;
    bool m_ok = false;
};

// The processor time of every thread of a running process so far.
double Process_Cpu_Ms(pid_t pid)
{
    double ns = 0;
    QDirIterator threads(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (threads.hasNext()) {
        QFile stat(threads.next() + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

// The most memory a running process has held so far (its resident set's
// high-water mark), in KiB.
double Process_Peak_Kib(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

struct Start {
    double wall = 0;  // ms from starting the program to its window being mapped
    double cpu = 0;   // processor ms the program used until then
    double peakKib = 0;  // the most memory it held until then
    QByteArray title;  // of the window that came
    bool dialog = false;  // a message box came, not the program's window
};

// Waits for the window of a process started at timer's start; the process
// is ended then. Nothing when no window came.
std::optional<Start> Wait_For_Window(Screen &screen, const QElapsedTimer &timer, pid_t child)
{
    const auto shown = screen.Wait_For_Titled(TimeLimitMs);
    const double wall = timer.nsecsElapsed() / 1e6;
    // A program started by the centre is known by its window alone.
    const pid_t owner = child > 0 ? child : shown ? shown->owner : 0;
    const Start start{wall, owner > 0 ? Process_Cpu_Ms(owner) : 0, owner > 0 ? Process_Peak_Kib(owner) : 0,
                      shown ? shown->title : QByteArray(), shown && shown->dialog};
    if (owner > 0) {
        kill(owner, SIGKILL);
        if (child > 0)
            waitpid(child, nullptr, 0);
    }
    if (!shown)
        return std::nullopt;
    return start;
}

// Starts program and waits until its window is mapped; the program is ended
// then. Nothing when the window never came.
std::optional<Start> Time_To_Window(Screen &screen, const QByteArray &program, const QByteArray &argument,
                                    char *const *environment)
{
    char *const arguments[] = {const_cast<char *>(program.constData()),
                               argument.isEmpty() ? nullptr : const_cast<char *>(argument.constData()), nullptr};
    // What the programs print (no sound device, ...) is not the bench's.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.constData(), &quiet, nullptr, arguments, environment);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return std::nullopt;
    return Wait_For_Window(screen, timer, child);
}

// Whether a start came to the program's own window; says what came instead
// (an activity's window is never a dialog; the centre's login window is).
bool Came_To_Window(const std::optional<Start> &start, const QString &name, bool dialogExpected)
{
    if (!start) {
        std::printf("%s: no window within %d s.\n", qPrintable(name), TimeLimitMs / 1000);
        return false;
    }
    if (start->dialog && !dialogExpected) {
        std::printf("%s: a message box \"%s\" came in place of its window.\n", qPrintable(name),
                    start->title.constData());
        return false;
    }
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool Copy_Program_Folder(const QString &from, const QString &to)
{
    // Absolute, so that each file's place below the folder is its path
    // relative to it (a folder given relative to the working one copied its
    // files to the wrong places).
    const QDir source(QFileInfo(from).absoluteFilePath());
    QDirIterator it(source.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(it.filePath());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(it.filePath(), target))
            return false;
        QFile::setPermissions(target, it.fileInfo().permissions() | QFileDevice::WriteOwner);
    }
    return true;
}

// The environment of a program with a home of its own (settings, data,
// cache, temporary and runtime folders), on the bench's display and sound
// server.
QList<QByteArray> Home_Environment(const QString &home)
{
    for (const char *name : {"config", "data", "cache", "tmp", "runtime"})
        QDir().mkpath(home + QLatin1Char('/') + QString::fromLatin1(name));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray base = QFile::encodeName(home);
    QList<QByteArray> environment = {"XDG_RUNTIME_DIR=" + base + "/runtime", "XDG_CONFIG_HOME=" + base + "/config",
                                     "XDG_DATA_HOME=" + base + "/data", "XDG_CACHE_HOME=" + base + "/cache",
                                     "TMPDIR=" + base + "/tmp", "QT_QPA_PLATFORM=xcb", "DISPLAY=" + qgetenv("DISPLAY"),
                                     "LANG=C.UTF-8", "PATH=" + qgetenv("PATH"), "HOME=" + base};
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        environment << "PULSE_SERVER=" + qgetenv("PULSE_SERVER");
    return environment;
}

// What one kind of start measured, run by run.
struct Figures {
    std::vector<double> wall, cpu, peak, wallRatio, cpuRatio, peakRatio;
    void Add(const Start &start, double wall, const Start &yardstick, double yardstickWall)
    {
        this->wall.push_back(wall);
        cpu.push_back(start.cpu);
        peak.push_back(start.peakKib);
        wallRatio.push_back(wall / yardstickWall);
        cpuRatio.push_back(yardstick.cpu > 0 ? start.cpu / yardstick.cpu : 0);
        peakRatio.push_back(yardstick.peakKib > 0 ? start.peakKib / yardstick.peakKib : 0);
    }
};

// A program the bench starts itself.
struct Program {
    QString name;
    QByteArray path;
    QByteArray argument;
    QList<QByteArray> environment;
    Figures figures;

    std::optional<Start> Run(Screen &screen)
    {
        std::vector<char *> envp;
        for (QByteArray &entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        return Time_To_Window(screen, path, argument, envp.data());
    }
};

void Print_Row(const char *what, double wall, double cpu, double peak)
{
    std::printf("  %-62s %9.1f %9.1f %9.0f\n", what, wall, cpu, peak);
}

void Print_Ratio(const char *what, const Figures &figures, double target, bool withPeak)
{
    const double wall = Median(figures.wallRatio), peak = Median(figures.peakRatio);
    std::printf("  %-62s %8.2fx %8.2fx %8.2fx   target <= %gx: %s\n", what, wall, Median(figures.cpuRatio), peak,
                target, wall <= target && (!withPeak || peak <= target) ? "met" : "MISSED");
}

// The activity click's hand-off, as the centre writes it for a subject of
// ten shipped phrases; the real process seam starts the activity.
struct Click {
    QString activity;
    QString subjectText;
    NodeTag subject;

    // With what the selection read ahead, or reading everything itself.
    bool Run(const StudyReads *reads = nullptr) const
    {
        return Study_With_Activity(activity, subjectText, subject, {}, reads) == StudyOutcome::Started;
    }
};

// As a student does it: the subject selected in the tree (its reads start
// on the tree's worker), the pointer's way to the activity button, then the
// click; what is timed starts at the click.
constexpr int PointerWayMs = 250;

// The floor of the click: writing the files it writes.
double Write_Floor_Ms()
{
    const bench::StudyFiles files = bench::Last_Study_Files();
    QElapsedTimer timer;
    timer.start();
    bench::Write_Study_Files(files);
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    QStringList stages;
    for (int i = 2; i < argc; ++i)
        stages << QString::fromLocal8Bit(argv[i]);
    if (stages.isEmpty())
        stages << test::Stage_Folder();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("No X server: set DISPLAY (scripts/bench-startup.sh starts Xvfb).\n");
        return 1;
    }
    Screen screen;
    if (!screen.ok()) {
        std::printf("Cannot connect to the X server %s.\n", qgetenv("DISPLAY").constData());
        return 1;
    }

    // Program folders and homes of their own: nothing the bench does reaches
    // a build's stage or the tester's settings.
    QTemporaryDir scratch;
    std::vector<Program> centres;
    for (int i = 0; i < stages.size(); ++i) {
        const QString folder = scratch.filePath(QStringLiteral("program%1").arg(i));
        if (!Copy_Program_Folder(stages[i], folder)) {
            std::printf("Cannot copy the staged program folder %s.\n", qPrintable(stages[i]));
            return 1;
        }
        centres.push_back({QStringLiteral("centre of %1").arg(stages[i]), QFile::encodeName(folder + QStringLiteral("/lumivera")),
                           {}, Home_Environment(scratch.filePath(QStringLiteral("home%1").arg(i))), {}});
    }
    // The first centre again with 10,000 installed subjects: the start-up
    // does not grow with the catalogue.
    {
        const QString folder = scratch.filePath(QStringLiteral("wide"));
        Copy_Program_Folder(stages[0], folder);
        const QDir subjects(folder + QStringLiteral("/Subjects"));
        const QDir installed = subjects.exists() ? subjects : QDir(folder + QStringLiteral("/Temas"));
        const QStringList shipped = installed.entryList(QDir::Files, QDir::Name);
        if (shipped.isEmpty()) {
            std::printf("No installed subjects in %s.\n", qPrintable(installed.path()));
            return 1;
        }
        const QString extension = shipped[0].section(QLatin1Char('.'), -1);
        for (int s = 0; s < WideCatalogue; ++s)
            QFile::copy(installed.filePath(shipped[s % shipped.size()]),
                        installed.filePath(QStringLiteral("Subject_%1.%2").arg(s, 5, 10, QLatin1Char('0')).arg(extension)));
        centres.push_back({QStringLiteral("the same with %1 installed subjects").arg(WideCatalogue),
                           QFile::encodeName(folder + QStringLiteral("/lumivera")), {},
                           Home_Environment(scratch.filePath(QStringLiteral("homewide"))), {}});
    }
    Program minimal{QStringLiteral("minimal"), QByteArrayLiteral(LUMIVERA_MINIMAL_WINDOW), "Minimal",
                    Home_Environment(scratch.filePath(QStringLiteral("minimal"))), {}};

    // The activity's hand-off: the centre's own writer on the default
    // edition's shipped subject of ten phrases, in a program folder whose
    // activities are the first staged folder's.
    test::ProgramFolder folder;
    folder.setPaths();
    folder.copySampleSubjects();
    const QString activities = scratch.filePath(QStringLiteral("program0/Activities/"));
    for (const QString &file : QDir(activities).entryList(QDir::Files)) {
        QFile::remove(G().ActivitiesDir + file);
        QFile::copy(activities + file, G().ActivitiesDir + file);
    }
    // The click's program inherits the bench's environment, as the
    // activities inherit the centre's.
    const QString clickHome = scratch.filePath(QStringLiteral("click"));
    for (const QByteArray &entry : Home_Environment(clickHome))
        qputenv(entry.left(entry.indexOf('=')).constData(), entry.mid(entry.indexOf('=') + 1));
    // A student is logged in, as for every click (a hand-off without one
    // is refused with a message box).
    G().CurrentUserName = QStringLiteral("Student");
    std::optional<Click> click;
    for (const QString &file : List_Files(G().InstalledSubjectsDir, QStringLiteral("*.") + G().LanguageCode)) {
        test::Age_File(G().InstalledSubjectsDir + file);
        if (!click && Read_Phrases(G().InstalledSubjectsDir + file).size() == 10)
            click = Click{QStringLiteral("Flashcards"), Proper_Title(file).trimmed(), NodeTag::Subject(file)};
    }
    if (!click) {
        std::printf("No shipped subject of ten phrases in %s.\n", qPrintable(G().InstalledSubjectsDir));
        return 1;
    }
    // The first click writes the files the activity's own start reads.
    {
        test::FakePlatform fake;
        if (!click->Run() || fake.starts.isEmpty()) {
            std::printf("The activity click did not start %s.\n", qPrintable(click->activity));
            return 1;
        }
    }
    Program activity{QStringLiteral("activity"), QFile::encodeName(G().ActivitiesDir + click->activity),
                     QFile::encodeName(Study_File_Path()), Home_Environment(clickHome), {}};
    activity.environment.removeIf([](const QByteArray &entry) { return entry.startsWith("TMPDIR="); });
    activity.environment << "TMPDIR=" + QFile::encodeName(Temp_Folder());
    Figures clicks, unreadClicks;
    ReadAhead readAhead;
    std::vector<double> floors;

    // The first starts make the user stores and the settings: not counted,
    // as the first start of the minimal program is not.
    std::vector<Program *> programs;
    for (Program &centre : centres)
        programs.push_back(&centre);
    programs.push_back(&activity);
    for (Program *program : programs) {
        if (!Came_To_Window(program->Run(screen), program->name, program != &activity))
            return 1;
    }
    if (!minimal.Run(screen))
        return 1;
    for (int run = 0; run < runs; ++run) {
        std::vector<Start> starts;
        for (Program *program : programs) {
            const std::optional<Start> start = program->Run(screen);
            if (!Came_To_Window(start, program->name, program != &activity))
                return 1;
            starts.push_back(*start);
        }
        // The click as the main window runs it, with the real process start:
        // after selecting the subject and the pointer's way, then reading
        // everything itself.
        const StudyPlan plan = Study_Plan(click->subject, {});
        readAhead.Forget();
        readAhead.Start(plan);
        QThread::msleep(PointerWayMs);
        QElapsedTimer timer;
        timer.start();
        if (!click->Run(readAhead.Reads(plan).get()))
            return 1;
        const std::optional<Start> clicked = Wait_For_Window(screen, timer, 0);
        if (!Came_To_Window(clicked, QStringLiteral("activity click"), false))
            return 1;
        readAhead.Forget();
        timer.start();
        if (!click->Run())
            return 1;
        const std::optional<Start> unread = Wait_For_Window(screen, timer, 0);
        if (!Came_To_Window(unread, QStringLiteral("activity click"), false))
            return 1;
        const double floor = Write_Floor_Ms();
        const std::optional<Start> yardstick = minimal.Run(screen);
        if (!yardstick)
            return 1;
        minimal.figures.Add(*yardstick, yardstick->wall, *yardstick, yardstick->wall);
        for (size_t i = 0; i < programs.size(); ++i) {
            const bool centre = i < centres.size();
            programs[i]->figures.Add(starts[i], starts[i].wall - (centre ? DesignedWaitMs : 0), *yardstick,
                                     yardstick->wall);
        }
        clicks.Add(*clicked, clicked->wall, *yardstick, yardstick->wall + floor);
        unreadClicks.Add(*unread, unread->wall, *yardstick, yardstick->wall + floor);
        floors.push_back(floor);
    }

    std::printf("Starts to the first window, medians of %d runs in turns (%s)\n", runs,
                qEnvironmentVariableIsSet("PULSE_SERVER") ? "a sound server with a null sink present"
                                                          : "no sound server");
    std::printf("  %-62s %9s %9s %9s\n", "", "wall ms", "cpu ms", "peak KiB");
    Print_Row("minimal Qt program: to its one window", Median(minimal.figures.wall), Median(minimal.figures.cpu),
              Median(minimal.figures.peak));
    std::printf("  %-62s %9s %9s %9s\n", "ratios to the minimal program, pair by pair:", "wall", "cpu", "peak");
    for (const Program &centre : centres) {
        std::printf("%s\n", qPrintable(centre.name));
        Print_Row("to the login window, less the designed 1 s wait", Median(centre.figures.wall),
                  Median(centre.figures.cpu), Median(centre.figures.peak));
        Print_Ratio("ratio to the minimal program (wall and peak memory)", centre.figures, 1.5, &centre != &centres.back());
    }
    std::vector<double> wide;
    for (size_t run = 0; run < centres.back().figures.wall.size(); ++run)
        wide.push_back(centres.back().figures.wall[run] / centres.front().figures.wall[run]);
    std::printf("  %-62s %8.2fx   target <= 2x: %s\n", "ratio to the shipped catalogue, run by run", Median(wide),
                Median(wide) <= 2 ? "met" : "MISSED");
    std::printf("activity %s (%s, a subject of ten phrases)\n", qPrintable(click->activity), qPrintable(activities));
    Print_Row("its own start to its window", Median(activity.figures.wall), Median(activity.figures.cpu),
              Median(activity.figures.peak));
    Print_Ratio("ratio to the minimal program", activity.figures, 1.5, false);
    Print_Row(qPrintable(QStringLiteral("activity click (subject selected %1 ms before) to its window")
                             .arg(PointerWayMs)),
              Median(clicks.wall), Median(clicks.cpu), Median(clicks.peak));
    Print_Row("  the floor: write the same sounds and hand-off", Median(floors), 0, 0);
    Print_Ratio("ratio to the minimal program's start plus the floor", clicks, 1.5, false);
    Print_Row("  the click reading everything itself (no read ahead)", Median(unreadClicks.wall),
              Median(unreadClicks.cpu), Median(unreadClicks.peak));
    std::printf("  %-62s %8.2fx\n", "  its ratio to the minimal program's start plus the floor",
                Median(unreadClicks.wallRatio));
    std::printf("(processor time and peak: of the started program until its window was mapped, every\n"
                " thread; the centre's includes what its one-second wait spends processing events; the\n"
                " click's wall time includes the centre's reads, writes and process start)\n");
    Delete_Study_Files();
    return 0;
}
