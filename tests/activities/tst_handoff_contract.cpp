// What the centre writes for a study run, read by the activities' own
// hand-off reader: the real writer, the real reader, every field compared;
// and the games that make the student write, played on what they read.

#include "DictationGame.h"
#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "HandOff.h"
#include "StartedHandOff.h"
#include "StudyRun.h"
#include "SubjectFile.h"
#include "TestFolders.h"
#include "WordOrderGame.h"
#include "../study/StudyFixtures.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace lumi;

namespace {

// Ten phrases with quotes, apostrophes and accents.
QList<Phrase> Contract_Phrases()
{
    const char *texts[10][3] = {
        {"¿Dónde está el \"baño\"?", "Where's the \"bathroom\"?", "Where is the loo?"},
        {"Él dijo: 'sí'", "He said: 'yes'", ""},
        {"Año nuevo, vida nueva", "New year, new life", "A fresh start"},
        {"¡Qué pingüino más simpático!", "What a nice penguin!", "Such a friendly penguin"},
        {"L'été à Cádiz", "Summer in Cádiz", "\"Summer\""},
        {"Camión \"grande\"", "Big 'lorry'", "Big truck"},
        {"Niño, ven aquí", "Child, come here", "Kid, come here"},
        {"Mañana por la mañana", "Tomorrow morning", ""},
        {"Crème brûlée, por favor", "Crème brûlée, please", "A crème brûlée"},
        {"\"\"", "''", "\" ' \""},
    };
    QList<Phrase> phrases;
    for (int k = 0; k < 10; ++k) {
        Phrase phrase;
        phrase.number = k + 1;
        phrase.phrase = QString::fromUtf8(texts[k][0]);
        phrase.translation = QString::fromUtf8(texts[k][1]);
        phrase.translation2 = QString::fromUtf8(texts[k][2]);
        phrase.sound = test::Tiny_Wave(k);
        phrases.append(phrase);
    }
    return phrases;
}

// Puts the line break into a text after its first word.
QString With_Break(const QString &text, const QString &lineBreak)
{
    if (lineBreak.isEmpty())
        return text;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text + lineBreak : text.left(blank) + lineBreak + text.mid(blank + 1);
}

// Starts activity with the contract phrases as the centre does and reads
// the hand-off it wrote as the activity does.
std::optional<activity::HandOff> Centre_Run(test::FakePlatform &fake, const QString &activity, QString *error)
{
    Write_Subject_File(G().InstalledSubjectsDir + QStringLiteral("Contract.spa"), G().ProgramCode,
                       Contract_Phrases());
    G().CurrentUserName = QStringLiteral("Seán O'Brien-Núñez");
    if (Study_With_Activity(activity, QStringLiteral("Contract"), NodeTag::Subject(QStringLiteral("Contract.spa")), {})
            != StudyOutcome::Started
        || fake.starts.size() != 1 || fake.starts[0].program != G().ActivitiesDir + activity) {
        *error = QStringLiteral("the centre did not start ") + activity;
        return std::nullopt;
    }
    // The activity runs with TMPDIR set as the centre sets it, and is
    // given the argument the centre gives.
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(fake.starts[0].tempFolder));
    std::optional<activity::HandOff> handOff = activity::Read_Hand_Off(fake.starts[0].arguments.value(0), error);
    qputenv("TMPDIR", tmp);
    return handOff;
}

}  // namespace

class tst_HandOffContract : public QObject {
    Q_OBJECT

private slots:
    void init() { Study() = StudyState(); }

