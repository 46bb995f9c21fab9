#pragma once
// Rules of Flashcards: every phrase once, in shuffled order; the student turns
// a card to see its translations and then says whether it was known. The
// result is "known/cards".

#include "PhraseResults.h"

#include <QList>
#include <QString>

namespace lumi::activity
{

class FlashcardsGame
{
public:
    // cardCount phrases, shown in an order drawn from seed.
    FlashcardsGame(int cardCount, quint32 seed);

    int cardCount() const { return int(m_order.size()); }
    // Position in the run, 0-based; equals cardCount() when finished.
    int position() const { return m_position; }
    bool isFinished() const { return m_position >= cardCount(); }
    // The phrase index of the card on show (-1 when finished).
    int currentPhrase() const { return isFinished() ? -1 : m_order[m_position]; }
    const QList<int> &order() const { return m_order; }

    bool isRevealed() const { return m_revealed; }
    // Turns the current card over; false when there is none.
    bool reveal();
    // Marks the current card and moves on. Only a turned card can be marked,
    // so the answer is always seen before the student judges it.
    bool mark(bool known);

    int knownCount() const { return m_known; }
    int notYetCount() const { return m_notYet; }
    // "known/cards", e.g. "8/10".
    QString result() const;
    // Each card marked: 100 when known, else 0; in the order shown.
    const QList<PhraseOutcome> &outcomes() const { return m_outcomes; }

private:
    QList<int> m_order;
    int m_position = 0;
    bool m_revealed = false;
    int m_known = 0;
    int m_notYet = 0;
    QList<PhraseOutcome> m_outcomes;
};

} // namespace lumi::activity
