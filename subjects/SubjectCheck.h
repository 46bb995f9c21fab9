#pragma once
// The check that an installed subject opens and belongs to this edition, and
// the message for a subject that fails it.

#include "Platform.h"
#include "SubjectFile.h"

#include <QString>
#include <QStringList>

namespace lumi {

inline constexpr const char *SubjectValid = "VALID";
inline constexpr const char *WrongLanguage = "WRONG_LANGUAGE";

// Checks the subject of that name (Subject_Path) against ProgramCode:
// "VALID", "WRONG_LANGUAGE*" followed by the code found in the file, the
// message for a subject of more than ten phrases, the message naming the
// first phrase too large for an activity to accept (HandOffLimits.h), or
// the text of the error that stopped the check. No sound is read. Never
// throws, never shows a message and never changes the file. A Null code
// counts as this edition's.
QString Check_Subject(const QString &fileName);
// False for a name that leads out of the subjects folder (Check_Subject
// refuses it).
bool Is_Subject_File_Name(const QString &fileName);
// The same check of any file against any edition code.
QString Check_Subject_File(const QString &path, const QString &programCode);

// One message (captions 286, 287) for each phrase whose texts or sound are
// larger than an activity accepts.
QStringList Phrase_Size_Problems(const QList<PhraseSize> &sizes);

// What Report_Subject_Problem shows for a result other than "VALID".
struct SubjectProblemMessage {
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    bool offersSubjectsPage = false;  // Yes opens "subjects.htm"
};
SubjectProblemMessage Subject_Problem_Message(const QString &fileName, const QString &result);

// Shows the message for a failed check; for an unreadable subject, Yes opens
// the web site's page of subjects.
void Report_Subject_Problem(const QString &fileName, const QString &result);

// True when the text holds a CR or an LF.
bool Has_Line_Break(const QString &text);

// Everything that keeps a subject file from working in every part of the
// centre: the edition check above and the format rules (at most ten phrases
// numbered 1 to N without gaps, a phrase and a translation in each, no "*"
// and no line break in a text, each sound a PCM wave). One line per problem;
// none for a good subject. Reads only.
QStringList Subject_Problems(const QString &path, const QString &programCode);

// The same for a virtual folder file: readable tables, at most ten phrases
// per subject, each copy belonging to a subject, no "*" or line break in a
// text.
QStringList Virtual_File_Problems(const QString &path);

}  // namespace lumi
