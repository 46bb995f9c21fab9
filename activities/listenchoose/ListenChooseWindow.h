/*
 * Declares the Listen and Choose window, which owns a ListenChooseGame and one tile per possible
 * choice; choose(), next() and replay() are what tiles, buttons and keys call, and game() gives
 * read-only access to the state.
 */
#pragma once

#include "ActivityWindow.h"
#include "ListenChooseGame.h"

class QLabel;
class QPushButton;

namespace lumi::activity
{

class FittedLabel;
class TextTile;

class ListenChooseWindow : public ActivityWindow
{
    Q_OBJECT
public:
    ListenChooseWindow(const HandOff &handOff, quint32 seed, QWidget *parent = nullptr);
    const ListenChooseGame &game() const { return m_game; }

    void choose(int choice);
    void next();
    void replay();

protected:
    bool gameKey(QKeyEvent *event) override;
    void begin() override { replay(); }

private:
    static QStringList Translations(const HandOff &handOff);
    void showQuestion();

    ListenChooseGame m_game;
    QLabel *m_progress;
    QLabel *m_instruction;
    QPushButton *m_listen;
    QList<TextTile *> m_choices;
    FittedLabel *m_feedback;
    FittedLabel *m_phrase;
    QPushButton *m_next;
};

} // namespace lumi::activity
