#pragma once
// Rules of Pairs: every phrase gives two face-down cards, the phrase and its
// translation. A move turns two cards; a phrase card and a translation card
// that belong together stay open, any other two are turned back. The result
// is the number of moves needed to open every pair.
//
// What a pair says of its phrase: a move that turns a phrase card and a
// translation card that do not belong together counts against both phrases
// when its second card had been seen before, since the student then paired
// them knowingly; a second card turned for the first time is a guess of a
// place, not of a meaning, and counts against neither.

#include "PhraseResults.h"

#include <QList>
#include <QString>

namespace lumi::activity
{

class PairsGame
{
public:
    enum class Side { Phrase, Translation };
    struct Card {
        int phrase = 0; // index of the phrase the card came from
        Side side = Side::Phrase;
        QString text;
        bool faceUp = false;
        bool matched = false;
        bool seen = false; // has been face up
    };
    enum class Flip { Ignored, First, Match, Mismatch };

    struct Phrase {
        QString phrase;
        QString translation;
    };
    PairsGame(const QList<Phrase> &phrases, quint32 seed);

    int cardCount() const { return int(m_cards.size()); }
    const Card &card(int index) const { return m_cards.at(index); }
    int pairCount() const { return int(m_phrases.size()); }

    // Turns card index. A pair turned in the move before that did not match
    // is turned back first, so play never waits for a timer.
    Flip flip(int index);
    // True while the two cards of a move that did not match are still open.
    bool hasMismatch() const { return m_mismatchA >= 0; }
    // Those two cards (empty when there are none).
    QList<int> mismatch() const;
    void hideMismatch();
    // The phrase whose pair was opened by the last Match.
    int lastMatchedPhrase() const { return m_lastMatched; }

    // A phrase card belongs to a translation card when the card reads as the
    // phrase's translation: two phrases with the same translation may pair
    // either way, and every deal can still be finished.
    bool belongTogether(int a, int b) const;

    int moves() const { return m_moves; }
    int pairsFound() const { return m_found; }
    bool isFinished() const { return m_found == pairCount(); }
    // Each phrase whose pair was opened: 100 when no move counted against
    // it before, else 0; in the order opened.
    const QList<PhraseOutcome> &outcomes() const { return m_outcomes; }

private:
    QList<Phrase> m_phrases;
    QList<Card> m_cards;
    int m_open = -1; // the first card of a move in progress
    int m_mismatchA = -1;
    int m_mismatchB = -1;
    int m_lastMatched = -1;
    int m_moves = 0;
    int m_found = 0;
    QList<bool> m_wrongTurn; // a move counted against phrase i
    QList<PhraseOutcome> m_outcomes;
};

// The grid of a deal: at most five columns and four rows, as few gaps in the
// last row as possible.
int Pairs_Columns(int cardCount);
// The card reached from index by a step of (dx, dy) on that grid; steps
// beyond an edge stop at it.
int Pairs_Step(int index, int dx, int dy, int cardCount, int columns);

} // namespace lumi::activity
