#pragma once
// One study run: the phrase slots, the hand-off file and the sound files in
// the temporary folder, and the start of the activity program.

#include "NodeTag.h"

#include <QString>
#include <QStringList>

#include <array>

namespace lumi {

inline constexpr int StudySlots = 10;

// What was read ahead of a run (ReadAhead.h); a null one: read everything now.
class StudyReads;

struct StudySlot {
    QString file;          // installed subject holding the phrase
    int slot = 0;
    qint64 phraseNumber = 0;
    QString phrase;
    QString translation;
    QString translation2;
    QString soundFile;     // full path of the slot's wave file
};

struct StudyState {
    std::array<StudySlot, StudySlots> StudyPhrases;  // slot k is StudyPhrases[k - 1]
    int PhraseCount = 0;
};
StudyState &Study();

// The number that keeps the files of two running copies apart: the process id.
QString Run_Number();
// "~kzr<number>.txt" and its full path in Temp_Folder().
QString Study_File_Name();
QString Study_File_Path();
// Temp_Folder() + "~kzr" + number + k + ".wav".
QString Sound_File_Path(int slot);

// Writes the hand-off file for slots 1 to PhraseCount; subjectText is the
// subject's text as the tree shows it. A line break inside any text is
// written as one blank. The file is made new (never written through what
// is at its name) and refused when larger than an activity accepts. Beside
// it goes the file naming each slot's source (HandOffSources.h), written
// first, so that a hand-off in place always has its own. False (with
// *error) when either cannot be written.
bool Write_Study_File(const QString &subjectText, QString *error = nullptr);
// Deletes the sound files of every slot, the hand-off file and its sources
// file; ignores errors.
void Delete_Study_Files();

// A node under the subject being studied: its text and its tag.
struct SubjectChild {
    QString text;
    NodeTag tag;
};

// True when at least one phrase of a virtual subject (or of the random
// phrases holder) can be studied; reports missing source files once each.
bool Check_vSubject(const NodeTag &subject, const QList<SubjectChild> &children,
                    const StudyReads *reads = nullptr);

// Fills the slots from the subject and writes each slot's sound file;
// returns the number of slots filled (0 to 10).
int Get_Phraes_to_Study(const NodeTag &subject, const QList<SubjectChild> &children,
                        const StudyReads *reads = nullptr);

enum class StudyOutcome {
    Started,          // the activity runs
    NotUsable,        // the subject failed its check: mark it failed
    NoPhrases,        // nothing to study
    StartFailed,      // the program could not be started
    NoTempFolder,     // no private temporary folder: nothing was written
};

// The run behind an activity button: check the subject, fill the slots,
// write the hand-off file and start the program with its name.
StudyOutcome Study_With_Activity(const QString &activityFile, const QString &subjectText, const NodeTag &subject,
                                 const QList<SubjectChild> &children, const StudyReads *reads = nullptr);

}  // namespace lumi
