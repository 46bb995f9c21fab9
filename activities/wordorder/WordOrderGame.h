#pragma once
// Rules of Word Order: each phrase of the run, in shuffled order, is given as
// its words on tiles in a shuffled order that is never the phrase's own (a
// phrase of one word, or of one word repeated, has no other). The student
// places the tiles one after the other; once all are placed the order is
// checked: a right order ends the phrase, a wrong one shows the first tile
// out of place and the student moves tiles until it is right. The result is
// the share of phrases right at the first try.

#include "PhraseResults.h"

#include <QList>
#include <QRandomGenerator>
#include <QStringList>

namespace lumi::activity
{

// The tiles of a phrase: its words as written, each with the punctuation
// around it (Phrase_Words).
QStringList Word_Tiles(const QString &phrase);

class WordOrderGame
{
public:
    // The most tiles a phrase may give: more do not fit the window.
    static constexpr int MaxWords = 40;

    WordOrderGame(const QStringList &phrases, quint32 seed);

    // Phrases without words or with too many are not asked.
    const QList<LeftOutPhrase> &leftOut() const { return m_leftOut; }
    int questionCount() const { return int(m_order.size()); }
    int position() const { return m_position; }
    bool isFinished() const { return m_position >= questionCount(); }
    // The phrase index of the question asked (-1 when finished).
    int currentPhrase() const { return isFinished() ? -1 : m_order[m_position]; }

    // The current phrase's tiles in the phrase's order; a tile's id is its
    // index here.
    const QStringList &tiles() const { return m_tiles; }
    // The tiles placed, in the order placed, and the others in the order
    // they were dealt (a tile taken back returns to its own place there).
    const QList<int> &placed() const { return m_placed; }
    QList<int> pool() const;
    // The deal: every tile in its shuffled order.
    const QList<int> &dealt() const { return m_dealt; }

    // Places a tile from the pool after the placed ones.
    bool place(int id);
    // Puts a tile, from the pool or already placed, at index among the
    // placed tiles (counted without it).
    bool move(int id, int index);
    // Returns a placed tile, or the last one placed, to the pool.
    bool takeBack(int id);
    bool takeBackLast();

    bool isSolved() const { return m_solved; }
    // After a wrong order: the first place (index in placed()) whose tile is
    // not the phrase's word there; -1 otherwise. Any change clears it.
    int firstWrong() const { return m_firstWrong; }
    // Orders checked for the current phrase.
    int tries() const { return m_tries; }
    // Moves to the next phrase once the current one is solved.
    bool next();

    int rightFirstTry() const { return m_rightFirstTry; }
    int percent() const;
    // Each solved phrase: 100 when right at the first try, else 0; in the
    // order asked.
    const QList<PhraseOutcome> &outcomes() const { return m_outcomes; }

private:
    void deal();
    bool changed();
    bool isLocked() const { return isFinished() || m_solved; }

    QStringList m_phrases;
    QRandomGenerator m_random;
    QList<int> m_order;
    QList<LeftOutPhrase> m_leftOut;
    int m_position = 0;
    QStringList m_tiles;
    QList<int> m_dealt;
    QList<int> m_placed;
    bool m_solved = false;
    int m_firstWrong = -1;
    int m_tries = 0;
    int m_rightFirstTry = 0;
    QList<PhraseOutcome> m_outcomes;
};

} // namespace lumi::activity
