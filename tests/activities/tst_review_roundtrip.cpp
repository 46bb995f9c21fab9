// Phrases to review from end to end: the main window studies a subject with
// Flashcards through the real hand-off, the real Flashcards window is played
// with the keys and records each phrase's first try, a phrase's texts are
// edited, and a day later "Phrases to Review" offers exactly the phrases
// that were missed.

#include "ActivityPanel.h"
#include "Browse.h"
#include "Captions.h"
#include "Connections.h"
#include "FakePlatform.h"
#include "FlashcardsWindow.h"
#include "Folders.h"
#include "Globals.h"
#include "HandOff.h"
#include "StartedHandOff.h"
#include "Review.h"
#include "StudyRun.h"
#include "SubjectTree.h"
#include "TestFolders.h"
#include "frmMain.h"
#include "../study/StudyFixtures.h"

#include <QFile>
#include <QTest>

using namespace lumi;
using namespace lumi::ui;

namespace {

QStringList Texts(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// The rows of the per-phrase results as "file#number=first try".
QStringList Phrase_Rows()
{
    store::Connection db(store::MainStoreConnection(Review_Store_Path()), store::OpenMode::ReadOnly);
    store::Statement select = db.prepare(
        QStringLiteral("Select tName, tFile, nPhraseNo, nFirstTry from tblPhraseResults order by tFile, nPhraseNo"));
    QStringList rows;
    while (select.next())
        rows << select.text(0) + QLatin1Char(':') + select.text(1) + QLatin1Char('#') + select.text(2)
                    + QLatin1Char('=') + select.text(3);
    return rows;
}

}  // namespace

class tst_ReviewRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(lumivera_artwork); }

    void missedPhrasesComeBackTheNextDay()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        // The phrases numbered 2 to 7, so that a phrase's place in the run
        // is not its number.
        const QList<Phrase> hotel = test::Make_Subject(QStringLiteral("At_The_Hotel.spa"), {2, 3, 4, 5, 6, 7});
        store::Copy_Template(Program_Folder() + QStringLiteral("Lumivera.tpl"), Review_Store_Path());
        QVERIFY(test::Write_File(G().ActivitiesDir + QStringLiteral("Flashcards"), "#!/bin/sh\n"));
        QFile::setPermissions(G().ActivitiesDir + QStringLiteral("Flashcards"), QFile::ReadOwner | QFile::ExeOwner);
        test::Make_Activity_Store(G().ActivitiesDir + QStringLiteral("Flashcards.cfg"));
        G().CurrentUserName = QStringLiteral("Ana Ruiz");

        frmMain main;
        main.Refresh_Activity_List();
        main.Get_Settings();
        main.Build_Subject_Tree();
        main.Get_Activities();
        main.show();
        QTreeWidget *tree = main.TreeFolders;
        const auto click = [tree](QTreeWidgetItem *node) {
            tree->scrollToItem(node);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        };
        SubjectTree &subjects = *main.subjectTree;
        click(subjects.Node(1)->child(0));
        QTest::mouseClick(main.activityPanel->btnAct[0], Qt::LeftButton);
        QCOMPARE(fake.starts.size(), 1);

        // The activity reads what the centre wrote, as it is started.
        QString error;
        const std::optional<activity::HandOff> handOff = test::Read_Started_Hand_Off(fake.starts[0], &error);
        QVERIFY2(handOff, qPrintable(error));
        QCOMPARE(handOff->sources.size(), 6);

        // Three of the six not known: the ones numbered 3, 5 and 7.
        const QStringList missed{hotel[1].phrase, hotel[3].phrase, hotel[5].phrase};
        {
            activity::FlashcardsWindow window(*handOff, 5);
            window.show();
            while (!window.isFinished()) {
                const QString shown = handOff->phrases[window.game().currentPhrase()].phrase;
                QTest::keyClick(&window, Qt::Key_Space);
                QTest::keyClick(&window, missed.contains(shown) ? Qt::Key_N : Qt::Key_K);
            }
            QTRY_VERIFY(window.resultSaved());
        }
        Delete_Study_Files();
        const QString file = QStringLiteral("At_The_Hotel.spa");
        QCOMPARE(Phrase_Rows(), QStringList({"Ana Ruiz:" + file + "#2=100", "Ana Ruiz:" + file + "#3=0",
                                             "Ana Ruiz:" + file + "#4=100", "Ana Ruiz:" + file + "#5=0",
                                             "Ana Ruiz:" + file + "#6=100", "Ana Ruiz:" + file + "#7=0"}));

        // The teacher corrects a missed phrase's texts: it stays the same
        // phrase for the schedule.
        const PhraseEdit edit = Save_Phrase_Edit(NodeTag::Phrase(file, hotel[3]), QStringLiteral("Corrected"),
                                                 QStringLiteral("Corrected translation"), QString());
        QVERIFY(edit.saved);

        // The same day nothing is due yet; the next day the three are.
        QTreeWidgetItem *review = subjects.Node(4);
        click(review);
        QCOMPARE(review->childCount(), 0);
        QCOMPARE(fake.boxes.last().text, Caption(512).arg(Review_Date_Text(fake.now.date().addDays(1))));
        fake.now = fake.now.addDays(1);
        click(review);
        QCOMPARE(Texts(review->child(0)),
                 QStringList({hotel[1].translation, QStringLiteral("Corrected translation"), hotel[5].translation}));
    }
};

QTEST_MAIN(tst_ReviewRoundTrip)
#include "tst_review_roundtrip.moc"
