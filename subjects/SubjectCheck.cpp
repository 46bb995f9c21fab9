/*
 * Checks installed subject files and virtual folder files, and turns a failed check into a
 * message. Check_Subject and Check_Subject_File give one result string taken from header facts,
 * without reading any sound. Subject_Problems and Virtual_File_Problems read the whole file and
 * collect one line per problem. Subject_Problem_Message picks the text, buttons and icon from the
 * result string, and Report_Subject_Problem shows them. Exceptions from the readers are caught and
 * turned into text by Error_Text.
 */
#include "SubjectCheck.h"

#include "Captions.h"
#include "Globals.h"
#include "HandOffLimits.h"
#include "Store.h"
#include "SubjectFile.h"
#include "SubjectFolders.h"
#include "VirtualFile.h"
#include "Wave.h"
#include "Web.h"

#include <QSet>

#include <algorithm>
#include <exception>

namespace lumi {
namespace {

// A store error gives its own message. Any other exception gives its what() text, or Caption(175)
// when that text is empty.
QString Error_Text(const std::exception &error)
{
    if (const auto *storeError = dynamic_cast<const store::StoreError *>(&error))
        return storeError->message();
    const QString text = QString::fromLocal8Bit(error.what());
    return text.isEmpty() ? Caption(175) : text;
}

// Names and texts are paired by index, so names must be at least as long as texts. Each text can
// add up to two lines: one for a "*", one for a line break.
void Check_Texts(const QString &what, const QStringList &names, const QStringList &texts, QStringList *problems)
{
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts[i].contains(QLatin1Char('*')))
            problems->append(QStringLiteral("%1: the %2 contains \"*\", which tags use to separate fields")
                                 .arg(what, names[i]));
        if (Has_Line_Break(texts[i]))
            problems->append(QStringLiteral("%1: the %2 contains a line break; the study hand-off holds one text a line")
                                 .arg(what, names[i]));
    }
}

}  // namespace

