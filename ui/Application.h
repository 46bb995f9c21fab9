#pragma once
// The program-wide settings of the centre's application object.

#include <QString>

#include <thread>

class QApplication;

namespace lumi::ui {

// Names the application after the built edition (the settings and the
// desktop find it by them) without a display name, so that every window
// title is exactly the one its window sets; installs Qt's own texts in the
// students' language and keeps empty titles empty.
void Prepare_Centre_Application(QApplication &app);

// The session bus address that tells the bus library there is none, or an
// empty text when one may be found: none is set, there is no bus socket in the
// runtime folder and no program to start one. The library would otherwise
// look for that program in every folder of the search path, in a process of
// its own, at the first text a window shows.
QString Unreachable_Session_Bus_Address(bool addressSet, const QString &runtimeFolder, const QString &binFolder,
                                        const QString &searchPath);

// Sets that address for this process where it applies; called before the
// application object is made.
void Skip_Unreachable_Session_Bus();

// Work the first windows will wait for, done on another processor while the
// main window is built: the list of fonts (the font configuration is read
// whole the first time) and the stores' decoding algorithms. Both are made
// once a run and shared by every thread, which waits for them if they are
// not ready. Ends its thread when it goes.
class StartupWarmUp {
public:
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp &) = delete;
    StartupWarmUp &operator=(const StartupWarmUp &) = delete;

private:
    std::thread m_thread;
};

}  // namespace lumi::ui
