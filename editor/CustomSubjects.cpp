#include "CustomSubjects.h"

#include "Connections.h"
#include "Globals.h"
#include "Store.h"
#include "SubjectFile.h"
#include "SubjectFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace lumi {

namespace {

[[noreturn]] void Fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

bool Unfit_Character(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
}

QByteArray Journal_Of(const QString &path)
{
    return QFile::encodeName(path) + "-journal";
}

bool Anything_At(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

// A name is taken by anything found at it, a link included (even one that
// leads nowhere, which a write would follow), and by a journal a crash left
// for that name: the store engine would play it back into a new file.
bool Name_Taken(const QString &fileName)
{
    const QString path = Virtual_Folder_Path(fileName);
    return Anything_At(QFile::encodeName(path)) || Anything_At(Journal_Of(path));
}

// Renames without ever replacing, or following, what is at the new name;
// false with errno set (EEXIST when the name is taken).
bool Rename_No_Replace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: a second name (never made over
    // anything), then the first name goes.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

// Runs move (a rename or a delete of a folder's file) so that the file
// never parts from a journal a crash left beside it: a writing connection
// first plays the journal back, and holds the file's exclusive lock while
// move runs, so no other program is half-way through a change; a journal
// still there then belongs to no change and goes. A file with no journal
// beside it simply moves.
void Without_Journal(const QString &path, const std::function<void()> &move)
{
    const QByteArray journal = Journal_Of(path);
    if (!Anything_At(journal)) {
        move();
        return;
    }
    store::Connection db(store::Subject_Connection_String(path), store::OpenMode::ReadWrite);
    db.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        if (Anything_At(journal) && ::unlink(journal.constData()) != 0)
            Fail(Caption(382).arg(QFile::decodeName(journal), QString::fromLocal8Bit(std::strerror(errno))));
        move();
    } catch (...) {
        try {
            db.execute(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
    db.execute(QStringLiteral("ROLLBACK"));
}

// The folder's file itself, never what a link there leads to.
void Require_Folder_File(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        Fail(Caption(341).arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(info.st_mode))
        Fail(Caption(281) + QLatin1Char(' ') + path);
}

}  // namespace

QString Virtual_Folder_File(const QString &name)
{
    return name + QStringLiteral(".v") + G().LanguageCode;
}

QString Virtual_Folder_Name(const QString &fileName)
{
    return fileName.left(fileName.size() - 5);
}

QString Virtual_Folder_Path(const QString &fileName)
{
    return G().VirtualSubjectsDir + fileName;
}

FolderNameCheck Check_Folder_Name(const QString &name)
{
    if (name.trimmed().isEmpty())
        return FolderNameCheck::Blank;
    // A leading dot would hide the file from every folder listing (and covers
    // "." and ".."); the separators and control characters make no file name.
    if (name.startsWith(QLatin1Char('.')) || std::any_of(name.cbegin(), name.cend(), Unfit_Character))
        return FolderNameCheck::Unfit;
    if (Name_Taken(Virtual_Folder_File(name)))
        return FolderNameCheck::Taken;
    return FolderNameCheck::Usable;
}

QString Next_Folder_Name(const QString &word, const QStringList &texts)
{
    const qsizetype k = std::count_if(texts.cbegin(), texts.cend(),
                                      [&](const QString &text) { return text.startsWith(word, Qt::CaseSensitive); });
    const auto onDisk = [](const QString &name) { return Name_Taken(Virtual_Folder_File(name)); };
    if (k == 0 && !onDisk(word))
        return word;
    const QSet<QString> taken(texts.cbegin(), texts.cend());
    for (qsizetype m = std::max<qsizetype>(k + 1, 2);; ++m) {
        const QString name = word + QLatin1Char(' ') + QString::number(m);
        if (!taken.contains(name) && !onDisk(name))
            return name;
    }
}

QString Create_Virtual_Folder(const QString &name)
{
    const QString templatePath = Virtual_Template_Path();
    QFile source(templatePath);
    if (!source.open(QIODevice::ReadOnly))
        Fail(Caption(375).arg(templatePath, source.errorString()));
    const QByteArray bytes = source.readAll();
    source.close();
    if (bytes.isEmpty())
        Fail(Caption(376).arg(templatePath));

    const QString fileName = Virtual_Folder_File(name);
    const QString target = Virtual_Folder_Path(fileName);
    // The copy is built under a hidden name beside its place, so no listing
    // ever shows a half-written folder, and then renamed, which never
    // replaces an existing file.
    QTemporaryFile part(G().VirtualSubjectsDir + QStringLiteral(".new-folder-XXXXXX"));
    if (!part.open())
        Fail(Caption(377).arg(G().VirtualSubjectsDir, part.errorString()));
    if (part.write(bytes) != bytes.size() || !part.flush())
        Fail(Caption(378).arg(part.fileName(), part.errorString()));
    part.close();
    if (Name_Taken(fileName) || !Rename_No_Replace(part.fileName(), target)) {
        if (Name_Taken(fileName))
            Fail(Caption(379).arg(target));
        Fail(Caption(380).arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    }
    part.setAutoRemove(false);
    return fileName;
}

FolderNameCheck Rename_Virtual_Folder(const QString &oldFile, const QString &newName, QString *newFile)
{
    const FolderNameCheck check = Check_Folder_Name(newName);
    if (check != FolderNameCheck::Usable)
        return check;
    const QString fileName = Virtual_Folder_File(newName);
    const QString path = Virtual_Folder_Path(oldFile);
    Require_Folder_File(path);
    // One rename: the folder is never in two files or in none.
    bool taken = false;
    Without_Journal(path, [&] {
        if (Rename_No_Replace(path, Virtual_Folder_Path(fileName)))
            return;
        if (errno != EEXIST)
            Fail(Caption(381).arg(oldFile, fileName, QString::fromLocal8Bit(std::strerror(errno))));
        taken = true;
    });
    if (taken)
        return FolderNameCheck::Taken;
    if (newFile)
        *newFile = fileName;
    return FolderNameCheck::Usable;
}

bool Trash_Virtual_Folder(const QString &fileName, QString *problem)
{
    const QString path = Virtual_Folder_Path(fileName);
    if (!Anything_At(QFile::encodeName(path)))
        return true;  // nothing left to delete
    // The home trash, made here when missing: where no trash can be had,
    // the system's move to the trash puts the file into files/ below the
    // working folder instead of refusing.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString trash = data + QStringLiteral("/Trash");
    if (data.isEmpty() || !QDir().mkpath(trash + QStringLiteral("/files")) || !QDir().mkpath(trash + QStringLiteral("/info"))) {
        if (problem)
            *problem = Caption(176) + QLatin1Char(' ') + QDir::toNativeSeparators(trash);
        return false;
    }
    bool trashed = false;
    Without_Journal(path, [&] {
        QString where;
        trashed = QFile::moveToTrash(path, &where);
        if (trashed && QFileInfo(where).isRelative()) {
            // Not a trash after all: the file goes back.
            Rename_No_Replace(where, path);
            trashed = false;
        }
        if (!trashed && problem)
            *problem = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    });
    return trashed;
}

void Delete_Virtual_Folder(const QString &fileName)
{
    const QString path = Virtual_Folder_Path(fileName);
    if (!Anything_At(QFile::encodeName(path)))
        return;
    Without_Journal(path, [&] {
        if (::unlink(QFile::encodeName(path).constData()) != 0)
            Fail(Caption(382).arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    });
}

std::optional<CopiedSubject> Copy_Subject_Into(const QString &folderFile, const QString &name,
                                               const QString &installedFile)
{
    const QList<Phrase> sources = Read_Phrases(Subject_Path(installedFile));
    if (sources.size() > MaxSubjectPhrases)
        return std::nullopt;
    CopiedSubject copied;
    QList<qint64> keys;
    copied.nParent =
        Add_Virtual_Subject_With_Phrases(Virtual_Folder_Path(folderFile), name, installedFile, sources, &keys);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const Phrase &source = sources.at(i);
        copied.phrases.append({keys.value(i), copied.nParent, installedFile, source.number, source.phrase,
                               source.translation, source.translation2});
    }
    return copied;
}

std::optional<VirtualPhrase> Copy_Phrase_Into(const QString &folderFile, qint64 nParent, const NodeTag &phrase)
{
    Phrase source;
    source.number = phrase.field(1).value_or(QString()).toLongLong();
    source.phrase = phrase.field(2).value_or(QString());
    source.translation = phrase.field(3).value_or(QString());
    source.translation2 = phrase.field(4).value_or(QString());
    const QString fileName = phrase.field(0).value_or(QString());
    const std::optional<qint64> key =
        Add_Virtual_Phrase_If_Room(Virtual_Folder_Path(folderFile), nParent, fileName, source);
    if (!key)
        return std::nullopt;
    return VirtualPhrase{*key, nParent, fileName, source.number, source.phrase, source.translation,
                         source.translation2};
}

}  // namespace lumi
