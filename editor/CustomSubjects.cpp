#include "CustomSubjects.h"

#include "Connections.h"
#include "Globals.h"
#include "Store.h"
#include "SubjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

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
    if (QFileInfo::exists(Virtual_Folder_Path(Virtual_Folder_File(name))))
        return FolderNameCheck::Taken;
    return FolderNameCheck::Usable;
}

QString Next_Folder_Name(const QString &word, const QStringList &texts)
{
    const qsizetype k = std::count_if(texts.cbegin(), texts.cend(),
                                      [&](const QString &text) { return text.startsWith(word, Qt::CaseSensitive); });
    const auto onDisk = [](const QString &name) { return QFileInfo::exists(Virtual_Folder_Path(Virtual_Folder_File(name))); };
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
    if (QFileInfo::exists(target))
        Fail(Caption(379).arg(target));
    if (!part.rename(target))
        Fail(Caption(380).arg(target, part.errorString()));
    part.setAutoRemove(false);
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther);
    return fileName;
}

FolderNameCheck Rename_Virtual_Folder(const QString &oldFile, const QString &newName, QString *newFile)
{
    const FolderNameCheck check = Check_Folder_Name(newName);
    if (check != FolderNameCheck::Usable)
        return check;
    const QString fileName = Virtual_Folder_File(newName);
    QFile file(Virtual_Folder_Path(oldFile));
    // One rename: the folder is never in two files or in none.
    if (!file.rename(Virtual_Folder_Path(fileName))) {
        if (QFileInfo::exists(Virtual_Folder_Path(fileName)))
            return FolderNameCheck::Taken;
        Fail(Caption(381).arg(oldFile, fileName, file.errorString()));
    }
    if (newFile)
        *newFile = fileName;
    return FolderNameCheck::Usable;
}

bool Delete_Virtual_Folder(const QString &fileName)
{
    const QString path = Virtual_Folder_Path(fileName);
    if (!QFileInfo::exists(path))
        return false;
    if (QFile::moveToTrash(path))
        return true;
    QFile file(path);
    if (!file.remove())
        Fail(Caption(382).arg(path, file.errorString()));
    return false;
}

std::optional<CopiedSubject> Copy_Subject_Into(const QString &folderFile, const QString &name,
                                               const QString &installedFile)
{
    const QList<Phrase> sources = Read_Phrases(G().InstalledSubjectsDir + installedFile);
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
