#pragma once
// The frame every activity window shares: a header with the activity and
// the subject, the game's page, a line of key hints, and the finished page
// that records the result in the user store.

#include "HandOff.h"
#include "PhraseResults.h"
#include "PhraseSounds.h"
#include "Scores.h"
#include "Texts.h"

#include <QDateTime>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QThread;

namespace lumi::activity
{

class ActivityWindow : public QWidget
{
    Q_OBJECT
public:
    ActivityWindow(ActivityId id, const HandOff &handOff, QWidget *parent = nullptr);
    ~ActivityWindow() override;

    const HandOff &handOff() const { return m_handOff; }
    Language language() const { return m_handOff.language(); }
    QString text(Text text) const { return Tr(text, language()); }
    QString displayName() const { return Activity_Display_Name(m_id, language()); }
    PhraseSounds &sounds() { return *m_sounds; }

    bool isFinished() const { return m_finished; }
    bool resultSaved() const { return m_saved; }
    // A save of the result is under way (off the window's thread).
    bool isSaving() const { return m_saving; }
    // The finished page's texts below its heading.
    QString resultText() const;
    QString finishedTitle() const;

signals:
    // The window is on the screen (queued after its first exposure has
    // painted): what the student does not need to see it come waits for this.
    void onScreen();

protected:
    void setGamePage(QWidget *page);
    void setKeysHint(const QString &hint);
    // Ends the run: shows the result and appends it to the user store.
    // numberScore is 0 to 100, higher is better; textScore says in the
    // student's language what the result is ("8/10", "80%", "14 moves") and
    // is what the finished page and the results viewer show.
    // outcomes: each phrase's first try (PhraseResults.h), recorded with the
    // result for the phrases whose source the centre named.
    void finishRun(int numberScore, const QString &textScore, const QString &sentence,
                   const QList<PhraseOutcome> &outcomes);
    // The game's keys; false for keys the game does not use.
    virtual bool gameKey(QKeyEvent *event) = 0;
    // Called when the window is first shown (the first sound is asked for
    // then, and heard once the window is on the screen).
    virtual void begin() {}
    // The control the game's keys work on, as a screen reader hears it
    // (the window itself keeps the keyboard focus); null for the control
    // with the keyboard focus.
    void setAccessibleFocus(QWidget *control);

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The page of the result, made when the run ends (a window that opens
    // at once does not build what it shows only at the end).
    void makeFinishedPage();
    // Before the first showing: the whole window in the middle of the screen.
    void centreOnScreen();
    // The result is saved on a thread of its own, one try at a time: the
    // window keeps painting and answering while the store is busy, shows
    // that it is saving, and asks whether to try again after a failed try.
    void save();
    void saved(const SaveOutcome &outcome);

    ActivityId m_id;
    HandOff m_handOff;
    PhraseSounds *m_sounds;
    QStackedWidget *m_pages;
    QWidget *m_finishedPage = nullptr;
    QLabel *m_hint;
    QLabel *m_finishedTitle = nullptr;
    QLabel *m_sentence = nullptr;
    QLabel *m_resultLine = nullptr;
    QLabel *m_saveStatus = nullptr;
    QPushButton *m_close = nullptr;
    bool m_finished = false;
    QDateTime m_finishedAt;
    bool m_saved = false;
    bool m_saving = false;
    bool m_closeWhenSaved = false;
    ScoreRow m_row;
    QThread *m_saveThread = nullptr;
    bool m_stopConfirmed = false;
    bool m_begun = false;
};

// How long the result page ignores keys after a run finished.
inline constexpr int ResultGuardMilliseconds = 500;

// A button of the activities (an ActivityButton): amber for the main choice
// of a page. It never takes the keyboard focus: the window handles every
// key itself.
QPushButton *Make_Button(const QString &text, QWidget *parent, bool primary = false);

} // namespace lumi::activity
