// Copies one installed subject into a virtual folder file again and again,
// printing "copied <n>" after each copy, until it is killed. The editor's
// test kills it at random moments and then checks the folder file.
// Arguments: program code, installed-subjects folder, virtual-subjects
// folder, folder file name, installed file name.

#include "CustomSubjects.h"
#include "Folders.h"
#include "Globals.h"
#include "Settings.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6)
        return 2;
    const QString code = QString::fromLocal8Bit(argv[1]);
    lumi::Select_Edition(code);
    lumi::Load_Store_Passwords(code);
    lumi::G().InstalledSubjectsDir = lumi::With_Separator(QString::fromLocal8Bit(argv[2]));
    lumi::G().VirtualSubjectsDir = lumi::With_Separator(QString::fromLocal8Bit(argv[3]));
    const QString folderFile = QString::fromLocal8Bit(argv[4]);
    const QString installedFile = QString::fromLocal8Bit(argv[5]);
    for (int n = 1;; ++n) {
        if (!lumi::Copy_Subject_Into(folderFile, QStringLiteral("Copy %1").arg(n), installedFile))
            return 3;
        std::printf("copied %d\n", n);
        std::fflush(stdout);
    }
}
