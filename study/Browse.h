#pragma once
// What the subject tree asks of the study code: the random subject and the
// random phrases, hearing a phrase and correcting its texts.

#include "NodeTag.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace lumi {

// Index of a subject drawn at random from the installed files (0..count-1).
int Draw_Random_Subject(int count);

struct RandomPhrases {
    QList<NodeTag> phrases;  // ten phrase tags, unless every file failed
    bool everyFileInvalid = false;
};
// Draws ten phrases from the installed files: a file that fails its check, or
// that cannot give a phrase, is flagged and counted as a miss once; from the
// eleventh miss on the notice names each further one; when every file missed,
// caption 140 is shown and no phrase is returned.
RandomPhrases Get_Random_Phrases(const QStringList &installedFiles);

// Writes the phrase's sound to "~selectedphrase.wav", shows the phrase for a
// second and plays it unless the notice was closed meanwhile. A phrase whose
// source file is gone does nothing; a missing row or a sound that is no
// readable wave shows the error box.
void Listen_to_Phrase(const NodeTag &phrase);
// The path the heard phrase is played from: through the private folder held
// open (Temp_File_Reading_Path).
QString Selected_Phrase_Sound_Path();

struct PhraseEdit {
    bool saved = false;
    NodeTag tag;          // the phrase's tag after the save: the stored texts
    QString translation;  // the node's new text
    bool copied = false;  // the change went into a new copy in the user's folder
};
// Writes the non-blank boxes (trimmed) into the phrase's row; blank boxes keep
// their stored text. A missing file or row is reported and nothing written.
// A subject the user may not change in place (Subject_Changes_In_Place) is
// copied into the user's own folder first, and the copy is changed.
PhraseEdit Save_Phrase_Edit(const NodeTag &phrase, const QString &phraseText, const QString &translation,
                            const QString &translation2);

}  // namespace lumi
