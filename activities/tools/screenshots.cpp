// Renders the activity windows into PNG files, headless, for review and for
// the README, with phrases of an edition's first installed subject:
//
//   lumivera-activity-screenshots OUTPUT_FOLDER STAGE_FOLDER CODE
//
// Nothing is recorded: no run is played to its end.

#include "DictationWindow.h"
#include "Edition.h"
#include "NodeTag.h"
#include "Settings.h"
#include "SubjectFile.h"
#include "WordBoard.h"
#include "WordOrderWindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace lumi;
using namespace lumi::activity;

namespace
{

bool Save(QWidget *window, const QString &folder, const QString &name)
{
    QCoreApplication::processEvents();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    const bool saved = window->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

// The phrase the pictures are made of: the first with a letter a plain
// keyboard lacks and three words or more, else the longest.
int Sample_Phrase(const HandOff &handOff)
{
    int best = 0;
    for (int k = 0; k < handOff.phrases.size(); ++k) {
        const QString &text = handOff.phrases[k].phrase;
        const bool special = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; });
        if (special && Dictation_Words(text).size() >= 3)
            return k;
        if (text.size() > handOff.phrases[best].phrase.size())
            best = k;
    }
    return best;
}

// What a student without accent keys might type: the phrase without its
// accents and without its last word.
QString Typed_Answer(const QString &phrase)
{
    QStringList words = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() > 1)
        words.removeLast();
    QString typed;
    for (QChar c : words.join(QLatin1Char(' ')).normalized(QString::NormalizationForm_D).toLower()) {
        if (!c.isMark())
            typed.append(c);
    }
    return typed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    QApplication::setFont(font);
    const std::optional<Edition> edition = argc > 3 ? Find_Edition(QString::fromLocal8Bit(argv[3])) : std::nullopt;
    if (!edition) {
        std::fprintf(stderr, "usage: lumivera-activity-screenshots OUTPUT_FOLDER STAGE_FOLDER CODE\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(output);
    Load_Store_Passwords(edition->ProgramCode);

    QStringList subjects;
    QDirIterator files(QString::fromLocal8Bit(argv[2]), {QStringLiteral("*.") + edition->LanguageCode}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        subjects << files.next();
    subjects.sort();
    if (subjects.isEmpty()) {
        std::fprintf(stderr, "lumivera-activity-screenshots: no subject in %s\n", argv[2]);
        return 1;
    }

    QTemporaryDir scratch;
    HandOff handOff;
    handOff.programCode = edition->ProgramCode;
    handOff.productTitle = edition->ProductTitle;
    handOff.nativeLanguage = edition->NativeLanguage;
    handOff.targetLanguage = edition->TargetLanguage;
    handOff.userName = QStringLiteral("Ana O'Brien");
    handOff.subject = Proper_Title(QFileInfo(subjects.first()).fileName());
    handOff.userStorePath = scratch.filePath(QStringLiteral("Users.dat"));
    for (const Phrase &phrase : Read_Phrases(subjects.first(), WithSound::Yes))
        handOff.phrases.append({phrase.phrase, phrase.translation, phrase.translation2, QString(), phrase.sound});
    const int sample = Sample_Phrase(handOff);
    // A run whose first question is the sample phrase.
    QList<DictationGame::Phrase> dictationPhrases;
    QStringList texts;
    for (const StudyPhrase &phrase : handOff.phrases) {
        dictationPhrases.append({phrase.phrase, phrase.sound});
        texts << phrase.phrase;
    }
    quint32 dictationSeed = 0, wordOrderSeed = 0;
    while (DictationGame(dictationPhrases, handOff.targetLanguage, dictationSeed).currentPhrase() != sample)
        ++dictationSeed;
    while (WordOrderGame(texts, wordOrderSeed).currentPhrase() != sample)
        ++wordOrderSeed;

    bool ok = true;
    {
        DictationWindow dictation(handOff, dictationSeed);
        dictation.show();
        auto *answer = dictation.findChild<QLineEdit *>(QStringLiteral("txtAnswer"));
        answer->setText(Typed_Answer(handOff.phrases[sample].phrase));
        dictation.checkOrNext();
        ok &= Save(&dictation, output, QStringLiteral("dictation"));
    }
    {
        WordOrderWindow wordOrder(handOff, wordOrderSeed);
        wordOrder.show();
        // Half the phrase built, the keyboard on a tile still to place.
        const int count = int(wordOrder.game().tiles().size());
        for (int id = 0; id < count / 2; ++id)
            wordOrder.place(id);
        ok &= Save(&wordOrder, output, QStringLiteral("word-order"));
    }
    return ok ? 0 : 1;
}
