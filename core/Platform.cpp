#include "Platform.h"

#include "Globals.h"
#include "Modules.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>
#include <utility>

#ifdef Q_OS_LINUX
#include <signal.h>
#include <spawn.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace lumi {
namespace {

class StreamMessages final : public MessageSeam {
public:
    Answer Message_Box(const QString &text, const QString &title, Buttons buttons, Icon) override
    {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(title), qPrintable(text));
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
    void Show_Notice(const Notice &) override { m_visible = true; }
    void Set_Notice_Text(const QString &) override {}
    void Set_Notice_Title(const QString &) override {}
    bool Notice_Visible() const override { return m_visible; }
    void Close_Notice() override { m_visible = false; }
    void Show_Message(const Notice &message) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(message.text));
    }

private:
    bool m_visible = false;
};

class SilentSound final : public SoundSeam {
public:
    void Play_Resource_Sound(const QString &) override {}
    void Play_Sound_File(const QString &) override {}
};

// How long an opener is given to fail: one that fails (no program for the
// target, no such file) does so at once; one still at work after this has
// started a program, which may run for hours.
constexpr int OpenerVerdictMs = 2000;

// Opens through the desktop's opener and waits a little for its verdict,
// handling events meanwhile. Without the opener, Qt's own way.
bool Open_With_Desktop(const QUrl &url)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(OpenerVerdictMs, &loop, &QEventLoop::quit);
    process->start();
    loop.exec();
    if (process->state() != QProcess::NotRunning) {
        // Still at work: it opened something. It is kept (and never ended by
        // us) until it ends by itself.
        static auto *atWork = new QList<QProcess *>;
        atWork->append(process);
        QObject::connect(process, &QProcess::finished, process, [process] {
            atWork->removeOne(process);
            process->deleteLater();
        });
        return true;
    }
    const bool opened = process->error() == QProcess::UnknownError && process->exitStatus() == QProcess::NormalExit
        && process->exitCode() == 0;
    delete process;
    return opened;
}

class DesktopWeb final : public WebSeam {
public:
    bool Open_Target(const QString &target) override
    {
        return Open_With_Desktop(target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target));
    }
    bool Open_Folder(const QString &path) override { return Open_With_Desktop(QUrl::fromLocalFile(path)); }
};

class DetachedProcess final : public ProcessSeam {
public:
    bool Start_Program(const QString &program, const QStringList &arguments, const QString &tempFolder,
                       QString *error) override
    {
#ifdef Q_OS_LINUX
        // posix_spawn starts the program without copying the centre's
        // memory map (twice, for a detached start): that copy cost several
        // milliseconds of every activity click. A thread of its own collects
        // the program's end, so no finished program is left behind.
        QList<QByteArray> argumentBytes{QFile::encodeName(program)};
        for (const QString &argument : arguments)
            argumentBytes << QFile::encodeName(argument);
        QList<QByteArray> environmentBytes;
        for (char **entry = environ; *entry; ++entry) {
            const QByteArray variable(*entry);
            if (tempFolder.isEmpty()
                || !(variable.startsWith("TMPDIR=") || variable.startsWith("TEMP=") || variable.startsWith("TMP=")))
                environmentBytes << variable;
        }
        if (!tempFolder.isEmpty()) {
            const QByteArray folder = QFile::encodeName(tempFolder);
            environmentBytes << "TMPDIR=" + folder << "TEMP=" + folder << "TMP=" + folder;
        }
        std::vector<char *> argv, envp;
        for (QByteArray &argument : argumentBytes)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        for (QByteArray &variable : environmentBytes)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        // The program starts with the signals as a fresh process has them.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t child = 0;
        const int failed = posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        if (failed == 0) {
            std::thread([child] { waitpid(child, nullptr, 0); }).detach();
            return true;
        }
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(failed));
        return false;
#else
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!tempFolder.isEmpty()) {
            environment.insert(QStringLiteral("TMPDIR"), tempFolder);
            environment.insert(QStringLiteral("TEMP"), tempFolder);
            environment.insert(QStringLiteral("TMP"), tempFolder);
        }
        process.setProcessEnvironment(environment);
        if (process.startDetached())
            return true;
        if (error)
            *error = process.errorString();
        return false;
#endif
    }
};

