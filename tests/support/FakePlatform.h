#pragma once
// Fakes of every platform seam, recording what the logic asked for.

#include "Platform.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <memory>

namespace lumi::test {

struct FakeTimeline;

struct RecordedBox {
    QString text;
    QString title;
    Buttons buttons;
    Icon icon;
};

struct RecordedStart {
    QString program;
    QStringList arguments;
    QString tempFolder;
};

class FakePlatform final : public MessageSeam,
                           public SoundSeam,
                           public WebSeam,
                           public ProcessSeam,
                           public ClockSeam,
                           public ScreenSeam,
                           public NetworkSeam,
                           public ExitSeam,
                           public TimerSeam,
                           public DialogSeam {
public:
    FakePlatform();   // installs itself
    ~FakePlatform() override;  // restores the previous seams

    // Messages.
    Answer Message_Box(const QString &text, const QString &title, Buttons buttons, Icon icon) override;
    void Show_Notice(const Notice &notice) override;
    void Set_Notice_Text(const QString &text) override;
    void Set_Notice_Title(const QString &title) override;
    bool Notice_Visible() const override { return noticeVisible; }
    void Close_Notice() override { noticeVisible = false; }
    void Show_Message(const Notice &message) override { messages.append(message); }

    // Sound.
    void Play_Resource_Sound(const QString &name) override { resourceSounds.append(name); }
    void Play_Sound_File(const QString &path) override;

    // Web.
    bool Open_Target(const QString &target) override;
    bool Open_Folder(const QString &path) override;

    // Programs.
    bool Start_Program(const QString &program, const QStringList &arguments, const QString &tempFolder,
                       QString *error) override;

    // Clock and random numbers.
    QDateTime Now() override { return now; }
    void Randomize() override { ++randomizeCount; }
    double Rnd() override;
    void Wait_Seconds(int seconds) override;

    QSize Screen_Size() override { return screenSize; }
    bool Is_Online() override { return online; }
    void End_Program(int code) override { endedWith.append(code); }

    // Save dialogs answer from saveAnswers (cancelled when it is empty).
    QString Save_File_Name(const QString &title, const QString &suggestedName, const QString &filter) override;
    // Open dialogs answer from openAnswers (cancelled when it is empty).
    QString Open_File_Name(const QString &title, const QString &filter) override;

    // Timers run on a time line of their own: nothing ticks until a test
    // lets time pass.
    std::unique_ptr<Timer> Create_Timer(int milliseconds, std::function<void()> tick) override;
    // Lets the given milliseconds pass: every timer that is on ticks when its
    // time comes, earliest first; Now() moves on with them.
    void Advance_Time(qint64 milliseconds);
    // Milliseconds let pass since this fake was made.
    qint64 Elapsed_Time() const;

    // What the logic did.
    QList<RecordedBox> boxes;
    QList<Notice> notices;      // notices shown
    QStringList noticeTexts;    // every text a notice showed
    QList<Notice> messages;     // messages to acknowledge
    bool noticeVisible = false;
    QStringList resourceSounds;
    QStringList soundFiles;
    QList<QByteArray> soundFileBytes;  // the file's bytes when it was played
    QStringList openedTargets;        // every target asked for, opened or not
    QStringList openedFolders;
    QList<RecordedStart> starts;
    QList<int> waits;
    QList<int> endedWith;
    struct SaveDialog {
        QString title;
        QString suggestedName;
        QString filter;
    };
    QList<SaveDialog> saveDialogs;
    int randomizeCount = 0;

    // How the platform behaves.
    QQueue<Answer> answers;           // next answers of Yes/No boxes (default No)
    QQueue<QString> saveAnswers;      // paths the save dialogs return, in turn
    QQueue<QString> openAnswers;      // paths the open dialogs return, in turn
    QQueue<double> randomValues;      // next Rnd() values (then a fixed sequence)
    QDateTime now = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    QSize screenSize{1024, 768};
    bool online = true;
    QStringList unopenable;           // targets (by their start) the opener fails on
    bool foldersOpen = true;
    bool startSucceeds = true;
    bool closeNoticeOnWait = false;   // the user closes the notice while waiting

private:
    Platform m_previous;
    std::shared_ptr<FakeTimeline> m_timeline;
    quint32 m_sequence = 12345;
};

}  // namespace lumi::test
