// Deletes the user store of the data folder given as the argument and prints
// the outcome as "deleted=<0|1>" and "error=<text>". The results viewer's
// test runs it as an unprivileged user, since root may delete anything.

#include "Globals.h"
#include "UserStore.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    lumi::G().DataDir = QDir::cleanPath(QString::fromLocal8Bit(argv[1])) + QDir::separator();
    QString error;
    const bool deleted = lumi::users::Delete_User_Store(&error);
    std::printf("deleted=%d\nerror=%s\n", deleted ? 1 : 0, qPrintable(error));
    return 0;
}
