#pragma once
// Rules of Dictation: each phrase of the run is played, in shuffled order,
// and the student types what was heard. The answer is compared word by word,
// ignoring letter case, punctuation around the words and repeated blanks. A
// word that differs only in accents or special letters is nearly right and
// scores half, so a keyboard without those letters can still be used. The
// result is the share of words right over the whole run.

#include "PhraseResults.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>

namespace lumi::activity
{

enum class WordMark {
    Right,
    Near,    // the same but for accents or special letters
    Wrong,   // in the place of another word
    Missing, // a word of the phrase nothing was typed for
    Extra,   // a typed word the phrase has no place for
};

struct MarkedWord {
    QString text; // as written, with the punctuation around it
    WordMark mark = WordMark::Wrong;
};

struct DictationMarking {
    QList<MarkedWord> typed;    // the student's words: Right, Near, Wrong or Extra
    QList<MarkedWord> expected; // the phrase's words: Right, Near, Wrong or Missing
    int right = 0;
    int near = 0;
    int wrong = 0; // words of the phrase wrong or missing, and extra words
    // In half points: 2 for a right word, 1 for a nearly right one, out of 2
    // for every word of the phrase and every extra word (typing more words
    // than were heard does not pay).
    int points = 0;
    int outOf = 0;
    int percent() const;
};

// The words of a text as they are compared: split at blanks, without the
// punctuation around them ("¿Cómo estás?" gives "Cómo", "estás").
QStringList Dictation_Words(const QString &text);
// Compares what was typed with the phrase, word by word, in the taught
// language (line 5 of the hand-off: German also takes "ae" for "ä").
DictationMarking Mark_Dictation(const QString &typed, const QString &phrase, const QString &taughtLanguage);

// The taught language's letters a keyboard may lack, in lower case; "" for
// a language that has none.
QString Special_Letters(const QString &taughtLanguage);
// The letter that follows letter in its round of the taught language's
// special letters (u, ú, ü, u... in Spanish), or that precedes it when back
// is set; letter itself when it has no round. Letter case is kept.
QChar Next_Letter_Form(QChar letter, const QString &taughtLanguage, bool back = false);

class DictationGame
{
public:
    // Longer phrases are left out: comparing them would cost without end.
    static constexpr int MaxWords = 100;

    struct Phrase {
        QString text;
        QByteArray sound;
    };
    DictationGame(const QList<Phrase> &phrases, const QString &taughtLanguage, quint32 seed);

    // Phrases without words, too long, or without a playable recording are
    // not asked.
    const QList<LeftOutPhrase> &leftOut() const { return m_leftOut; }
    int questionCount() const { return int(m_order.size()); }
    int position() const { return m_position; }
    bool isFinished() const { return m_position >= questionCount(); }
    // The phrase index of the question asked (-1 when finished).
    int currentPhrase() const { return isFinished() ? -1 : m_order[m_position]; }

    // Checks the answer to the current question; false when nothing but
    // blanks was typed, the question was already answered or the run is over.
    bool answer(const QString &typed);
    bool isAnswered() const { return m_answered; }
    const DictationMarking &marking() const { return m_marking; }
    // Moves to the next question once the current one is answered.
    bool next();

    // The whole run: half points of all answers, and their share.
    int points() const { return m_points; }
    int outOf() const { return m_outOf; }
    int percent() const;
    // Each answered phrase's share of words, in the order asked.
    const QList<PhraseOutcome> &outcomes() const { return m_outcomes; }

private:
    QList<Phrase> m_phrases;
    QString m_language;
    QList<int> m_order;
    QList<LeftOutPhrase> m_leftOut;
    int m_position = 0;
    bool m_answered = false;
    DictationMarking m_marking;
    int m_points = 0;
    int m_outOf = 0;
    QList<PhraseOutcome> m_outcomes;
};

} // namespace lumi::activity
