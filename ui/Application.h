#pragma once
// The program-wide settings of the centre's application object.

#include "FontWarmUp.h"
#include "SessionBus.h"
#include <QString>

#include <thread>

class QApplication;

namespace lumi::ui {

// Names the application after the built edition (the settings and the
// desktop find it by them) without a display name, so that every window
// title is exactly the one its window sets; installs Qt's own texts in the
// students' language and keeps empty titles empty.
void Prepare_Centre_Application(QApplication &app);

// Where the session bus cannot be reached (core/SessionBus.h): the centre
// and the activities skip it alike.
using lumi::Unreachable_Session_Bus_Address;
using lumi::Skip_Unreachable_Session_Bus;

// Work the first windows will wait for, done on another processor while the
// main window is built: the list of fonts (once the font configuration,
// begun before the application object, is read) and the stores' decoding
// algorithms. Both are made
// once a run and shared by every thread, which waits for them if they are
// not ready. Ends its thread when it goes.
class StartupWarmUp {
public:
    explicit StartupWarmUp(FontConfigurationWarmUp &fonts);
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp &) = delete;
    StartupWarmUp &operator=(const StartupWarmUp &) = delete;

private:
    std::thread m_thread;
};

}  // namespace lumi::ui
