#include "FontWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace lumi
{

// The configuration read here is the one every later caller gets (the
// library keeps the first it makes).
FontConfigurationWarmUp::FontConfigurationWarmUp() : m_thread([] { FcInit(); })
{
}

FontConfigurationWarmUp::~FontConfigurationWarmUp()
{
    Wait();
}

void FontConfigurationWarmUp::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace lumi
