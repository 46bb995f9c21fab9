/*
 * Carries out the Listen and Choose rules: a seeded phrase order, and for each phrase a fresh set
 * of choices drawn with the same generator. answer() locks the first choice and records it; next()
 * moves on and draws again, so the two must alternate.
 */
#include "ListenChooseGame.h"

#include "Answers.h"
#include "Shuffle.h"

#include <QtMath>

namespace lumi::activity
{

ListenChooseGame::ListenChooseGame(const QStringList &translations, quint32 seed)
    : m_translations(translations), m_random(seed)
{
    for (int i = 0; i < translations.size(); ++i)
        m_order.append(i);
    Shuffle(m_order, m_random);
    drawChoices();
}

void ListenChooseGame::drawChoices()
{
    m_choices.clear();
    m_right = -1;
    m_chosen = -1;
    if (isFinished())
        return;
    const QString right = m_translations[currentPhrase()];
    // Distractors are every other translation of the run once, compared with Same_Answer so
    // near-equal texts are neither offered twice nor beside the right one.
    QStringList others;
    for (const QString &candidate : m_translations) {
        if (Same_Answer(candidate, right))
            continue;
        bool seen = false;
        for (const QString &other : others)
            seen = seen || Same_Answer(candidate, other);
        if (!seen)
            others.append(candidate);
    }
    Shuffle(others, m_random);
    // Keeps up to MaxChoices-1 distractors, e.g. three of nine, then adds the right one and
    // shuffles again so it has no fixed place.
    m_choices = others.mid(0, MaxChoices - 1);
    m_choices.append(right);
    Shuffle(m_choices, m_random);
    m_right = int(m_choices.indexOf(right));
}

bool ListenChooseGame::answer(int choice)
{
    if (isFinished() || isAnswered() || choice < 0 || choice >= m_choices.size())
        return false;
    m_chosen = choice;
    if (m_chosen == m_right)
        ++m_rightCount;
    m_outcomes.append({currentPhrase(), m_chosen == m_right ? 100 : 0});
    return true;
}

bool ListenChooseGame::next()
{
    if (isFinished() || !isAnswered())
        return false;
    ++m_position;
    drawChoices();
    return true;
}

int ListenChooseGame::percent() const
{
    // An empty run scores 0 instead of dividing by zero; e.g. 7 right of 9 gives qRound(77.8) =
    // 78.
    if (questionCount() == 0)
        return 0;
    return qRound(100.0 * m_rightCount / questionCount());
}

} // namespace lumi::activity
