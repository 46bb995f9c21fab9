#pragma once
// The seams through which the logic reaches the platform. The centre installs
// real implementations (ui/), tests install fakes; nothing else is replaced.

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace lumi {

enum class Icon { None, Critical, Exclamation, Information, Question };
// YesNoDefaultNo: Yes and No with No as the default button, for questions
// where Enter pressed by a slip must not lose anything.
enum class Buttons { Ok, YesNo, YesNoDefaultNo };
enum class Answer { Ok, Yes, No };

// One use of the program's own message window.
struct Notice {
    QString title;
    QString text;
    int heightTwips = 2000;
    double fontSize = 9.75;
};

class MessageSeam {
public:
    virtual ~MessageSeam() = default;
    // The platform's modal message box.
    virtual Answer Message_Box(const QString &text, const QString &title, Buttons buttons, Icon icon) = 0;
    // The message window as a notice while working: shown without waiting.
    virtual void Show_Notice(const Notice &notice) = 0;
    virtual void Set_Notice_Text(const QString &text) = 0;
    virtual void Set_Notice_Title(const QString &title) = 0;
    virtual bool Notice_Visible() const = 0;
    virtual void Close_Notice() = 0;
    // The message window as a message to acknowledge: waits until closed.
    virtual void Show_Message(const Notice &message) = 0;
};

class SoundSeam {
public:
    virtual ~SoundSeam() = default;
    // Plays a sound of the program's resources without waiting; a new sound
    // cuts the one still playing.
    virtual void Play_Resource_Sound(const QString &name) = 0;
    // Plays a wave file and returns when it has ended (or could not play).
    virtual void Play_Sound_File(const QString &path) = 0;
};

class WebSeam {
public:
    virtual ~WebSeam() = default;
    // Opens an address or a local file with the platform's opener. False
    // when it could not be opened (no opener, no program for it, no file).
    virtual bool Open_Target(const QString &target) = 0;
    // Shows a folder in the platform's file manager; false as above.
    virtual bool Open_Folder(const QString &path) = 0;
};

class ProcessSeam {
public:
    virtual ~ProcessSeam() = default;
    // Starts a program with an argument list (never through a shell) and the
    // given temporary folder as TMPDIR. False with *error set on failure.
    virtual bool Start_Program(const QString &program, const QStringList &arguments, const QString &tempFolder,
                               QString *error) = 0;
};

class ClockSeam {
public:
    virtual ~ClockSeam() = default;
    virtual QDateTime Now() = 0;
    // Seeds the random numbers from the time of day.
    virtual void Randomize() = 0;
    // A uniform fraction in [0, 1).
    virtual double Rnd() = 0;
    // Waits while window events keep being processed.
    virtual void Wait_Seconds(int seconds) = 0;
};

// A window timer: while on, it ticks every Interval milliseconds on the window
// thread. An interval of 0 never ticks. Switching on a timer that is already
// on changes nothing; a new interval starts the count again.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void Set_Enabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    virtual void Set_Interval(int milliseconds) = 0;
    virtual int Interval() const = 0;
};

class TimerSeam {
public:
    virtual ~TimerSeam() = default;
    // A new timer, switched off, that calls tick on each tick.
    virtual std::unique_ptr<Timer> Create_Timer(int milliseconds, std::function<void()> tick) = 0;
};

class ScreenSeam {
public:
    virtual ~ScreenSeam() = default;
    virtual QSize Screen_Size() = 0;  // in pixels
};

class NetworkSeam {
public:
    virtual ~NetworkSeam() = default;
    // True when the vendor's web site (caption 94) can be reached now: a
    // network route alone is not enough.
    virtual bool Is_Online() = 0;
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // The platform's standard save dialog, offering suggestedName (a bare
    // file name) in the user's documents folder. The chosen path, or "" when
    // the user cancelled.
    virtual QString Save_File_Name(const QString &title, const QString &suggestedName, const QString &filter) = 0;
    // The open dialog for an existing file, starting in the documents
    // folder. The chosen path, or "" when the user cancelled.
    virtual QString Open_File_Name(const QString &title, const QString &filter) = 0;
};

class ExitSeam {
public:
    virtual ~ExitSeam() = default;
    // Ends the program at once. A fake may return; End_Program then throws.
    virtual void End_Program(int code) = 0;
};

// Thrown when the program was ended through a seam that returned.
struct ProgramEnded {
    int code = 0;
};

struct Platform {
    MessageSeam *messages = nullptr;
    SoundSeam *sound = nullptr;
    WebSeam *web = nullptr;
    ProcessSeam *process = nullptr;
    ClockSeam *clock = nullptr;
    ScreenSeam *screen = nullptr;
    NetworkSeam *network = nullptr;
    ExitSeam *exit = nullptr;
    TimerSeam *timers = nullptr;
    DialogSeam *dialogs = nullptr;
};

// The seams in use. Until something else is installed, headless defaults
// serve (messages go to the error stream, sounds are silent).
Platform &platform();
// The defaults that need no windows (clock, process, network, web, exit,
// timers; a save dialog that is always cancelled).
Platform Headless_Platform();

// The title of a box that has no title of its own: the product's name.
QString Default_Title();

// Convenience wrappers.
Answer Message_Box(const QString &text, const QString &title, Buttons buttons, Icon icon);
void Wait_Seconds(int seconds);
void Play_Resource_Sound(const QString &name);
void Play_Sound_File(const QString &path);
std::unique_ptr<Timer> Create_Timer(int milliseconds, std::function<void()> tick);
// Ends the program; the end step (if any) runs first, once.
[[noreturn]] void End_Program(int code = 0);
// What has to run whichever way the program ends: the main window's
// clean-up. An empty step removes it.
void Set_Program_End_Step(std::function<void()> step);

}  // namespace lumi
