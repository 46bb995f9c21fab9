#pragma once

#include <thread>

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

}  // namespace lumi
