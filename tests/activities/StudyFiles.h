/*
 * Builds the files that a study hand-off needs for the activity tests. Sample_Phrases supplies the
 * phrase texts. Hand_Off_Lines writes one wave file per phrase into a folder and returns the lines
 * of the hand-off, and Write_Lines saves those lines as UTF-8. Tests then change single lines of
 * the returned list to make faulty hand-offs.
 */
#pragma once
// Hand-off files as the centre writes them, for the activity tests.

#include "TestFolders.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtEndian>

namespace lumi::test
{

struct PhraseLines {
    QString phrase;
    QString translation;
    QString translation2;
};

// A short, valid PCM wave file (16-bit mono silence with a marker value), so
// each phrase's bytes differ.
inline QByteArray Wave_Bytes(int marker)
{
    // 800 zero bytes are 400 16-bit samples; only the first byte takes the low eight bits of the
    // marker.
    QByteArray samples(800, '\0');
    samples[0] = char(marker);
    QByteArray wave;
    auto u32 = [&wave](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        wave.append(reinterpret_cast<const char *>(&le), 4);
    };
    auto u16 = [&wave](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        wave.append(reinterpret_cast<const char *>(&le), 2);
    };
    wave.append("RIFF");
    // The RIFF size counts everything after its own field: 4 for "WAVE", 24 for the fmt chunk and
    // 8 for the data header, 36 in all, plus the 800 sample bytes.
    u32(36 + samples.size());
    wave.append("WAVEfmt ");
    u32(16);
    // PCM, one channel, 8000 Hz, 16000 bytes a second (8000 × 2), blocks of 2 bytes and 16 bits,
    // so every check that Read_Wave_Info makes holds.
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    wave.append("data");
    u32(samples.size());
    wave.append(samples);
    return wave;
}

struct StudyRun {
    QString programCode = QStringLiteral("kzrspa");
    QString nativeLanguage = QStringLiteral("English");
    QString userName = QStringLiteral("Ann Smith");
    QString subject = QStringLiteral(" Greetings ");
    QString userStore;
    QList<PhraseLines> phrases;
};

// The lines of a hand-off for run, with the sound files written into folder
// as "~kzr77<k>.wav".
inline QStringList Hand_Off_Lines(const StudyRun &run, const QString &folder)
{
    // Nine header lines, five EMPTY lines and " 0 " put the first phrase at index 15, with four
    // lines per phrase: the translation of phrase 2 is at index 20 and its sound at index 22.
    QStringList lines{QStringLiteral("4194304"),
                      run.programCode,
                      QStringLiteral("Lumivera Spanish"),
                      run.nativeLanguage,
                      QStringLiteral("Spanish"),
                      run.userName,
                      run.subject,
                      QString::number(run.phrases.size()),
                      run.userStore};
    for (int i = 0; i < 5; ++i)
        lines << QStringLiteral("EMPTY");
    lines << QStringLiteral(" 0 ");
    for (int k = 0; k < run.phrases.size(); ++k) {
        const QString sound = QDir(folder).filePath(QStringLiteral("~kzr77%1.wav").arg(k + 1));
        Write_File(sound, Wave_Bytes(k + 1));
        const PhraseLines &p = run.phrases[k];
        for (const QString &text : {p.phrase, p.translation, p.translation2, sound})
            lines << QLatin1Char('"') + text + QLatin1Char('"');
    }
    return lines;
}

inline bool Write_Lines(const QString &path, const QStringList &lines, const char *lineEnd = "\r\n")
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + lineEnd;
    return Write_File(path, bytes);
}

inline QList<PhraseLines> Sample_Phrases(int count)
{
    const PhraseLines all[] = {
        {"Buenos días", "Good morning", "Good day"},
        {"Buenas noches", "Good night", ""},
        {"¿Cómo estás?", "How are you?", "How are you doing?"},
        {"Hasta luego", "See you later", "Bye for now"},
        {"Por favor", "Please", ""},
        {"Gracias", "Thank you", "Thanks"},
        {"De nada", "You're welcome", "Not at all"},
        {"Lo siento", "I'm sorry", ""},
        {"¿Dónde está el baño?", "Where is the bathroom?", "Where is the toilet?"},
        {"Me llamo \"Ana\"", "My name is \"Ana\"", "I am called Ana"},
    };
    QList<PhraseLines> phrases;
    for (int i = 0; i < count; ++i)
        phrases.append(all[i % 10]);
    return phrases;
}

} // namespace lumi::test
