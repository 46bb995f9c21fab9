#pragma once
// Progress shown while a long loop runs (the splash log, the wait notice):
// at most once a screen frame. Showing every item, and handling the window
// events after each, made a catalogue of thousands of subjects load for
// seconds longer than its reads took.

#include <QElapsedTimer>

namespace lumi {

class FramePacer {
public:
    static constexpr int FrameMs = 16;
    // True at the first call, then once a frame has passed since the last true.
    bool Due()
    {
        if (m_last.isValid() && m_last.elapsed() < FrameMs)
            return false;
        m_last.start();
        return true;
    }

private:
    QElapsedTimer m_last;
};

}  // namespace lumi
