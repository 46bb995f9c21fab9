#pragma once
// Progress shown while a long loop runs (the splash log, the wait notice):
// at most once a screen frame. Showing every item, and handling the window
// events after each, made a catalogue of thousands of subjects load for
// seconds longer than its reads took.

#include <QElapsedTimer>

#include <algorithm>

namespace lumi {

class FramePacer {
public:
    static constexpr int FrameMs = 16;
    // True at the first call, then at most once a frame: at the first look
    // at the clock after a frame has passed since the last true.
    bool Due()
    {
        // Items that come quickly are not each worth a look at the clock:
        // while the looks find little time gone, they are spaced out (up to
        // MaxStride items apart), and a slow stretch brings them back to
        // every item.
        if (m_skip > 0) {
            --m_skip;
            return false;
        }
        if (!m_clock.isValid()) {
            m_clock.start();
            return true;
        }
        const qint64 now = m_clock.nsecsElapsed();
        m_stride = now - m_lastLook < QuickNs ? std::min(m_stride * 2, MaxStride) : 1;
        m_skip = m_stride - 1;
        m_lastLook = now;
        if (now - m_lastDue < FrameMs * qint64(1000000))
            return false;
        m_lastDue = now;
        return true;
    }

private:
    static constexpr int MaxStride = 32;
    static constexpr qint64 QuickNs = 200000;  // 0.2 ms between two looks
    QElapsedTimer m_clock;  // started at the first item, which is due
    qint64 m_lastDue = 0;
    qint64 m_lastLook = 0;
    int m_stride = 1;
    int m_skip = 0;
};

}  // namespace lumi
