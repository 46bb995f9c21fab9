/*
 * Plays the Pairs rules. The constructor deals two cards per phrase and shuffles them with a
 * seeded generator, so the same seed always gives the same deal. `flip` carries each move through
 * its two turns and asks `belongTogether` whether the cards pair. State lives across calls:
 * `m_open` holds the first card of a move in progress, `m_mismatchA`/`m_mismatchB` keep an
 * unmatched pair open until `hideMismatch` or the next flip, and `m_wrongTurn` marks phrases a
 * move counted against. `Pairs_Columns` and `Pairs_Step` give the grid shape of a deal and cursor
 * steps on it.
 */
#include "PairsGame.h"

#include "Answers.h"
#include "Shuffle.h"

namespace lumi::activity
{

// `m_wrongTurn` gets one false flag per phrase, indexed by `Card::phrase`.
PairsGame::PairsGame(const QList<Phrase> &phrases, quint32 seed) : m_phrases(phrases), m_wrongTurn(phrases.size(), false)
{
    for (int i = 0; i < phrases.size(); ++i) {
        // Both cards of phrase i carry i, which ties them back to `m_phrases[i]` after the
        // shuffle; `seen` keeps its default of false.
        m_cards.append(Card{i, Side::Phrase, phrases[i].phrase, false, false});
        m_cards.append(Card{i, Side::Translation, phrases[i].translation, false, false});
    }
    QRandomGenerator random(seed);
    Shuffle(m_cards, random);
}

QList<int> PairsGame::mismatch() const
{
    if (!hasMismatch())
        return {};
    return {m_mismatchA, m_mismatchB};
}

void PairsGame::hideMismatch()
{
    if (!hasMismatch())
        return;
    m_cards[m_mismatchA].faceUp = false;
    m_cards[m_mismatchB].faceUp = false;
    m_mismatchA = m_mismatchB = -1;
}

bool PairsGame::belongTogether(int a, int b) const
{
    // Out-of-range indices never pair, and neither do two cards of the same side.
    if (a < 0 || b < 0 || a >= cardCount() || b >= cardCount() || m_cards[a].side == m_cards[b].side)
        return false;
    const Card &phrase = m_cards[a].side == Side::Phrase ? m_cards[a] : m_cards[b];
    const Card &translation = m_cards[a].side == Side::Phrase ? m_cards[b] : m_cards[a];
    // A pair matches on the same phrase index, or when the translation card reads as this phrase's
    // translation. Two phrases that both translate as "hello" can therefore pair crosswise.
    return phrase.phrase == translation.phrase || Same_Answer(m_phrases[phrase.phrase].translation, translation.text);
}

PairsGame::Flip PairsGame::flip(int index)
{
    if (index < 0 || index >= cardCount())
        return Flip::Ignored;
    // This runs before the face-up check, so turning one card of a shown mismatch first turns it
    // down and then opens it as a new first card.
    hideMismatch();
    Card &card = m_cards[index];
    if (card.faceUp || card.matched)
        return Flip::Ignored;
    // This is read before `seen` is set, so it tells whether the card had been face up in an
    // earlier turn.
    const bool knowingly = card.seen;
    card.faceUp = true;
    card.seen = true;
    if (m_open < 0) {
        m_open = index;
        return Flip::First;
    }
    const int first = m_open;
    m_open = -1;
    // Only the second turn counts as a move.
    ++m_moves;
    if (belongTogether(first, index)) {
        m_cards[first].matched = m_cards[index].matched = true;
        ++m_found;
        // This is the phrase-side card's index. It can differ from the translation card's index
        // when two phrases share a translation.
        m_lastMatched = m_cards[first].side == Side::Phrase ? m_cards[first].phrase : card.phrase;
        m_outcomes.append({m_lastMatched, m_wrongTurn[m_lastMatched] ? 0 : 100});
        return Flip::Match;
    }
    // Only a knowing second turn of a phrase card and a translation card counts against both
    // phrases; two cards of the same side never do.
    if (knowingly && m_cards[first].side != card.side)
        m_wrongTurn[m_cards[first].phrase] = m_wrongTurn[card.phrase] = true;
    // Both cards stay face up until `hideMismatch` runs.
    m_mismatchA = first;
    m_mismatchB = index;
    return Flip::Mismatch;
}

int Pairs_Columns(int cardCount)
{
    // Up to five cards lie in one row; zero cards still give one column.
    if (cardCount <= 5)
        return qMax(1, cardCount);
    constexpr int MaxColumns = 5;
    constexpr int MaxRows = 4;
    int best = MaxColumns;
    // With six cards or more, the first grid that fits leaves fewer gaps than this, so it is
    // always taken. With more than 20 cards no grid fits and five columns are returned.
    int bestGaps = cardCount;
    for (int columns = 3; columns <= MaxColumns; ++columns) {
        const int rows = (cardCount + columns - 1) / columns;
        if (rows > MaxRows)
            continue;
        const int gaps = rows * columns - cardCount;
        // Worked example with 12 cards: three columns give four rows and no gaps, four give three
        // rows and no gaps and win the tie, five give three rows and three gaps. The result is
        // four.
        if (gaps <= bestGaps) { // ties go to the wider, lower grid
            best = columns;
            bestGaps = gaps;
        }
    }
    return best;
}

int Pairs_Step(int index, int dx, int dy, int cardCount, int columns)
{
    if (cardCount <= 0 || columns <= 0)
        return -1;
    // The grid is row-major, as the window lays out its tiles.
    const int rows = (cardCount + columns - 1) / columns;
    const int column = qBound(0, index % columns + dx, columns - 1);
    const int row = qBound(0, index / columns + dy, rows - 1);
    // The last row may be short, so a step into its gap stops at the last card. With 7 cards in 4
    // columns, a step down from card 3 gives 7, which becomes 6.
    return qMin(row * columns + column, cardCount - 1);
}

} // namespace lumi::activity
