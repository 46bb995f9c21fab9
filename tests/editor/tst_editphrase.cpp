// The edit-phrase window, typed into and confirmed through its own widgets,
// on a real subject file.

#include "FakePlatform.h"
#include "Globals.h"
#include "Captions.h"
#include "SubjectFile.h"
#include "SubjectFolders.h"
#include "TestFolders.h"
#include "frmEdit.h"
#include "../study/StudyFixtures.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

using namespace lumi;
using namespace lumi::ui;

namespace {

// Maps a box index to its field: 0 is the phrase, 1 the translation, and any other value falls
// through to the second translation.
QString Field(const Phrase &phrase, int box)
{
    return box == 0 ? phrase.phrase : box == 1 ? phrase.translation : phrase.translation2;
}

// Assigns through the same choice as Field, so one box index names the same field when reading,
// writing and picking from the boxes[] arrays in the slots.
void Set_Field(Phrase &phrase, int box, const QString &text)
{
    (box == 0 ? phrase.phrase : box == 1 ? phrase.translation : phrase.translation2) = text;
}

}  // namespace

class tst_EditPhrase : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots, so the artwork resource is registered before any frmEdit
    // is built.
    void initTestCase() { Q_INIT_RESOURCE(lumivera_artwork); }

    void longStoredTextIsShownWholeAndKept_data()
    {
        QTest::addColumn<int>("longBox");  // 0 phrase, 1 translation, 2 second translation
        QTest::newRow("long phrase") << 0;
        QTest::newRow("long translation") << 1;
        QTest::newRow("long second translation") << 2;
    }
    // A stored field longer than the 65-character typing limit must still be shown in full, refuse
    // more typing, and come through a save in which only another box changed.
    void longStoredTextIsShownWholeAndKept()
    {
        QFETCH(int, longBox);
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        QList<Phrase> phrases = test::Make_Subject(QStringLiteral("Edit.spa"), 1);
        const QString longText =
            QStringLiteral("¿Podría decirme dónde está la parada del autobús número once, por favor? Gracias.");
        // Guards the premise: the text must be over 65 characters for the limit to have anything
        // to hold back.
        QVERIFY(longText.size() > 65);
        Set_Field(phrases[0], longBox, longText);
        const QString path = G().InstalledSubjectsDir + QStringLiteral("Edit.spa");
        // The long text goes straight into the file, past the editor's limit, so the dialog has to
        // load a value it would not accept by typing.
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
        // Selecting all first makes the typed text replace the old value instead of joining it.
        boxes[other]->selectAll();
        QTest::keyClicks(boxes[other], QStringLiteral("Changed 'text'"));
        QTest::mouseClick(edit.btnOK, Qt::LeftButton);
        QCOMPARE(edit.result(), int(QDialog::Accepted));
        const std::optional<Phrase> stored = Read_Phrase(path, 1);
        QVERIFY(stored);
        QCOMPARE(Field(*stored, longBox), longText);
        QCOMPARE(Field(*stored, other), QStringLiteral("Changed 'text'"));
        // The saved tag keeps the three texts from item 2 on, so longBox 1 reads item 3, the
        // translation.
        QCOMPARE(edit.savedTag.Tag_Item(2 + longBox), longText);
        QVERIFY(fake.boxes.isEmpty());
    }

    // A subject installed for everyone is copied into the user's own folder
    // and the copy changed; the installed file stays as it was, byte for byte.
    void installedSubjectIsCopiedBeforeItsEdit()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        QTemporaryDir data;
        const QList<Phrase> phrases = test::Make_Subject(QStringLiteral("Edit.spa"), 3);
        test::Make_Subject(QStringLiteral("Other.spa"), 1);
        const QString shipped = G().InstalledSubjectsDir + QStringLiteral("Edit.spa");
        ::chmod(QFile::encodeName(shipped).constData(), 0444);
        ::chmod(QFile::encodeName(G().InstalledSubjectsDir).constData(), 0555);
        // Read after the permissions are lowered, this is the byte copy every pass compares the
        // installed file against.
        const QByteArray before = test::Read_File(shipped);
        G().UserSubjectsDir = data.path() + QStringLiteral("/Subjects/");
        // Drops the listings read so far, so the next lookup sees the new user folder.
        SubjectListings::Shared().Forget();
        const QString copy = G().UserSubjectsDir + QStringLiteral("Edit.spa");

        // The first pass edits the installed file; the second finds the user's copy and edits
        // that.
        for (const QString &translation : {QStringLiteral("Good day"), QStringLiteral("Good morning")}) {
            frmEdit edit(NodeTag::Phrase(QStringLiteral("Edit.spa"), phrases[1]));
            edit.show();
            // Only the first edit is of the installed subject.
            const bool first = translation == QLatin1String("Good day");
            // lblOwnCopy is made only when the dialog works on the installed file, so it is null
            // on the second pass.
            QCOMPARE(edit.lblOwnCopy != nullptr, first);
            if (first) {
                QVERIFY(edit.lblOwnCopy->isVisible());
                QCOMPARE(edit.lblOwnCopy->text(), Caption(452));
            }
            edit.txtTranslation->selectAll();
            QTest::keyClicks(edit.txtTranslation, translation);
            QTest::keyClick(edit.txtTranslation, Qt::Key_Return);
            QCOMPARE(edit.result(), int(QDialog::Accepted));
            QCOMPARE(edit.savedTranslation, translation);
            QVERIFY(fake.boxes.isEmpty());

            QCOMPARE(test::Read_File(shipped), before);
            // Subject_Path now resolves to the user's copy, which is what hides the installed file
            // from later reads.
            QCOMPARE(Subject_Path(QStringLiteral("Edit.spa")), copy);
            const QList<Phrase> copied = Read_Phrases(copy, WithSound::Yes);
            QCOMPARE(copied.size(), 3);
            QCOMPARE(copied[1].translation, translation);
            for (int i : {0, 2})
                QCOMPARE(copied[i].translation, phrases[i].translation);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(copied[i].sound, phrases[i].sound);
            // Exactly one file, hidden ones counted: Other.spa is not copied and nothing temporary
            // is left.
            QCOMPARE(QDir(G().UserSubjectsDir).entryList(QDir::Files | QDir::Hidden), QStringList{"Edit.spa"});
            QCOMPARE(test::File_Mode(G().UserSubjectsDir), 0700);
            QCOMPARE(test::File_Mode(copy), 0600);
        }

        // An edit that fails leaves no copy behind to hide the installed one.
        Phrase gone = phrases[0];
        // Other.spa holds one phrase, so phrase 9 cannot be found and Save fails, raising one
        // message box through the fake platform.
        gone.number = 9;
        frmEdit failing(NodeTag::Phrase(QStringLiteral("Other.spa"), gone));
        failing.txtTranslation->setText(QStringLiteral("Lost"));
        QVERIFY(!failing.Save());
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(QDir(G().UserSubjectsDir).entryList(QDir::Files | QDir::Hidden), QStringList{"Edit.spa"});

        ::chmod(QFile::encodeName(G().InstalledSubjectsDir).constData(), 0755);
        // G() outlives this slot; clearing the user folder keeps later slots off the removed
        // temporary folder.
        G().UserSubjectsDir.clear();
    }

    // Each box takes 70 typed characters and keeps the first 65.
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