class SystemClock final : public ClockSeam {
public:
    QDateTime Now() override { return QDateTime::currentDateTime(); }
    void Randomize() override { m_random.seed(quint32(QTime::currentTime().msecsSinceStartOfDay())); }
    double Rnd() override { return m_random.generateDouble(); }
    void Wait_Seconds(int seconds) override
    {
        // Events are handled as they come; in between the program sleeps
        // instead of asking for events every few milliseconds.
        QEventLoop loop;
#ifdef Q_OS_LINUX
        // The end comes from a timer file: the event loop wakes the moment
        // it expires, where its own timers, counted in whole milliseconds,
        // end a wait up to two milliseconds late.
        const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (timer >= 0) {
            itimerspec at {};
            at.it_value.tv_sec = seconds;
            if (timerfd_settime(timer, 0, &at, nullptr) == 0) {
                QSocketNotifier expired(timer, QSocketNotifier::Read);
                QObject::connect(&expired, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
                loop.exec();
                ::close(timer);
                return;
            }
            ::close(timer);
        }
#endif
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    QRandomGenerator m_random{quint32(QTime::currentTime().msecsSinceStartOfDay())};
};

// How long the web site is given to take a connection.
constexpr int SiteAnswerMs = 2000;

// Asks the network module, loaded at the first question; without it the
// machine counts as offline. Without a network up nothing is tried; with
// one, the site's host must answer.
class SystemNetwork final : public NetworkSeam {
public:
    bool Is_Online() override
    {
        NetworkAccess *access = Network_Access();
        return access && access->Is_Online() && access->Reaches(Caption(94), SiteAnswerMs);
    }
};

class QtTimer final : public Timer {
public:
    QtTimer(int milliseconds, std::function<void()> tick)
    {
        m_timer.setInterval(milliseconds);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(tick));
    }
    void Set_Enabled(bool enabled) override
    {
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        Apply();
    }
    bool Enabled() const override { return m_enabled; }
    void Set_Interval(int milliseconds) override
    {
        m_timer.setInterval(milliseconds);
        Apply();
    }
    int Interval() const override { return m_timer.interval(); }

private:
    void Apply()
    {
        if (m_enabled && m_timer.interval() > 0)
            m_timer.start();
        else
            m_timer.stop();
    }
    QTimer m_timer;
    bool m_enabled = false;
};

class QtTimers final : public TimerSeam {
public:
    std::unique_ptr<Timer> Create_Timer(int milliseconds, std::function<void()> tick) override
    {
        return std::make_unique<QtTimer>(milliseconds, std::move(tick));
    }
};

// Without windows nobody can choose a file: as if cancelled.
class NoDialogs final : public DialogSeam {
public:
    QString Save_File_Name(const QString &, const QString &, const QString &) override { return QString(); }
    QString Open_File_Name(const QString &, const QString &) override { return QString(); }
};

class ProcessExit final : public ExitSeam {
public:
    void End_Program(int code) override { std::exit(code); }
};

}  // namespace

Platform Headless_Platform()
{
    static StreamMessages messages;
    static SilentSound sound;
    static DesktopWeb web;
    static DetachedProcess process;
    static SystemClock clock;
    static SystemNetwork network;
    static ProcessExit exit;
    static QtTimers timers;
    static NoDialogs dialogs;
    static class : public ScreenSeam {
    public:
        QSize Screen_Size() override { return QSize(1024, 768); }
    } screen;
    return Platform{&messages, &sound, &web, &process, &clock, &screen, &network, &exit, &timers, &dialogs};
}

Platform &platform()
{
    static Platform current = Headless_Platform();
    return current;
}

QString Default_Title()
{
    return G().ProductTitle;
}

Answer Message_Box(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    return platform().messages->Message_Box(text, title, buttons, icon);
}

void Wait_Seconds(int seconds)
{
    platform().clock->Wait_Seconds(seconds);
}

void Play_Resource_Sound(const QString &name)
{
    platform().sound->Play_Resource_Sound(name);
}

void Play_Sound_File(const QString &path)
{
    platform().sound->Play_Sound_File(path);
}

std::unique_ptr<Timer> Create_Timer(int milliseconds, std::function<void()> tick)
{
    return platform().timers->Create_Timer(milliseconds, std::move(tick));
}

namespace {
std::function<void()> &programEndStep()
{
    static std::function<void()> step;
    return step;
}
}  // namespace

void Set_Program_End_Step(std::function<void()> step)
{
    programEndStep() = std::move(step);
}

void End_Program(int code)
{
    // Taken before it runs, so an end inside the step cannot run it again.
    if (const std::function<void()> step = std::exchange(programEndStep(), nullptr))
        step();
    platform().exit->End_Program(code);
    throw ProgramEnded{code};
}

}  // namespace lumi
