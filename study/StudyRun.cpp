#include "StudyRun.h"

#include "Captions.h"
#include "Folders.h"
#include "Globals.h"
#include "HandOffLimits.h"
#include "HandOffSources.h"
#include "Platform.h"
#include "ReadAhead.h"
#include "SubjectCheck.h"
#include "SubjectFile.h"
#include "SubjectFolders.h"
#include "Web.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumi {

StudyState &Study()
{
    static StudyState state;
    return state;
}

QString Run_Number()
{
    return QString::number(QCoreApplication::applicationPid());
}

QString Study_File_Name()
{
    return QStringLiteral("~kzr") + Run_Number() + QStringLiteral(".txt");
}

QString Study_File_Path()
{
    return Temp_Folder() + Study_File_Name();
}

namespace {

// The folder is looked up once by callers that name many files: each lookup
// checks that the folder is still ours.
QString Sound_File_In(const QString &folder, int slot)
{
    return folder + QStringLiteral("~kzr") + Run_Number() + QString::number(slot) + QStringLiteral(".wav");
}

}  // namespace

QString Sound_File_Path(int slot)
{
    return Sound_File_In(Temp_Folder(), slot);
}

namespace {

bool Write_Study_File_In(const QString &folder, const QString &subjectText, QString *error)
{
    const Globals &g = G();
    const StudyState &study = Study();
    QStringList lines;
    lines << Run_Number() << g.ProgramCode << g.ProductTitle << g.NativeLanguage << g.TargetLanguage
          << g.CurrentUserName << subjectText << QString::number(study.PhraseCount) << g.DataDir + QStringLiteral("Users.dat");
    for (int i = 0; i < 5; ++i)
        lines << QStringLiteral("EMPTY");
    // A whole number in the print form of numbers: a blank before the digits
    // and one after.
    lines << QStringLiteral(" 0 ");
    const auto quoted = [](const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
    for (int k = 1; k <= study.PhraseCount; ++k) {
        const StudySlot &slot = study.StudyPhrases[k - 1];
        lines << quoted(slot.phrase) << quoted(slot.translation) << quoted(slot.translation2) << quoted(slot.soundFile);
    }
    // One item a line: a line break inside a text (CR LF, CR or LF) becomes
    // one blank, so it cannot shift the lines that follow.
    for (QString &line : lines) {
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (bytes.size() > MaxHandOffBytes) {
        if (error)
            *error = Caption(288).arg((bytes.size() + 1023) / 1024).arg(MaxHandOffBytes / 1024);
        return false;
    }
    const QString name = Study_File_Name();
    QList<PhraseSource> sources;
    for (int k = 1; k <= study.PhraseCount; ++k)
        sources.append({study.StudyPhrases[k - 1].file, study.StudyPhrases[k - 1].phraseNumber});
    // The sources go first and straight to their name: an activity reads
    // them only once the hand-off is in place.
    const QString sourcesName = Phrase_Sources_Path(name);
    Remove_Temp_File(folder, sourcesName);
    if (!Write_Temp_File(folder, sourcesName, Phrase_Sources_Text(Run_Number(), sources), error))
        return false;
    // Written as a new file beside its name (never through whatever is found
    // there) and renamed into place when complete, so the activity never
    // reads half a file. Not flushed to the disk: the file lives only as
    // long as the run, and a flush costs more than the run.
    const QString partial = name + QStringLiteral(".part");
    Remove_Temp_File(folder, partial);
    if (Write_Temp_File(folder, partial, bytes, error)) {
        if (Rename_Temp_File(folder, partial, name, error))
            return true;
        Remove_Temp_File(folder, partial);
    }
    Remove_Temp_File(folder, sourcesName);
    return false;
}

}  // namespace

bool Write_Study_File(const QString &subjectText, QString *error)
{
    return Write_Study_File_In(Temp_Folder(), subjectText, error);
}

namespace {

void Delete_Study_Files_In(const QString &folder)
{
    // Without the private folder there is nothing of ours to delete, and the
    // bare names would point into the working folder.
    if (folder.isEmpty())
        return;
    // Every slot, not just the last run's count: a run that failed half-way
    // may have written sounds beyond it.
    for (int k = 1; k <= StudySlots; ++k)
        Remove_Temp_File(folder, QFileInfo(Sound_File_In(folder, k)).fileName());
    Remove_Temp_File(folder, Study_File_Name());
    Remove_Temp_File(folder, Phrase_Sources_Path(Study_File_Name()));
}

}  // namespace

void Delete_Study_Files()
{
    Delete_Study_Files_In(Temp_Folder());
}

namespace {

// The check and reads of a run, from what was read ahead when there is any.
QString Checked(const StudyReads *reads, const QString &fileName)
{
    return reads ? reads->Check(fileName) : Check_Subject(fileName);
}

bool Exists(const StudyReads *reads, const QString &fileName)
{
    return reads ? reads->Exists(fileName) : File_Exists(Subject_Path(fileName));
}

}  // namespace

bool Check_vSubject(const NodeTag &subject, const QList<SubjectChild> &children, const StudyReads *reads)
{
    bool counted = false;
    // Whole entries are compared: "FOOD.SPA" is not already listed because
    // "SEAFOOD.SPA" is.
    QStringList missingPhrases;
    QStringList missingFiles;
    try {
        for (const SubjectChild &child : children) {
            if (child.text == Caption(127))
                break;
            const QString file = child.tag.Tag_Item(0);
            if (Exists(reads, file)) {
                if (Checked(reads, file) == QLatin1String(SubjectValid))
                    counted = true;
                continue;
            }
            const QString phrase = child.tag.field(3).value_or(QString());
            if (!missingPhrases.contains(phrase))
                missingPhrases.append(phrase);
            if (!missingFiles.contains(file.toUpper()))
                missingFiles.append(file.toUpper());
        }
    } catch (const std::exception &error) {
        Message_Box(subject.field(1).value_or(QString()) + QLatin1Char(' ') + Caption(6) + QStringLiteral("\n\n")
                        + QString::fromUtf8(error.what()),
                    Default_Title(), Buttons::Ok, Icon::Exclamation);
        return false;
    }
    const auto lines = [](const QStringList &entries) {
        QString text;
        for (const QString &entry : entries)
            text += entry + QLatin1Char('\n');
        return text;
    };
    if (!lines(missingFiles).trimmed().isEmpty()) {
        const QString text = Caption(133) + QStringLiteral("\n\n") + lines(missingPhrases) + QLatin1Char('\n')
            + Caption(134) + QStringLiteral("\n\n") + lines(missingFiles) + QLatin1Char('\n') + Caption(135);
        if (Message_Box(text, Caption(144), Buttons::YesNo, Icon::None) == Answer::Yes)
            Open_Web_Page(QStringLiteral("subjects.htm"));
    }
    return counted;
}

namespace {

void Fill_Slot(const QString &folder, int count, const QString &file, const Phrase &phrase)
{
    StudySlot &slot = Study().StudyPhrases[count];
    slot.file = file;
    slot.slot = count + 1;
    slot.phraseNumber = phrase.number;
    slot.phrase = phrase.phrase;
    slot.translation = phrase.translation;
    slot.translation2 = phrase.translation2;
    slot.soundFile = Sound_File_In(folder, count + 1);
    QString error;
    if (!Write_Temp_File(folder, QFileInfo(slot.soundFile).fileName(), phrase.sound, &error))
        throw std::runtime_error(error.toStdString());
}

int Fill_Slots_In(const QString &folder, const NodeTag &subject, const QList<SubjectChild> &children,
                  const StudyReads *reads)
{
    Delete_Study_Files_In(folder);
    int count = 0;
    const bool isVirtual = subject.field(1) == QStringLiteral("VIRTUALSUBJECT");
    try {
        if (folder.isEmpty())
            throw std::runtime_error(Caption(282).arg(Temp_Path_Shown()).toStdString());
        if (isVirtual) {
            for (const SubjectChild &child : children) {
                if (child.tag.kind() != NodeKind::Phrase)
                    continue;
                const QString file = child.tag.fileName();
                if (!Exists(reads, file) || Checked(reads, file) != QLatin1String(SubjectValid))
                    continue;
                const std::optional<Phrase> phrase = reads ? reads->Phrase_Numbered(file, child.tag.number())
                                                           : Read_Phrase(Subject_Path(file), child.tag.number());
                if (!phrase)
                    continue;  // the source changed since it was copied: pass it over
                if (count >= StudySlots)
                    throw std::runtime_error(Caption(384).arg(StudySlots).toStdString());
                Fill_Slot(folder, count, file, *phrase);
                ++count;
            }
        } else {
            const QString file = subject.fileName();
            const QList<Phrase> phrases = reads ? reads->Phrases(file) : Read_Phrases(Subject_Path(file), WithSound::Yes);
            if (phrases.size() > StudySlots)
                throw std::runtime_error(
                    Caption(383).arg(file).arg(phrases.size()).arg(StudySlots).toStdString());
            for (const Phrase &phrase : phrases) {
                Fill_Slot(folder, count, file, phrase);
                ++count;
            }
        }
    } catch (const std::exception &error) {
        Show_Error_Box(QStringLiteral("Get_Phraes_to_Study"), QString::fromUtf8(error.what()));
        return isVirtual ? count : 0;
    }
    return count;
}

}  // namespace

int Get_Phraes_to_Study(const NodeTag &subject, const QList<SubjectChild> &children, const StudyReads *reads)
{
    return Fill_Slots_In(Temp_Folder(), subject, children, reads);
}

StudyOutcome Study_With_Activity(const QString &activityFile, const QString &subjectText, const NodeTag &subject,
                                 const QList<SubjectChild> &children, const StudyReads *reads)
{
    const Globals &g = G();
    // What was read ahead, for the files that are still the ones read: each
    // file looked at once, here.
    std::optional<StudyReads> current;
    if (reads) {
        current = reads->Checked_Now();
        reads = &*current;
    }
    // Study files go only where no other user can reach them; the run
    // looks the folder up once, and the activity is given that folder.
    const QString folder = Temp_Folder();
    if (folder.isEmpty()) {
        Message_Box(Caption(282).arg(Temp_Path_Shown()), g.ProductTitle, Buttons::Ok,
                    Icon::Exclamation);
        return StudyOutcome::NoTempFolder;
    }
    if (subject.field(1) == QStringLiteral("VIRTUALSUBJECT")) {
        if (!Check_vSubject(subject, children, reads))
            return StudyOutcome::NotUsable;
    } else {
        const QString result = Checked(reads, subject.fileName());
        if (result != QLatin1String(SubjectValid)) {
            Report_Subject_Problem(subject.fileName(), result);
            return StudyOutcome::NotUsable;
        }
    }
    const int count = Fill_Slots_In(folder, subject, children, reads);
    if (count < 1) {
        Message_Box(Caption(386), Default_Title(), Buttons::Ok, Icon::None);
        return StudyOutcome::NoPhrases;
    }
    Study().PhraseCount = count;
    QString error;
    if (!Write_Study_File_In(folder, subjectText, &error)) {
        Show_Error_Box(QStringLiteral("Write_Study_File"), error);
        return StudyOutcome::StartFailed;
    }
    const QString program = g.ActivitiesDir + activityFile;
    if (!platform().process->Start_Program(program, {Study_File_Name()}, folder, &error)) {
        Message_Box(Caption(170) + QLatin1Char('\n') + program + QStringLiteral("\n\n") + error, g.ProductTitle,
                    Buttons::Ok, Icon::Critical);
        return StudyOutcome::StartFailed;
    }
    return StudyOutcome::Started;
}

}  // namespace lumi
