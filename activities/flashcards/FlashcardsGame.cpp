/*
 * Carries out the Flashcards rules: a seeded order of card indices, then reveal() and mark() in
 * turns, each mark recording 100 or 0 and moving on.
 */
#include "FlashcardsGame.h"

#include "Shuffle.h"

namespace lumi::activity
{

FlashcardsGame::FlashcardsGame(int cardCount, quint32 seed)
{
    for (int i = 0; i < cardCount; ++i)
        m_order.append(i);
    QRandomGenerator random(seed);
    Shuffle(m_order, random);
}

bool FlashcardsGame::reveal()
{
    if (isFinished())
        return false;
    m_revealed = true;
    return true;
}

bool FlashcardsGame::mark(bool known)
{
    if (isFinished() || !m_revealed)
        return false;
    m_outcomes.append({currentPhrase(), known ? 100 : 0});
    if (known)
        ++m_known;
    else
        ++m_notYet;
    ++m_position;
    // Hiding again means the next card needs its own reveal() before it can be marked.
    m_revealed = false;
    return true;
}

QString FlashcardsGame::result() const
{
    return QStringLiteral("%1/%2").arg(m_known).arg(cardCount());
}

} // namespace lumi::activity
