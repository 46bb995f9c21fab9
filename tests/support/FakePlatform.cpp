/*
 * Installs itself as every platform seam for its lifetime, records each request in public lists,
 * and answers from queues and switches a test fills in beforehand. The constructor saves the seams
 * it replaces and the destructor puts them back, so one fake can be made inside another's
 * lifetime. Timers live on a time line shared with the fake; each timer holds it only weakly, so a
 * timer that outlives the fake neither touches it nor fails when destroyed. Nothing ticks until
 * Advance_Time is called, which runs due timers in time order and moves Now() with them.
 */
#include "FakePlatform.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace lumi::test {

class FakeTimer;

// Shared by the fake and every timer it makes; when two timers fall due at the same time,
// Advance_Time ticks the one listed first.
struct FakeTimeline {
    qint64 elapsed = 0;
    QList<FakeTimer *> timers;  // in order of creation
};

class FakeTimer final : public Timer {
public:
    FakeTimer(const std::shared_ptr<FakeTimeline> &timeline, int milliseconds, std::function<void()> tick)
        : interval(milliseconds), tick(std::move(tick)), m_timeline(timeline)
    {
        timeline->timers.append(this);
    }
    ~FakeTimer() override
    {
        // The lock fails once the fake is gone, and then there is no list to leave.
        if (auto timeline = m_timeline.lock())
            timeline->timers.removeOne(this);
    }
    void Set_Enabled(bool on) override
    {
        // Switching on a timer that is already on must not push its due time back.
        if (on == enabled)
            return;
        enabled = on;
        // Enabling starts a fresh interval from the current elapsed time; disabling also moves
        // due, which is harmless because only enabled timers tick.
        Restart();
    }
    bool Enabled() const override { return enabled; }
    void Set_Interval(int milliseconds) override
    {
        interval = milliseconds;
        // A new interval restarts the count from now, even while the timer is off.
        Restart();
    }
    int Interval() const override { return interval; }

    int interval;
    bool enabled = false;
    qint64 due = 0;
    std::function<void()> tick;

private:
    void Restart()
    {
        if (auto timeline = m_timeline.lock())
            due = timeline->elapsed + interval;
    }
    std::weak_ptr<FakeTimeline> m_timeline;
};

FakePlatform::FakePlatform() : m_previous(platform()), m_timeline(std::make_shared<FakeTimeline>())
{
    // All ten seams of the platform are this one object.
    platform() = Platform{this, this, this, this, this, this, this, this, this, this};
}

QString FakePlatform::Save_File_Name(const QString &title, const QString &suggestedName, const QString &filter)
{
    saveDialogs.append({title, suggestedName, filter});
    // A dialog is recorded even when no answer is queued; it then reports a cancel with an empty
    // path.
    return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
}

QString FakePlatform::Open_File_Name(const QString &, const QString &)
{
    return openAnswers.isEmpty() ? QString() : openAnswers.dequeue();
}

FakePlatform::~FakePlatform()
{
    platform() = m_previous;
}

bool FakePlatform::Open_Target(const QString &target)
{
    openedTargets.append(target);
    // Every target is recorded; opening fails when the target starts with any entry of unopenable.
    return std::none_of(unopenable.cbegin(), unopenable.cend(),
                        [&target](const QString &start) { return target.startsWith(start); });
}

bool FakePlatform::Open_Folder(const QString &path)
{
    openedFolders.append(path);
    return foldersOpen;
}

Answer FakePlatform::Message_Box(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    boxes.append({text, title, buttons, icon});
    // Boxes with only an Ok button return Ok without taking an answer from the queue; any other
    // box takes the next queued answer, or No when none is left.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return answers.isEmpty() ? Answer::No : answers.dequeue();
}

void FakePlatform::Show_Notice(const Notice &notice)
{
    notices.append(notice);
    noticeTexts.append(notice.text);
    noticeVisible = true;
}

void FakePlatform::Set_Notice_Text(const QString &text)
{
    // The text is recorded even when no notice was shown, but only the last shown notice is
    // changed.
    noticeTexts.append(text);
    if (!notices.isEmpty())
        notices.last().text = text;
}

void FakePlatform::Set_Notice_Title(const QString &title)
{
    if (!notices.isEmpty())
        notices.last().title = title;
}

void FakePlatform::Play_Sound_File(const QString &path)
{
    soundFiles.append(path);
    QFile file(path);
    // The bytes are read at play time, so a test can still check a file deleted afterwards; a file
    // that cannot be opened records empty bytes.
    soundFileBytes.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

bool FakePlatform::Start_Program(const QString &program, const QStringList &arguments, const QString &tempFolder,
                                 QString *error)
{
    starts.append({program, arguments, tempFolder});
    // The error text is written only on failure and only when the caller passed a pointer.
    if (!startSucceeds && error)
        *error = QStringLiteral("No such file or directory");
    return startSucceeds;
}

double FakePlatform::Rnd()
{
    if (!randomValues.isEmpty())
        return randomValues.dequeue();
    // A fixed linear congruential sequence: repeatable, spread over [0, 1).
    m_sequence = m_sequence * 1103515245u + 12345u;
    return double((m_sequence >> 8) & 0xFFFFFF) / double(0x1000000);
}

std::unique_ptr<Timer> FakePlatform::Create_Timer(int milliseconds, std::function<void()> tick)
{
    return std::make_unique<FakeTimer>(m_timeline, milliseconds, std::move(tick));
}

void FakePlatform::Advance_Time(qint64 milliseconds)
{
    const qint64 end = m_timeline->elapsed + milliseconds;
    for (;;) {
        FakeTimer *next = nullptr;
        for (FakeTimer *timer : std::as_const(m_timeline->timers)) {
            // Timers with a zero interval are skipped, else one would fall due again at the same
            // time forever; the strict comparison keeps the earliest-created timer among ties.
            if (timer->enabled && timer->interval > 0 && timer->due <= end && (!next || timer->due < next->due))
                next = timer;
        }
        if (!next)
            break;
        // Example: a 100 ms timer enabled at 0 with Advance_Time(250) ticks at 100 and 200, then
        // time stops at 250 with the timer next due at 300, and Now() has moved 250 ms.
        now = now.addMSecs(next->due - m_timeline->elapsed);
        m_timeline->elapsed = next->due;
        next->due += next->interval;
        // The tick may switch timers, or delete this one.
        const std::function<void()> tick = next->tick;
        tick();
    }
    // After the last tick, time still moves on to the end asked for.
    now = now.addMSecs(end - m_timeline->elapsed);
    m_timeline->elapsed = end;
}

qint64 FakePlatform::Elapsed_Time() const
{
    return m_timeline->elapsed;
}

void FakePlatform::Wait_Seconds(int seconds)
{
    waits.append(seconds);
    if (closeNoticeOnWait)
        noticeVisible = false;
    // Lets queued events run, as they would during a real wait.
    QCoreApplication::processEvents();
}

}  // namespace lumi::test
