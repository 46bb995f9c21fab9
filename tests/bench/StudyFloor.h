#pragma once
// The floor of an activity click: the files the click writes, read back
// from the last click and written again as plain files, the old ones deleted
// first as the click deletes them (rewriting a file in place makes the file
// system flush it on close).

#include "Folders.h"
#include "HandOffSources.h"
#include "StudyRun.h"
#include "TestFolders.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace lumi::bench {

struct StudyFiles {
    QList<QByteArray> sounds;
    QByteArray handOff;
    QByteArray sources;
};

// What the last click wrote.
inline StudyFiles Last_Study_Files()
{
    StudyFiles files;
    for (int k = 1; k <= Study().PhraseCount; ++k)
        files.sounds << test::Read_File(Study().StudyPhrases[k - 1].soundFile);
    files.handOff = test::Read_File(Study_File_Path());
    files.sources = test::Read_File(Phrase_Sources_Path(Study_File_Path()));
    return files;
}

inline void Write_Study_Files(const StudyFiles &files)
{
    Delete_Study_Files();
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    };
    for (int k = 1; k <= files.sounds.size(); ++k)
        write(Sound_File_Path(k), files.sounds[k - 1]);
    write(Study_File_Path(), files.handOff);
    write(Phrase_Sources_Path(Study_File_Path()), files.sources);
}

}  // namespace lumi::bench
