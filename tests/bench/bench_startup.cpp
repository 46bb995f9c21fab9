// Start-up time: from starting the centre's process to its login window
// being mapped on the screen, less the designed one-second wait, beside a
// minimal Qt program that shows one window, measured the same way and in
// turns with it. Prints medians and the ratio of each pair.
//
//   bench_startup [RUNS] [STAGED_PROGRAM_FOLDER...]
//
// Needs an X server with no window manager in DISPLAY (scripts/bench-startup.sh
// starts one with Xvfb). The centre runs from a copy of the staged program
// folder with settings, data and temporary folders of its own; the first
// start, which creates the user store, is not counted. Other builds' staged
// folders may be given, to compare builds in turns with the same yardstick.

#include "Captions.h"
#include "Globals.h"
#include "TestFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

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

namespace {

constexpr double DesignedWaitMs = 1000;
constexpr int TimeLimitMs = 30000;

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
        xcb_flush(m_connection);
        m_ok = true;
    }
    ~Screen() { xcb_disconnect(m_connection); }
    bool ok() const { return m_ok; }

    // Waits until a window titled title is mapped; false after the limit.
    bool Wait_For(const QByteArray &title, int limitMs)
    {
        QElapsedTimer waited;
        waited.start();
        const int fd = xcb_get_file_descriptor(m_connection);
        while (waited.elapsed() < limitMs) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
                std::free(event);
                if (mapped && Title(window) == title)
                    return true;
            }
            pollfd wait {fd, POLLIN, 0};
            poll(&wait, 1, 50);
        }
        return false;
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

    QByteArray Title(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_name, m_utf8, 0, 1024), nullptr);
        QByteArray title;
        if (reply)
            title = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return title;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_atom_t m_name = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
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
};

// Starts program and waits until its window titled title is mapped; the
// program is ended then. Nothing when the window never came.
std::optional<Start> Time_To_Window(Screen &screen, const QByteArray &program, const QByteArray &argument,
                                    const QByteArray &title, char *const *environment)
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
    const bool shown = screen.Wait_For(title, TimeLimitMs);
    const Start start{timer.nsecsElapsed() / 1e6, Process_Cpu_Ms(child), Process_Peak_Kib(child)};
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (!shown)
        return std::nullopt;
    return start;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool Copy_Folder(const QString &from, const QString &to)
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

// One program to start: the centre of a staged folder or the minimal one,
// each with a home of its own.
struct Program {
    QString name;
    QByteArray path;
    QByteArray argument;
    QByteArray title;
    QList<QByteArray> environment;
    std::vector<double> wall, cpu, wallRatio, cpuRatio, peak;