bool Has_Line_Break(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Refuses "", ".", "..", and any name with a slash or backslash, such as "../x.spa".
bool Is_Subject_File_Name(const QString &fileName)
{
    // Names come from folder listings and from virtual files; one that leads
    // out of the subjects folder is not a subject of this installation.
    return !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'))
        && fileName != QLatin1String(".") && fileName != QLatin1String("..");
}

QString Check_Subject(const QString &fileName)
{
    // A refused name gives Caption(174) followed by the name in quotes, and no file is opened.
    if (!Is_Subject_File_Name(fileName))
        return Caption(174) + QStringLiteral(" \"") + fileName + QLatin1Char('"');
    return Check_Subject_File(Subject_Path(fileName), G().ProgramCode);
}

QStringList Phrase_Size_Problems(const QList<PhraseSize> &sizes)
{
    QStringList problems;
    // kib rounds up, so 1025 bytes show as "2". mib shows one decimal, so 1572864 bytes show as
    // "1.5".
    const auto kib = [](qint64 bytes) { return QString::number((bytes + 1023) / 1024); };
    const auto mib = [](qint64 bytes) { return QString::number(double(bytes) / (1 << 20), 'f', 1); };
    for (const PhraseSize &size : sizes) {
        // The test is strictly greater, so a phrase exactly at a limit passes.
        if (size.textBytes > MaxPhraseTextBytes)
            problems.append(Caption(286).arg(size.number).arg(kib(size.textBytes), kib(MaxPhraseTextBytes)));
        if (size.soundBytes > MaxPhraseSoundBytes)
            problems.append(Caption(287).arg(size.number).arg(mib(size.soundBytes), mib(MaxPhraseSoundBytes)));
    }
    return problems;
}

QString Check_Subject_File(const QString &path, const QString &programCode)
{
    try {
        const SubjectCheckFacts facts = Read_Check_Facts(path);
        // A file with no code (Null) passes. A different code gives, for example,
        // "WRONG_LANGUAGE*xyz", which Subject_Problem_Message splits at the "*".
        if (facts.programCode && *facts.programCode != programCode)
            return QLatin1String(WrongLanguage) + QLatin1Char('*') + *facts.programCode;
        // A run has ten phrase slots: said here, before any sound is read.
        if (facts.sizes.size() > MaxSubjectPhrases)
            return Caption(337).arg(facts.sizes.size()).arg(MaxSubjectPhrases);
        // A phrase an activity would refuse: said here, before a run starts.
        const QStringList sizes = Phrase_Size_Problems(facts.sizes);
        if (!sizes.isEmpty())
            return sizes.first();
        // The checks go in a set order (edition, phrase count, sizes), and the first failure is
        // the result.
        return QLatin1String(SubjectValid);
    } catch (const std::exception &error) {
        return Error_Text(error);
    } catch (...) {
        // Exceptions not derived from std::exception still give a result string.
        return Caption(175);
    }
}

SubjectProblemMessage Subject_Problem_Message(const QString &fileName, const QString &result)
{
    SubjectProblemMessage message;
    message.title = Caption(103);
    // Section 0 is the text up to the first "*", so only a result beginning with the WrongLanguage
    // marker takes this branch.
    if (result.section(QLatin1Char('*'), 0, 0) == QLatin1String(WrongLanguage)) {
        message.text = fileName + Caption(5) + QLatin1Char(' ') + G().ProductTitle;
        message.buttons = Buttons::Ok;
        message.icon = Icon::Exclamation;
    } else {
        // Any other result, whether a size message or an error text, offers Yes and No.
        message.text = result + QStringLiteral("\n\n") + fileName + Caption(6) + QStringLiteral("\n\n") + Caption(135);
        message.buttons = Buttons::YesNo;
        message.icon = Icon::None;
        message.offersSubjectsPage = true;
    }
    return message;
}

void Report_Subject_Problem(const QString &fileName, const QString &result)
{
    const SubjectProblemMessage message = Subject_Problem_Message(fileName, result);
    const Answer answer = Message_Box(message.text, message.title, message.buttons, message.icon);
    // Only a Yes on a message that offers the page opens it; the other buttons are ignored.
    if (message.offersSubjectsPage && answer == Answer::Yes)
        Open_Web_Page(QStringLiteral("subjects.htm"));
}

QStringList Subject_Problems(const QString &path, const QString &programCode)
{
    QStringList problems;
    try {
        // Unlike Check_Subject_File, a wrong edition is one problem among others, and the phrases
        // are still read.
        const std::optional<QString> code = Read_Program_Code(path);
        if (code && *code != programCode)
            problems.append(QStringLiteral("belongs to the edition \"%1\", not \"%2\"").arg(*code, programCode));
    } catch (const std::exception &error) {
        problems.append(QStringLiteral("cannot be read: %1").arg(Error_Text(error)));
        // An unreadable header ends the check: nothing further can be read.
        return problems;
    }

    QList<Phrase> phrases;
    try {
        // Sounds are read here, so this check costs a full read of the file.
        phrases = Read_Phrases(path, WithSound::Yes);
    } catch (const std::exception &error) {
        problems.append(QStringLiteral("its phrases cannot be read: %1").arg(Error_Text(error)));
        return problems;
    }

    // The text size is the sum of the UTF-8 byte counts of the three texts.
    QList<PhraseSize> sizes;
    for (const Phrase &phrase : phrases)
        sizes.append({phrase.number,
                      phrase.phrase.toUtf8().size() + phrase.translation.toUtf8().size() + phrase.translation2.toUtf8().size(),
                      phrase.sound.size()});
    problems.append(Phrase_Size_Problems(sizes));
    if (phrases.isEmpty())
        problems.append(QStringLiteral("holds no phrases"));
    if (phrases.size() > MaxSubjectPhrases)
        problems.append(QStringLiteral("holds %1 phrases; a subject holds at most %2")
                            .arg(phrases.size())
                            .arg(MaxSubjectPhrases));
    // The numbers are kept in file order for the message, and a sorted copy must equal 1..N. For
    // example, 1, 2, 4 fails at 4 ≠ 3, and a repeat such as 1, 1 fails at the second 1 ≠ 2. No
    // phrases pass this test.
    QList<qint64> numbers;
    for (const Phrase &phrase : phrases)
        numbers.append(phrase.number);
    QList<qint64> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    bool numbered = true;
    for (qsizetype i = 0; i < sorted.size(); ++i)
        numbered = numbered && sorted[i] == i + 1;
    if (!numbered) {
        QStringList shown;
        for (qint64 n : numbers)
            shown.append(QString::number(n));
        problems.append(QStringLiteral("its phrases are numbered %1; they must run 1 to %2 without gaps")
                            .arg(shown.join(QStringLiteral(", ")))
                            .arg(phrases.size()));
    }

    for (const Phrase &phrase : phrases) {
        const QString what = QStringLiteral("phrase %1").arg(phrase.number);
        // Trimmed, so a text of blanks counts as empty. The second translation may be empty.
        if (phrase.phrase.trimmed().isEmpty())
            problems.append(QStringLiteral("%1: the phrase is empty").arg(what));
        if (phrase.translation.trimmed().isEmpty())
            problems.append(QStringLiteral("%1: the translation is empty").arg(what));
        Check_Texts(what, {QStringLiteral("phrase"), QStringLiteral("translation"), QStringLiteral("second translation")},
                    {phrase.phrase, phrase.translation, phrase.translation2}, &problems);
        if (phrase.sound.isEmpty()) {
            problems.append(QStringLiteral("%1: has no sound").arg(what));
        } else {
            const QString wave = Check_Wave(phrase.sound);
            if (!wave.isEmpty())
                problems.append(QStringLiteral("%1: the sound is not a readable wave file: %2").arg(what, wave));
        }
    }
    return problems;
}

QStringList Virtual_File_Problems(const QString &path)
{
    QStringList problems;
    QList<VirtualSubject> subjects;
    QList<VirtualPhrase> copies;
    try {
        subjects = Read_Virtual_Subjects(path);
        copies = Read_All_Virtual_Phrases(path);
    } catch (const std::exception &error) {
        problems.append(QStringLiteral("cannot be read: %1").arg(Error_Text(error)));
        return problems;
    }
    // The keys collected here let the second loop find copies whose parent is no subject of the
    // file.
    QSet<qint64> keys;
    for (const VirtualSubject &subject : subjects) {
        keys.insert(subject.nParent);
        qsizetype count = 0;
        for (const VirtualPhrase &copy : copies)
            count += copy.parent == subject.nParent ? 1 : 0;
        if (count > MaxSubjectPhrases)
            problems.append(QStringLiteral("subject \"%1\" holds %2 phrases; a subject holds at most %3")
                                .arg(subject.name)
                                .arg(count)
                                .arg(MaxSubjectPhrases));
        Check_Texts(QStringLiteral("subject %1").arg(subject.nParent), {QStringLiteral("name")}, {subject.name},
                    &problems);
    }
    for (const VirtualPhrase &copy : copies) {
        const QString what = QStringLiteral("phrase copy %1").arg(copy.key);
        if (!keys.contains(copy.parent))
            problems.append(QStringLiteral("%1: belongs to no subject (%2)").arg(what).arg(copy.parent));
        // Each copy must name a file by a plain, non-empty name, with no slash or backslash.
        if (copy.fileName.isEmpty() || copy.fileName.contains(QLatin1Char('/')) || copy.fileName.contains(QLatin1Char('\\')))
            problems.append(QStringLiteral("%1: names no installed subject file (\"%2\")").arg(what, copy.fileName));
        Check_Texts(what, {QStringLiteral("phrase"), QStringLiteral("translation"), QStringLiteral("second translation")},
                    {copy.phrase, copy.translation, copy.translation2}, &problems);
    }
    return problems;
}

}  // namespace lumi
