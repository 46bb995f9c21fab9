/*
 * Serves the subject tree's study actions: drawing a random subject, drawing ten random phrases
 * from the installed subject files, playing a phrase's sound from a temporary wave file, and
 * saving corrected phrase texts. Every random draw goes through Draw_Below on the platform clock.
 * The phrase functions report their failures through the notice, message boxes or the error box
 * instead of returning an error to the caller.
 */
#include "Browse.h"

#include "Captions.h"
#include "Folders.h"
#include "Globals.h"
#include "Platform.h"
#include "Store.h"
#include "SubjectCheck.h"
#include "SubjectFile.h"
#include "SubjectFolders.h"
#include "Wave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace lumi {

namespace {
int Draw_Below(int n)
{
    // The product is truncated toward zero, and the clamp turns a result of n (when Rnd gives 1.0)
    // into n-1. Callers pass n > 0.
    const int drawn = int(platform().clock->Rnd() * n);
    return std::clamp(drawn, 0, n - 1);
}

// A phrase row that was there when the tree was built and is gone now.
QString Missing_Phrase_Text(const QString &file, qint64 number)
{
    // For file "x" and number 7, this gives caption 173 followed by " x (7)".
    return Caption(173) + QLatin1Char(' ') + file + QStringLiteral(" (") + QString::number(number) + QLatin1Char(')');
}
// What a student is told of a sound that cannot be played, by the kind of
// fault (NoSound, NotWave, Damaged, NotPcm).
constexpr int WaveFaultCaption[] = {387, 388, 389, 390};
}  // namespace

int Draw_Random_Subject(int count)
{
    // Returns -1 when there is nothing to draw, since Draw_Below needs n > 0.
    return count > 0 ? Draw_Below(count) : -1;
}

RandomPhrases Get_Random_Phrases(const QStringList &installedFiles)
{
    RandomPhrases result;
    const int entries = int(installedFiles.size());
    if (entries == 0) {
        result.everyFileInvalid = true;
        return result;
    }
    MessageSeam &messages = *platform().messages;
    // Each file has one flag, so a failing file counts as one miss. A file that gave a phrase
    // stays drawable and may supply several of the ten.
    QList<bool> flagged(entries, false);
    int misses = 0;
    platform().clock->Randomize();

    const auto miss = [&](int i) {
        flagged[i] = true;
        ++misses;
        // Once every file has missed, no notice is touched here; the caller shows the final
        // message.
        if (misses >= entries)
            return;
        if (misses > 10) {
            // The notice opens once, at the eleventh miss, and each later miss replaces its text
            // with the failing file's name. With 11 files, the eleventh miss already returns
            // above, so the notice needs at least 12 files.
            if (misses == 11) {
                messages.Show_Notice({Caption(119), Caption(148), 2000, 9.75});
                Wait_Seconds(1);
            }
            messages.Set_Notice_Title(Caption(119));
            messages.Set_Notice_Text(Caption(148) + QStringLiteral("\n\n") + installedFiles[i]);
            QCoreApplication::processEvents();
        }
    };

    while (result.phrases.size() < 10) {
        int i = Draw_Below(entries);
        // This loop ends, because reaching it means misses < entries, so at least one file is
        // unflagged.
        while (flagged[i])
            i = Draw_Below(entries);
        const QString file = installedFiles[i];
        std::optional<Phrase> phrase;
        if (Check_Subject(file) == QLatin1String(SubjectValid)) {
            try {
                const QString path = Subject_Path(file);
                const int count = Phrase_Count(path);
                if (count > 0) {
                    // Adding one gives a number in 1..count; with count 5, one of 1 to 5.
                    phrase = Read_Drawn_Phrase(path, Draw_Below(count) + 1, WithSound::No);
                    if (!phrase) {
                        // The numbers have gaps: draw among those in 1..count.
                        QList<qint64> numbers;
                        for (const Phrase &p : Read_Phrases(path))
                            if (p.number >= 1 && p.number <= count)
                                numbers << p.number;
                        if (!numbers.isEmpty())
                            phrase = Read_Drawn_Phrase(path, numbers[Draw_Below(int(numbers.size()))], WithSound::No);
                    }
                }
            } catch (const store::StoreError &) {
                // A store error counts as a miss for this file, like a failed check or an empty
                // file.
                phrase.reset();
            }
        }
        if (!phrase) {
            miss(i);
            if (misses >= entries) {
                Message_Box(Caption(140), Default_Title(), Buttons::Ok, Icon::None);
                messages.Close_Notice();
                result.phrases.clear();
                result.everyFileInvalid = true;
                return result;
            }
            continue;
        }
        result.phrases.append(NodeTag::Phrase(file, *phrase));
    }
    messages.Close_Notice();
    return result;
}

