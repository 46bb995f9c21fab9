#pragma once

#include <QList>

#include <thread>

class QFont;

namespace lumi
{

// Reads the system's font configuration on a thread of its own: the largest
// part of the first text a program shows (tens of configuration files parsed,
// every font cache mapped). Made first thing in main, it runs beside the
// loading of the display's plugin and the connection to the display; the
// fonts are looked up only after Wait(). Waits when it goes.
class FontConfigurationWarmUp {
public:
    FontConfigurationWarmUp();
    ~FontConfigurationWarmUp();
    FontConfigurationWarmUp(const FontConfigurationWarmUp &) = delete;
    FontConfigurationWarmUp &operator=(const FontConfigurationWarmUp &) = delete;

    // Once, from one thread.
    void Wait();

private:
    std::thread m_thread;
};

// Lists the fonts and looks up the families the windows ask for (each
// family is looked up once and remembered for every thread); on a thread
// other than the windows', once the application object exists.
void Look_Up_Fonts(const QList<QFont> &fonts);

}  // namespace lumi
