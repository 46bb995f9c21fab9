#pragma once
// The words of a phrase as the games that make the student write see them.

#include <QList>
#include <QString>

namespace lumi::activity
{

struct PhraseWord {
    QString written; // as in the phrase, with the punctuation around it
    QString word;    // without that punctuation ("¿Cómo" gives "Cómo")
};

// The phrase split at blanks (repeated blanks count as one). A mark standing
// alone, like the French "?" after a blank, is written with the word before
// it, or with the first word; a phrase of nothing but marks has no words.
QList<PhraseWord> Phrase_Words(const QString &phrase);

} // namespace lumi::activity
