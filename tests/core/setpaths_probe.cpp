// Runs the folder decision for a given program folder and prints the result,
// so that a test can run it under an unprivileged user (root can write into
// read-only folders, which would prove nothing).

#include "Captions.h"
#include "Folders.h"
#include "Globals.h"
#include "Settings.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    lumi::Select_Edition(lumi::Built_Program_Code());
    lumi::Load_Store_Passwords(lumi::G().ProgramCode);
    lumi::Set_Program_Folder(QString::fromLocal8Bit(argv[1]));
    if (lumi::Get_Captions() != lumi::CaptionsResult::Loaded)
        return 3;
    lumi::Set_Paths();
    const lumi::Globals &g = lumi::G();
    std::printf("DataDir=%s\nInstalledSubjectsDir=%s\nVirtualSubjectsDir=%s\nActivitiesDir=%s\nReadOnly=%d\n",
                qPrintable(g.DataDir), qPrintable(g.InstalledSubjectsDir), qPrintable(g.VirtualSubjectsDir),
                qPrintable(g.ActivitiesDir), int(lumi::Folder_Is_Read_Only(lumi::Program_Folder())));
    std::printf("UserSubjectsDir=%s\nMachineSubjectsDirs=%s\n", qPrintable(g.UserSubjectsDir),
                qPrintable(g.MachineSubjectsDirs.join(QLatin1Char(':'))));
    return 0;
}
