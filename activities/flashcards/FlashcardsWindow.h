/*
 * Declares the Flashcards window, which owns a FlashcardsGame and the widgets showing its current
 * card; turnCard(), markCard() and replay() are what clicks and keys call, and game() exposes the
 * state read-only.
 */
#pragma once

#include "ActivityWindow.h"
#include "FlashcardsGame.h"

class QLabel;
class QPushButton;

namespace lumi::activity
{

class ClickFrame;
class FittedLabel;

class FlashcardsWindow : public ActivityWindow
{
    Q_OBJECT
public:
    FlashcardsWindow(const HandOff &handOff, quint32 seed, QWidget *parent = nullptr);
    const FlashcardsGame &game() const { return m_game; }

    void turnCard();
    void markCard(bool known);
    void replay();

protected:
    bool gameKey(QKeyEvent *event) override;
    // Plays the first card's sound when the run begins.
    void begin() override { replay(); }

private:
    void showCard();

    FlashcardsGame m_game;
    QLabel *m_progress;
    ClickFrame *m_card;
    FittedLabel *m_phrase;
    FittedLabel *m_translation;
    FittedLabel *m_translation2;
    FittedLabel *m_turnHint;
    QPushButton *m_listen;
    QPushButton *m_turn;
    QPushButton *m_known;
    QPushButton *m_notYet;
};

} // namespace lumi::activity