namespace {
const QString Selected_Phrase_Name = QStringLiteral("~selectedphrase.wav");
}  // namespace

QString Selected_Phrase_Sound_Path()
{
    return Temp_File_Reading_Path(Temp_Folder(), Selected_Phrase_Name);
}

void Listen_to_Phrase(const NodeTag &phrase)
{
    const QString file = phrase.field(0).value_or(QString());
    const QString path = Subject_Path(file);
    // A tag without a file name, or a file that no longer exists, returns silently.
    if (file.isEmpty() || !File_Exists(path))
        return;
    const QString folder = Temp_Folder();
    if (folder.isEmpty()) {
        Message_Box(Caption(285).arg(Temp_Path_Shown()), G().ProductTitle, Buttons::Ok,
                    Icon::Exclamation);
        return;
    }
    try {
        const std::optional<Phrase> row = Read_Phrase(path, phrase.number());
        if (!row)
            throw std::runtime_error(Missing_Phrase_Text(file, phrase.number()).toStdString());
        // The caption is picked by the fault's enum value minus one, skipping None.
        if (const WaveFault fault = Wave_Fault(row->sound); fault != WaveFault::None)
            throw std::runtime_error(
                (Caption(182) + QLatin1Char(' ') + Caption(WaveFaultCaption[int(fault) - 1])).toStdString());
        // A new file each time, never written through what is at the name.
        Remove_Temp_File(folder, Selected_Phrase_Name);
        QString error;
        if (!Write_Temp_File(folder, Selected_Phrase_Name, row->sound, &error))
            throw std::runtime_error(error.toStdString());
    } catch (const std::exception &error) {
        Show_Error_Box(QStringLiteral("Listen_to_Phrase"), QString::fromUtf8(error.what()));
        return;
    }
    MessageSeam &messages = *platform().messages;
    // The phrase's field 2 text is shown for a second before playing; if the user closes the
    // notice meanwhile, nothing plays.
    messages.Show_Notice({QString(), phrase.field(2).value_or(QString()), 1500, 9.75});
    Wait_Seconds(1);
    if (messages.Notice_Visible())
        Play_Sound_File(Temp_File_Reading_Path(folder, Selected_Phrase_Name));
    messages.Close_Notice();
}

PhraseEdit Save_Phrase_Edit(const NodeTag &phrase, const QString &phraseText, const QString &translation,
                            const QString &translation2)
{
    PhraseEdit edit;
    const QString file = phrase.field(0).value_or(QString());
    const QString source = Subject_Path(file);
    bool copied = false;
    QString path;
    try {
        if (!File_Exists(source))
            throw std::runtime_error((Caption(172) + QLatin1Char(' ') + file).toStdString());
        const std::optional<Phrase> stored = Read_Phrase(source, phrase.number(), WithSound::No);
        if (!stored)
            throw std::runtime_error(Missing_Phrase_Text(file, phrase.number()).toStdString());
        // A box that is blank after trimming keeps the stored text. For example, "  " keeps the
        // old text and " hi " saves "hi".
        const auto keep = [](const QString &typed, const QString &old) {
            const QString trimmed = typed.trimmed();
            return trimmed.isEmpty() ? old : trimmed;
        };
        const QString newPhrase = keep(phraseText, stored->phrase);
        const QString newTranslation = keep(translation, stored->translation);
        const QString newTranslation2 = keep(translation2, stored->translation2);
        // A subject the user may not change (installed for everyone) is
        // copied into the user's own folder first; the copy is changed.
        QString error;
        // This sets copied as soon as a copy exists, so the handler below knows to remove it.
        path = Writable_Subject_Path(file, &copied, &error);
        if (path.isEmpty())
            throw std::runtime_error(error.toStdString());
        if (!Write_Phrase_Texts(path, stored->number, newPhrase, newTranslation, newTranslation2))
            throw std::runtime_error(Missing_Phrase_Text(file, stored->number).toStdString());
        // These fields are set only after the write succeeds; on any exception the returned edit
        // stays default, with saved false.
        edit.saved = true;
        edit.tag = NodeTag::Phrase(file, stored->number, newPhrase, newTranslation, newTranslation2);
        edit.translation = newTranslation;
        edit.copied = copied;
    } catch (const std::exception &error) {
        // A copy made for a change that failed would only hide the original.
        if (copied)
            QFile::remove(path);
        Message_Box(Caption(171) + QStringLiteral("\n\n") + QString::fromUtf8(error.what()),
                    Caption(111), Buttons::Ok, Icon::Exclamation);
    }
    return edit;
}

}  // namespace lumi