    void Make_Home(const QString &home)
    {
        for (const char *name : {"config", "data", "cache", "tmp", "runtime"})
            QDir().mkpath(home + QLatin1Char('/') + QString::fromLatin1(name));
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray base = QFile::encodeName(home);
        environment = {"XDG_RUNTIME_DIR=" + base + "/runtime", "XDG_CONFIG_HOME=" + base + "/config",
                       "XDG_DATA_HOME=" + base + "/data", "XDG_CACHE_HOME=" + base + "/cache", "TMPDIR=" + base + "/tmp",
                       "QT_QPA_PLATFORM=xcb", "DISPLAY=" + qgetenv("DISPLAY"), "LANG=C.UTF-8",
                       "PATH=" + qgetenv("PATH"), "HOME=" + base};
    }
    std::optional<Start> Run(Screen &screen)
    {
        std::vector<char *> envp;
        for (QByteArray &entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        return Time_To_Window(screen, path, argument, title, envp.data());
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    QStringList stages;
    for (int i = 2; i < argc; ++i)
        stages << QString::fromLocal8Bit(argv[i]);
    if (stages.isEmpty())
        stages << lumi::test::Stage_Folder();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("No X server: set DISPLAY (scripts/bench-startup.sh starts Xvfb).\n");
        return 1;
    }
    Screen screen;
    if (!screen.ok()) {
        std::printf("Cannot connect to the X server %s.\n", qgetenv("DISPLAY").constData());
        return 1;
    }

    // The login window's title, from the staged template's captions.
    QByteArray loginTitle;
    {
        lumi::test::ProgramFolder captions;
        loginTitle = (lumi::Caption(29) + QLatin1Char(' ') + lumi::G().ProductTitle).toUtf8();
    }

    // Program folders and homes of their own: nothing the bench does reaches
    // a build's stage or the tester's settings.
    QTemporaryDir scratch;
    std::vector<Program> programs;
    for (int i = 0; i < stages.size(); ++i) {
        const QString folder = scratch.filePath(QStringLiteral("program%1").arg(i));
        if (!Copy_Folder(stages[i], folder)) {
            std::printf("Cannot copy the staged program folder %s.\n", qPrintable(stages[i]));
            return 1;
        }
        Program centre{QStringLiteral("centre of %1").arg(stages[i]), QFile::encodeName(folder + QStringLiteral("/lumivera")),
                       {}, loginTitle, {}, {}, {}, {}, {}};
        centre.Make_Home(scratch.filePath(QStringLiteral("home%1").arg(i)));
        programs.push_back(std::move(centre));
    }
    Program minimal{QStringLiteral("minimal"), QByteArrayLiteral(LUMIVERA_MINIMAL_WINDOW), "Minimal", "Minimal", {}, {},
                    {}, {}, {}};
    minimal.Make_Home(scratch.filePath(QStringLiteral("minimal")));

    // The first start makes the user store and the settings: not counted,
    // as the first start of the minimal program is not.
    for (Program *program : {&programs.front(), &programs.back(), &minimal}) {
        if (!program->Run(screen)) {
            std::printf("%s: no window within %d s.\n", qPrintable(program->name), TimeLimitMs / 1000);
            return 1;
        }
    }
    for (int run = 0; run < runs; ++run) {
        std::vector<Start> starts;
        for (Program *program : [&] {
                 std::vector<Program *> all;
                 for (Program &centre : programs)
                     all.push_back(&centre);
                 all.push_back(&minimal);
                 return all;
             }()) {
            const std::optional<Start> start = program->Run(screen);
            if (!start) {
                std::printf("%s: no window within %d s.\n", qPrintable(program->name), TimeLimitMs / 1000);
                return 1;
            }
            starts.push_back(*start);
        }
        const Start &yardstick = starts.back();
        minimal.wall.push_back(yardstick.wall);
        minimal.cpu.push_back(yardstick.cpu);
        minimal.peak.push_back(yardstick.peakKib);
        for (size_t i = 0; i < programs.size(); ++i) {
            const double wall = starts[i].wall - DesignedWaitMs;
            programs[i].wall.push_back(wall);
            programs[i].cpu.push_back(starts[i].cpu);
            programs[i].peak.push_back(starts[i].peakKib);
            programs[i].wallRatio.push_back(wall / yardstick.wall);
            programs[i].cpuRatio.push_back(starts[i].cpu / yardstick.cpu);
        }
    }
    std::printf("Start-up to the first window, medians of %d runs in turns\n", runs);
    std::printf("  %-60s %9s %9s %9s\n", "", "wall ms", "cpu ms", "peak KiB");
    std::printf("  %-60s %9.1f %9.1f %9.0f\n", "minimal Qt program: to its one window", Median(minimal.wall),
                Median(minimal.cpu), Median(minimal.peak));
    for (const Program &centre : programs) {
        std::printf("%s\n", qPrintable(centre.name));
        std::printf("  %-60s %9.1f %9.1f %9.0f\n", "to the login window, less the designed 1 s wait", Median(centre.wall),
                    Median(centre.cpu), Median(centre.peak));
        const double ratio = Median(centre.wallRatio);
        std::printf("  %-60s %8.2fx %8.2fx   target <= 2x: %s\n", "ratio to the minimal program, pair by pair", ratio,
                    Median(centre.cpuRatio), ratio <= 2 ? "met" : "MISSED");
    }
    std::printf("(processor time: every thread of the program until its window was mapped; the centre's\n"
                " includes what its one-second wait spends processing events; peak: the most resident memory\n"
                " the program held until its window was mapped)\n");
    return 0;
}