    void centreToActivity_data()
    {
        QTest::addColumn<QString>("lineBreak");  // put into every text, or ""
        QTest::newRow("quotes, apostrophes and accents") << "";
        QTest::newRow("CR LF inside the texts") << "\r\n";
        QTest::newRow("LF inside the texts") << "\n";
        QTest::newRow("CR inside the texts") << "\r";
    }
    void centreToActivity()
    {
        QFETCH(QString, lineBreak);
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        QList<Phrase> phrases = Contract_Phrases();
        for (Phrase &phrase : phrases) {
            phrase.phrase = With_Break(phrase.phrase, lineBreak);
            phrase.translation = With_Break(phrase.translation, lineBreak);
            phrase.translation2 = With_Break(phrase.translation2, lineBreak);
        }
        Write_Subject_File(G().InstalledSubjectsDir + QStringLiteral("Contract.spa"), G().ProgramCode, phrases);
        G().CurrentUserName = With_Break(QStringLiteral("Seán O'Brien-Núñez"), lineBreak);
        const QString subject = With_Break(QStringLiteral(" Café \"Olé\" d'Ávila "), lineBreak);

        QCOMPARE(Study_With_Activity(QStringLiteral("Flashcards"), subject,
                                     NodeTag::Subject(QStringLiteral("Contract.spa")), {}),
                 StudyOutcome::Started);
        QCOMPARE(fake.starts.size(), 1);

        // The activity runs with TMPDIR set as the centre sets it, and is
        // given the argument the centre gives.
        QString error;
        const std::optional<activity::HandOff> handOff = test::Read_Started_Hand_Off(fake.starts[0], &error);
        QVERIFY2(handOff, qPrintable(error));

        // A line break inside a text arrives as one blank.
        const auto sent = [&lineBreak](const QString &text) {
            return lineBreak.isEmpty() ? text : QString(text).replace(lineBreak, QStringLiteral(" "));
        };
        QCOMPARE(handOff->path, QDir::cleanPath(Study_File_Path()));
        QCOMPARE(handOff->processNumber, Run_Number());
        QCOMPARE(handOff->programCode, G().ProgramCode);
        QCOMPARE(handOff->productTitle, G().ProductTitle);
        QCOMPARE(handOff->nativeLanguage, G().NativeLanguage);
        QCOMPARE(handOff->language(), activity::Language_From_Name(G().NativeLanguage));
        QCOMPARE(handOff->targetLanguage, G().TargetLanguage);
        QCOMPARE(handOff->userName, sent(G().CurrentUserName));
        QCOMPARE(handOff->subject, sent(subject));
        QCOMPARE(handOff->subjectName(), sent(subject).trimmed());
        QCOMPARE(handOff->userStorePath, G().DataDir + QStringLiteral("Users.dat"));
        QCOMPARE(handOff->line15, QStringLiteral(" 0 "));
        QCOMPARE(handOff->phrases.size(), 10);
        for (int k = 0; k < 10; ++k) {
            const activity::StudyPhrase &read = handOff->phrases[k];
            QCOMPARE(read.phrase, sent(phrases[k].phrase));
            QCOMPARE(read.translation, sent(phrases[k].translation));
            QCOMPARE(read.translation2, sent(phrases[k].translation2));
            QCOMPARE(read.soundPath, Sound_File_Path(k + 1));
            QCOMPARE(read.sound, phrases[k].sound);
        }
        Delete_Study_Files();
    }

    void writingGamesTakeTheCentresRun()
    {
        // Every phrase with words is asked, whatever quotes and accents it
        // holds; the one of nothing but quotes is left out. Answered with
        // the phrases as the centre holds them, every answer is right.
        test::ProgramFolder folder;
        folder.setPaths();
        const QList<Phrase> phrases = Contract_Phrases();
        QString error;
        {
            test::FakePlatform fake;
            const std::optional<activity::HandOff> handOff = Centre_Run(fake, QStringLiteral("Dictation"), &error);
            QVERIFY2(handOff, qPrintable(error));
            QList<activity::DictationGame::Phrase> read;
            for (const activity::StudyPhrase &phrase : handOff->phrases)
                read.append({phrase.phrase, phrase.sound});
            activity::DictationGame game(read, handOff->targetLanguage, 3);
            QCOMPARE(game.leftOut().size(), 1);
            QCOMPARE(game.leftOut()[0].phrase, 9);
            QCOMPARE(game.questionCount(), 9);
            while (!game.isFinished()) {
                QVERIFY(game.answer(phrases[game.currentPhrase()].phrase));
                QCOMPARE(game.marking().percent(), 100);
                QVERIFY(game.next());
            }
            QCOMPARE(game.percent(), 100);
            Delete_Study_Files();
        }
        {
            test::FakePlatform fake;
            const std::optional<activity::HandOff> handOff = Centre_Run(fake, QStringLiteral("WordOrder"), &error);
            QVERIFY2(handOff, qPrintable(error));
            QStringList read;
            for (const activity::StudyPhrase &phrase : handOff->phrases)
                read << phrase.phrase;
            activity::WordOrderGame game(read, 3);
            QCOMPARE(game.leftOut().size(), 1);
            QCOMPARE(game.leftOut()[0].phrase, 9);
            QCOMPARE(game.questionCount(), 9);
            while (!game.isFinished()) {
                QCOMPARE(game.tiles().join(QLatin1Char(' ')), phrases[game.currentPhrase()].phrase.simplified());
                for (int id = 0; id < game.tiles().size(); ++id)
                    QVERIFY(game.place(id));
                QVERIFY(game.next());
            }
            QCOMPARE(game.percent(), 100);
            Delete_Study_Files();
        }
    }
};

QTEST_GUILESS_MAIN(tst_HandOffContract)
#include "tst_handoff_contract.moc"
