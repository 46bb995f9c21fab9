// The edit-phrase window, typed into and confirmed through its own widgets,
// on a real subject file.

#include "FakePlatform.h"
#include "Globals.h"
#include "SubjectFile.h"
#include "TestFolders.h"
#include "frmEdit.h"
#include "../study/StudyFixtures.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace lumi;
using namespace lumi::ui;

namespace {

QString Field(const Phrase &phrase, int box)
{
    return box == 0 ? phrase.phrase : box == 1 ? phrase.translation : phrase.translation2;
}

void Set_Field(Phrase &phrase, int box, const QString &text)
{
    (box == 0 ? phrase.phrase : box == 1 ? phrase.translation : phrase.translation2) = text;
}

}  // namespace

class tst_EditPhrase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(lumivera_artwork); }

    void longStoredTextIsShownWholeAndKept_data()
    {
        QTest::addColumn<int>("longBox");  // 0 phrase, 1 translation, 2 second translation
        QTest::newRow("long phrase") << 0;
        QTest::newRow("long translation") << 1;
        QTest::newRow("long second translation") << 2;
    }
    void longStoredTextIsShownWholeAndKept()
    {
        QFETCH(int, longBox);
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        QList<Phrase> phrases = test::Make_Subject(QStringLiteral("Edit.spa"), 1);
        const QString longText =
            QStringLiteral("¿Podría decirme dónde está la parada del autobús número once, por favor? Gracias.");
        QVERIFY(longText.size() > 65);
        Set_Field(phrases[0], longBox, longText);
        const QString path = G().InstalledSubjectsDir + QStringLiteral("Edit.spa");
        Write_Subject_File(path, G().ProgramCode, phrases);

        frmEdit edit(NodeTag::Phrase(QStringLiteral("Edit.spa"), phrases[0]));
        edit.show();
        QLineEdit *boxes[] = {edit.txtPhrase, edit.txtTranslation, edit.txtTranslation2};
        QCOMPARE(boxes[longBox]->text(), longText);
        // The limit is on typing: the long text takes nothing more.
        boxes[longBox]->end(false);
        QTest::keyClicks(boxes[longBox], QStringLiteral("xyz"));
        QCOMPARE(boxes[longBox]->text(), longText);

        // Another box is changed; OK keeps the long text as it was.
        const int other = (longBox + 1) % 3;
        boxes[other]->selectAll();
        QTest::keyClicks(boxes[other], QStringLiteral("Changed 'text'"));
        QTest::mouseClick(edit.btnOK, Qt::LeftButton);
        QCOMPARE(edit.result(), int(QDialog::Accepted));
        const std::optional<Phrase> stored = Read_Phrase(path, 1);
        QVERIFY(stored);
        QCOMPARE(Field(*stored, longBox), longText);
        QCOMPARE(Field(*stored, other), QStringLiteral("Changed 'text'"));
        QCOMPARE(edit.savedTag.Tag_Item(2 + longBox), longText);
        QVERIFY(fake.boxes.isEmpty());
    }

    void typingStopsAtSixtyFiveCharacters()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        const QList<Phrase> phrases = test::Make_Subject(QStringLiteral("Edit.spa"), 1);
        frmEdit edit(NodeTag::Phrase(QStringLiteral("Edit.spa"), phrases[0]));
        edit.show();
        for (QLineEdit *box : {edit.txtPhrase, edit.txtTranslation, edit.txtTranslation2}) {
            box->selectAll();
            QTest::keyClicks(box, QString(70, QLatin1Char('a')));
            QCOMPARE(box->text(), QString(65, QLatin1Char('a')));
        }
    }
};

QTEST_MAIN(tst_EditPhrase)
#include "tst_editphrase.moc"
