#pragma once
// Rules of Listen and Choose: each phrase of the run is played once, in
// shuffled order, and the student picks its translation among up to four
// different translations of the same run. The result is the percentage of
// right first answers.

#include "PhraseResults.h"

#include <QList>
#include <QRandomGenerator>
#include <QStringList>

namespace lumi::activity
{

class ListenChooseGame
{
public:
    static constexpr int MaxChoices = 4;

    // translations[i] is the translation of phrase i.
    ListenChooseGame(const QStringList &translations, quint32 seed);

    int questionCount() const { return int(m_order.size()); }
    int position() const { return m_position; }
    bool isFinished() const { return m_position >= questionCount(); }
    // The phrase index of the question asked (-1 when finished).
    int currentPhrase() const { return isFinished() ? -1 : m_order[m_position]; }

    // The texts offered for the current question, and which one is right.
    const QStringList &choices() const { return m_choices; }
    int rightChoice() const { return m_right; }

    bool isAnswered() const { return m_chosen >= 0; }
    int chosen() const { return m_chosen; }
    // Records the first answer to the current question; false when the
    // choice does not exist or the question was already answered.
    bool answer(int choice);
    bool answeredRight() const { return isAnswered() && m_chosen == m_right; }
    // Moves to the next question once the current one is answered.
    bool next();

    int rightCount() const { return m_rightCount; }
    // Right answers as a whole percentage of the questions.
    int percent() const;
    // Each question's first answer: 100 when right, else 0; in the order
    // asked.
    const QList<PhraseOutcome> &outcomes() const { return m_outcomes; }

private:
    void drawChoices();

    QStringList m_translations;
    QList<int> m_order;
    QRandomGenerator m_random;
    int m_position = 0;
    QStringList m_choices;
    int m_right = -1;
    int m_chosen = -1;
    int m_rightCount = 0;
    QList<PhraseOutcome> m_outcomes;
};

} // namespace lumi::activity
