#pragma once
// What became of each phrase of a run: the games that produce the language
// keep every phrase's first-try outcome, and leave out phrases they cannot
// use with a reason the student is told.

#include "HandOffSources.h"
#include "PhraseResultsTable.h"
#include "Texts.h"

#include <QDateTime>

#include <QList>
#include <QString>

namespace lumi::activity
{

struct PhraseOutcome {
    int phrase = -1; // index in the hand-off, from 0
    int score = 0;   // the first try, 0 to 100 (100: right)
    bool operator==(const PhraseOutcome &other) const = default;
};

enum class LeftOutReason {
    NoWords,      // empty, or nothing but punctuation
    TooManyWords, // more than the game lays out or compares
    NoSound,      // a recording that is not a playable wave, where the game needs it
};

struct LeftOutPhrase {
    int phrase = -1; // index in the hand-off, from 0
    LeftOutReason reason = LeftOutReason::NoWords;
};

// The rows of the user store's per-phrase results for a run's outcomes: one
// an outcome whose phrase has a known source (sources: one a phrase of the
// hand-off), the first try held to 0..100.
QList<store::PhraseResultRow> Phrase_Result_Rows(const QList<PhraseOutcome> &outcomes,
                                                 const QList<PhraseSource> &sources, const QString &name,
                                                 const QString &activity, const QDateTime &when);

// What the student is told when a run starts with phrases left out: one
// line a phrase, numbered in the run from 1. maxWords is the most
// words the game takes.
QString Left_Out_Notice(const QList<LeftOutPhrase> &leftOut, int maxWords, Language language);
// What the student is told when every phrase is left out (and the program
// ends); activity is the name the student sees.
QString Nothing_To_Play(const QString &activity, const QList<LeftOutPhrase> &leftOut, int maxWords, Language language);

} // namespace lumi::activity
