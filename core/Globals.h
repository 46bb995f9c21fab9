#pragma once
// Program-wide state, set once by the start-up sequence and then only read
// (apart from the few members the study and user code own).

#include "Edition.h"

#include <QStringList>

namespace lumi {

struct Globals {
    // Edition identity.
    QString ProgramCode;
    QString ProductTitle;
    QString NativeLanguage;
    QString TargetLanguage;
    QString LanguageCode;
    int LogoPicture = 0;

    // Caption N is Captions[N]; entries 0 and count+1 stay empty.
    QStringList Captions;

    // Folders, each ending in the platform's separator.
    QString DataDir;
    QString InstalledSubjectsDir;
    QString VirtualSubjectsDir;
    QString ActivitiesDir;
    // Where else installed subjects are found (subjects/SubjectFolders.h):
    // the user's own folder and the machine's folders, looked in before
    // InstalledSubjectsDir. Both empty when the program folder is writable.
    QString UserSubjectsDir;
    QStringList MachineSubjectsDirs;

    QString CurrentUserName;
    bool bSubjectsChanged = false;
};

Globals &G();

// Step 1 of the start-up: the edition's identity. False for an unknown code.
bool Select_Edition(const QString &programCode);

// Caption n, or "" when there is no such caption.
QString Caption(int n);

}  // namespace lumi
