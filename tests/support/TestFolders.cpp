/*
 * Sets up a temporary program folder for tests and offers small file helpers for checks. A
 * ProgramFolder selects an edition, loads its store passwords, copies the two templates from the
 * stage folder, makes itself the program folder and loads the captions; its destructor unsets the
 * program folder again. Write_File, Read_File and File_Mode write, read and inspect files by path.
 */
#include "TestFolders.h"

#include "Captions.h"
#include "Folders.h"
#include "Globals.h"
#include "Settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace lumi::test {

QString Stage_Folder()
{
    return With_Separator(QStringLiteral(LUMIVERA_STAGE_DIR));
}

ProgramFolder::ProgramFolder(const QString &programCode)
{
    Q_ASSERT(m_dir.isValid());
    Select_Edition(programCode);
    Load_Store_Passwords(programCode);
    QFile::copy(Stage_Folder() + QStringLiteral("Lumivera.tpl"), path() + QStringLiteral("Lumivera.tpl"));
    QFile::copy(Stage_Folder() + QStringLiteral("custom.tpl"), path() + QStringLiteral("custom.tpl"));
    Set_Program_Folder(m_dir.path());
    // Captions are loaded once the folder and its templates are in place; the folder names made
    // below come from captions, so they must follow.
    Get_Captions();
    QDir(m_dir.path()).mkpath(Caption(10));
    QDir(m_dir.path()).mkpath(Caption(11));
    QDir(m_dir.path()).mkpath(QStringLiteral("Activities"));
    // Each folder starts with no user signed in and no record of changed subjects.
    G().CurrentUserName.clear();
    G().bSubjectsChanged = false;
}

ProgramFolder::~ProgramFolder()
{
    Set_Program_Folder(QString());
}

QString ProgramFolder::path() const
{
    return With_Separator(m_dir.path());
}

void ProgramFolder::setPaths()
{
    Set_Paths();
}

void ProgramFolder::copySampleSubjects()
{
    const QString source = Stage_Folder() + Caption(10);
    const QString target = path() + Caption(10);
    QDirIterator it(source, QDir::Files);
    while (it.hasNext()) {
        it.next();
        // Only files are copied, not subfolders.
        QFile::copy(it.filePath(), target + QDir::separator() + it.fileName());
    }
}

bool Write_File(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first; the result is true only when every byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

QByteArray Read_File(const QString &path)
{
    QFile file(path);
    // Empty bytes stand for both an empty file and one that cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int File_Mode(const QString &path)
{
    struct stat info {};
    // lstat reports a link's own mode rather than its target's; only permission and special bits
    // are kept, as in 0700, and -1 means the path could not be examined.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

}  // namespace lumi::test
