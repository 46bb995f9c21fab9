#pragma once

#include "ActivityWindow.h"
#include "DictationGame.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumi::activity
{

class FittedLabel;

class DictationWindow : public ActivityWindow
{
    Q_OBJECT
public:
    DictationWindow(const HandOff &handOff, quint32 seed, QWidget *parent = nullptr);
    const DictationGame &game() const { return m_game; }

    // Enter: checks the answer typed, or goes on once it is checked.
    void checkOrNext();
    void replay();
    // Puts a special letter where the cursor of the answer is.
    void insertLetter(const QString &letter);
    // Turns the letter before the cursor into its next (or previous) form.
    void changeLetter(bool back);

protected:
    bool gameKey(QKeyEvent *event) override;
    void begin() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QList<DictationGame::Phrase> Phrases(const HandOff &handOff);
    void showQuestion();
    void showMarking();

    DictationGame m_game;
    QLabel *m_progress;
    QLabel *m_instruction;
    QPushButton *m_listen;
    QLineEdit *m_answer;
    QWidget *m_letters;
    QWidget *m_marking;
    QLabel *m_tally;
    QLabel *m_typed;
    QLabel *m_expected;
    FittedLabel *m_translation;
    QPushButton *m_check;
};

} // namespace lumi::activity
