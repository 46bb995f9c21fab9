#pragma once
// The study hand-off the centre writes before it starts an activity: one item
// a line, 15 lines of run data and then four quoted lines a phrase.

#include "HandOffLimits.h"
#include "HandOffSources.h"
#include "Texts.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace lumi::activity
{

struct StudyPhrase {
    QString phrase;       // in the language being learnt
    QString translation;  // in the student's language
    QString translation2; // second translation, may be empty
    QString soundPath;    // as the hand-off names it
    QByteArray sound;     // the file's bytes, read at once: the centre
                          // deletes the file at its next run
};

struct HandOff {
    QString path;           // the file read
    QString processNumber;  // line 1
    QString programCode;    // line 2, the edition (settings key, passwords)
    QString productTitle;   // line 3
    QString nativeLanguage; // line 4
    QString targetLanguage; // line 5
    QString userName;       // line 6, exactly as given
    QString subject;        // line 7, as the tree shows it
    QString userStorePath;  // line 9
    QString line15;         // a number in print form, unused
    QList<StudyPhrase> phrases;
    // Where each phrase comes from (the file beside the hand-off), one a
    // phrase; empty when the centre wrote none (or one of another run).
    QList<PhraseSource> sources;

    Language language() const { return Language_From_Name(nativeLanguage); }
    // The subject as results record it.
    QString subjectName() const { return subject.trimmed(); }
};

inline constexpr int MaxPhrases = 10;
inline constexpr int HeaderLines = 15;

// Where the argument names the file: an absolute path as given, anything
// else inside the temporary folder (TMPDIR, as the centre sets it).
QString Hand_Off_Path(const QString &argument);

// Reads and checks the hand-off named by argument. On any fault returns
// nothing and sets *error to a message for the student, in the hand-off's
// language once line 4 is known and in fallback before that.
std::optional<HandOff> Read_Hand_Off(const QString &argument, QString *error, Language fallback = System_Language());

} // namespace lumi::activity
