#pragma once

#include "ActivityWindow.h"
#include "WordOrderGame.h"

class QLabel;
class QPushButton;

namespace lumi::activity
{

class FittedLabel;
class WordBoard;

class WordOrderWindow : public ActivityWindow
{
    Q_OBJECT
public:
    WordOrderWindow(const HandOff &handOff, quint32 seed, QWidget *parent = nullptr);
    const WordOrderGame &game() const { return m_game; }
    WordBoard *board() const { return m_board; }
    // The tile the keyboard would place, -1 when none is left.
    int cursorTile() const { return m_cursor; }

    void place(int id);
    void takeBackLast();
    void next();
    void replay();

protected:
    bool gameKey(QKeyEvent *event) override;
    void begin() override;

private:
    static QStringList Phrases(const HandOff &handOff);
    void showPhrase();
    // After a move of the game: the board, the cursor, the feedback, and the
    // sound when the phrase came right.
    void changed(bool wasSolved);
    void refresh();
    void moveCursor(int dx, int dy);

    WordOrderGame m_game;
    int m_cursor = -1;
    QLabel *m_progress;
    QLabel *m_instruction;
    QPushButton *m_listen;
    FittedLabel *m_translation;
    WordBoard *m_board;
    FittedLabel *m_feedback;
    QPushButton *m_next;
};

} // namespace lumi::activity
