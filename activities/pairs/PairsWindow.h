/*
 * Declares the window that plays one Pairs run. `game()`, `columns()` and `cursor()` expose its
 * state, and `flip` and `moveCursor` are public so a run can be driven without input events.
 */
#pragma once

#include "ActivityWindow.h"
#include "PairsGame.h"

class QLabel;
class QTimer;

namespace lumi::activity
{

class TextTile;

class PairsWindow : public ActivityWindow
{
    Q_OBJECT
public:
    PairsWindow(const HandOff &handOff, quint32 seed, QWidget *parent = nullptr);
    const PairsGame &game() const { return m_game; }
    int columns() const { return m_columns; }
    int cursor() const { return m_cursor; }

    void flip(int index);
    void moveCursor(int dx, int dy);

protected:
    bool gameKey(QKeyEvent *event) override;

private:
    static QList<PairsGame::Phrase> Phrases(const HandOff &handOff);
    void refresh();

    // This must stay declared before `m_columns`, which the constructor computes from it.
    PairsGame m_game;
    int m_columns;
    int m_cursor = 0;
    QList<TextTile *> m_tiles;
    QLabel *m_moves;
    QLabel *m_found;
    QTimer *m_hideTimer;
};

} // namespace lumi::activity
