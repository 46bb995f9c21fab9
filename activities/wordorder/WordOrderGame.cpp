/*
 * Runs a Word Order run. The constructor keeps the phrases that can be asked and shuffles them,
 * and deal() turns the current phrase into tiles in a shuffled order. place, move and takeBack
 * edit the placed list and then call changed(), which checks a full placement and keeps the tries
 * and the scores. A solved phrase refuses every change until next() deals the following one; past
 * the last question the tile lists stay empty.
 */
#include "WordOrderGame.h"

#include "Scores.h"
#include "Shuffle.h"
#include "Words.h"

#include <algorithm>

namespace lumi::activity
{

// One tile per word in Phrase_Words' order, so a phrase with a repeated word gives tiles with
// equal texts.
QStringList Word_Tiles(const QString &phrase)
{
    QStringList tiles;
    for (const PhraseWord &word : Phrase_Words(phrase))
        tiles.append(word.written);
    return tiles;
}

// One generator shuffles the question order and then each deal, so a seed fixes the whole run.
WordOrderGame::WordOrderGame(const QStringList &phrases, quint32 seed) : m_phrases(phrases), m_random(seed)
{
    for (int i = 0; i < phrases.size(); ++i) {
        const qsizetype words = Word_Tiles(phrases[i]).size();
        if (words == 0)
            m_leftOut.append({i, LeftOutReason::NoWords});
        else if (words > MaxWords)
            m_leftOut.append({i, LeftOutReason::TooManyWords});
        else
            m_order.append(i);
    }
    Shuffle(m_order, m_random);
    deal();
}

// All per-phrase state is cleared before the finished check, so a finished game has no tiles and
// nothing placed.
void WordOrderGame::deal()
{
    m_tiles.clear();
    m_dealt.clear();
    m_placed.clear();
    m_solved = false;
    m_firstWrong = -1;
    m_tries = 0;
    if (isFinished())
        return;
    m_tiles = Word_Tiles(m_phrases[currentPhrase()]);
    for (int id = 0; id < m_tiles.size(); ++id)
        m_dealt.append(id);
    Shuffle(m_dealt, m_random);
    // A deal that reads as the phrase is turned by one tile: that reads the
    // same only when every tile does, and then no deal differs.
    const auto readsAsPhrase = [this] {
        for (int k = 0; k < m_dealt.size(); ++k) {
            if (m_tiles[m_dealt[k]] != m_tiles[k])
                return false;
        }
        return true;
    };
    // Example: tiles "the cat the" dealt as [2,1,0] read as the phrase and become [1,0,2], "cat
    // the the".
    if (m_dealt.size() > 1 && readsAsPhrase())
        m_dealt.move(0, m_dealt.size() - 1);
}

QList<int> WordOrderGame::pool() const
{
    QList<int> pool;
    for (int id : m_dealt) {
        if (!m_placed.contains(id))
            pool.append(id);
    }
    return pool;
}

// Only a full placement counts as a try, and an outcome of 100 is kept only when that try is the
// first.
bool WordOrderGame::changed()
{
    m_firstWrong = -1;
    if (m_placed.size() < m_tiles.size())
        return true;
    ++m_tries;
    // Tiles with the same text are interchangeable: the texts are compared.
    for (int k = 0; k < m_placed.size(); ++k) {
        if (m_tiles[m_placed[k]] != m_tiles[k]) {
            m_firstWrong = k;
            return true;
        }
    }
    m_solved = true;
    const bool firstTry = m_tries == 1;
    m_rightFirstTry += firstTry ? 1 : 0;
    m_outcomes.append({currentPhrase(), firstTry ? 100 : 0});
    return true;
}

bool WordOrderGame::place(int id)
{
    if (isLocked() || id < 0 || id >= m_tiles.size() || m_placed.contains(id))
        return false;
    m_placed.append(id);
    return changed();
}

bool WordOrderGame::move(int id, int index)
{
    if (isLocked() || id < 0 || id >= m_tiles.size())
        return false;
    // Example: placed [3,1] and move(1,0) gives [1,3]; a pool tile moved past the end is appended.
    QList<int> placed = m_placed;
    placed.removeOne(id);
    placed.insert(std::clamp(index, 0, int(placed.size())), id);
    // An order left as it was is refused and counts no try.
    if (placed == m_placed)
        return false;
    m_placed = placed;
    return changed();
}

bool WordOrderGame::takeBack(int id)
{
    if (isLocked() || !m_placed.removeOne(id))
        return false;
    return changed();
}

bool WordOrderGame::takeBackLast()
{
    return !m_placed.isEmpty() && takeBack(m_placed.last());
}

bool WordOrderGame::next()
{
    if (isFinished() || !m_solved)
        return false;
    ++m_position;
    deal();
    return true;
}

int WordOrderGame::percent() const
{
    return Percent_Score(m_rightFirstTry, questionCount());
}

} // namespace lumi::activity
