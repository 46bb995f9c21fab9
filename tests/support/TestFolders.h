#pragma once
// A program folder of its own for each test: the built templates copied into
// a temporary folder, with the edition selected and the captions loaded.

#include <QString>
#include <QTemporaryDir>

namespace lumi::test {

// The staged program folder of this build (templates, subjects, activities).
QString Stage_Folder();

class ProgramFolder {
public:
    // Copies the templates, creates the subject folders and "Activities",
    // points Program_Folder() here, selects the edition and loads captions.
    explicit ProgramFolder(const QString &programCode = QStringLiteral(LUMIVERA_PROGRAM_CODE));
    ~ProgramFolder();

    QString path() const;  // ends in a separator
    QString file(const QString &name) const { return path() + name; }
    // Runs Set_Paths (the folder is writable, so DataDir is the folder).
    void setPaths();
    // Copies the staged sample subjects into the installed-subjects folder.
    void copySampleSubjects();

private:
    QTemporaryDir m_dir;
};

// Writes bytes to a file, creating its folder; false on failure.
bool Write_File(const QString &path, const QByteArray &bytes);
QByteArray Read_File(const QString &path);
// The rights of what is at path (a link's own), or -1 when nothing is.
int File_Mode(const QString &path);

}  // namespace lumi::test
