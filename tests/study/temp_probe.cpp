// A study run and a heard phrase in a process of their own, so that a test
// can run them as one user while another user has prepared the shared
// temporary folder (TMPDIR). Prints what happened, one "name=value" a line,
// then "ready", and ends when a line arrives on its input (its private
// folder lives until then).
// Arguments: program folder (with Lumivera.tpl), installed-subjects folder
// holding "Three.spa".

#include "Browse.h"
#include "Captions.h"
#include "Connections.h"
#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "StudyRun.h"
#include "SubjectFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <string>

using namespace lumi;

namespace {
void Print(const char *name, const QString &value)
{
    QString line = value;
    line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::printf("%s=%s\n", name, qPrintable(line));
}
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    Select_Edition(Built_Program_Code());
    store::Set_Store_Passwords(QString::fromLatin1(store::DefaultMainPassword),
                               QString::fromLatin1(store::DefaultSubjectPassword));
    Set_Program_Folder(QString::fromLocal8Bit(argv[1]));
    if (Get_Captions() != CaptionsResult::Loaded)
        return 3;
    Globals &g = G();
    g.DataDir = Program_Folder();
    g.InstalledSubjectsDir = With_Separator(QString::fromLocal8Bit(argv[2]));
    g.ActivitiesDir = Program_Folder() + QStringLiteral("Activities/");
    g.CurrentUserName = QStringLiteral("Ana Pérez");

    test::FakePlatform fake;
    const StudyOutcome outcome = Study_With_Activity(QStringLiteral("Flashcards"), QStringLiteral("Three"),
                                                     NodeTag::Subject(QStringLiteral("Three.spa")), {});
    std::optional<Phrase> first;
    try {
        first = Read_Phrase(g.InstalledSubjectsDir + QStringLiteral("Three.spa"), 1);
    } catch (const store::StoreError &) {
    }
    if (first)
        Listen_to_Phrase(NodeTag::Phrase(QStringLiteral("Three.spa"), *first));

    Print("temp", Temp_Folder());
    Print("outcome", QString::number(int(outcome)));
    Print("started", QString::number(fake.starts.size()));
    if (outcome == StudyOutcome::Started) {
        Print("handoff", Study_File_Path());
        for (int k = 1; k <= Study().PhraseCount; ++k)
            Print("sound", Sound_File_Path(k));
    }
    for (const QString &played : fake.soundFiles)
        Print("played", played);
    for (const test::RecordedBox &box : fake.boxes)
        Print("box", box.text);
    if (Temp_Folder().isEmpty()) {
        // Without a private folder the study files' names are bare: clearing
        // them must not reach into the working folder.
        QDir::setCurrent(qEnvironmentVariable("HOME"));
        const QStringList planted{Study_File_Name(), QFileInfo(Sound_File_Path(1)).fileName()};
        for (const QString &name : planted) {
            QFile file(name);
            if (!file.open(QIODevice::WriteOnly) || file.write("the student's") != 13)
                return 4;
        }
        Delete_Study_Files();
        int kept = 0;
        for (const QString &name : planted)
            kept += QFile::remove(name) ? 1 : 0;
        Print("kept", QString::number(kept));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
