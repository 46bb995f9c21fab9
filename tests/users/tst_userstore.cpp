// The user store, passwords and the decisions of the login and profile
// windows, without windows: real store files, faked platform seams.

#include "Captions.h"
#include "Login.h"
#include "Passwords.h"
#include "Profile.h"
#include "UsersTestSupport.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using namespace lumi;
using namespace lumi::users;
using lumi::test::UsersFixture;

// Before main, so that QSettings never sees the tester's own folder.
static const bool settingsIsolated = (lumi::test::Isolate_Settings(), true);

// Registers the three enums so QTest data tables can hold them as columns. QTest::addColumn and
// QFETCH need a metatype for each column type, and the tables below use these types for expected
// results.
Q_DECLARE_METATYPE(lumi::users::ProfileField)
Q_DECLARE_METATYPE(lumi::users::ProfileProblem)
Q_DECLARE_METATYPE(lumi::users::StoreTrouble)

namespace {

// Files of the folder whose names start with the given text.
QStringList Files_Starting(const QString &folder, const QString &start)
{
    // Lists entries of one folder level only, since no subdirectory flag is given. Folders count
    // as well as files, so a directory sitting at the store path is reported too, which the folder
    // test relies on.
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().startsWith(start))
            names.append(it.fileName());
    }
    // Sorted so that tests can compare against a fixed list, whatever order the file system
    // returns names in.
    names.sort();
    return names;
}

// Fills the store with a table of many pages and spoils one of them in the
// middle of the file: the engine then finds the file malformed.
void Make_Malformed(const QString &path)
{
    {
        // The inner block ends the connection's scope before the file is opened as plain bytes
        // below. The statement adds 400 rows of 400-digit text, since printf pads each number with
        // zeros. That is about 160 KB, well over the 40 KB the check below demands.
        store::Connection connection(store::MainStoreConnection(path));
        connection.execute(QStringLiteral(
            "CREATE TABLE tblPadding (x TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
            " WHERE i < 400) INSERT INTO tblPadding SELECT printf('%0400d', i) FROM n"));
    }
    QFile file(path);
    // QVERIFY in a helper returns from the helper only; the calling test goes on and meets the
    // failure through its own checks.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.size() > 40 * 1024);
    // Writes 200 bytes of one fixed value, starting 12,188 bytes (3 × 4096 − 100) before the end
    // of the file. That is far from the start of the file, where the engine keeps its header, so
    // the damage sits among the padding rows.
    file.seek(file.size() - 3 * 4096 + 100);
    file.write(QByteArray(200, '\x5a'));
}

LoginEntry Entry(const QString &first, const QString &last)
{
    LoginEntry entry;
    entry.firstName = first;
    entry.lastName = last;
    return entry;
}

}  // namespace

// Most slots build their own UsersFixture, which supplies the store path, the program folder and a
// faked platform whose boxes and endedWith record the messages shown and the endings asked for.
class tst_UserStore : public QObject {
    Q_OBJECT

private slots:
    void firstStartCreatesAnEmptyStore()
    {
        // The fixture starts with no store file, so this first listing must create it; the next
        // test shows that the template is needed for that.
        UsersFixture fixture;
        QVERIFY(!QFileInfo::exists(fixture.storePath()));
        QVERIFY(Get_Users().isEmpty());
        QVERIFY(QFileInfo(fixture.storePath()).isFile());
        QVERIFY(QFileInfo(fixture.storePath()).isWritable());
        // The created store is a real one: the next opening reads it.
        QVERIFY(Get_Users().isEmpty());
        // A first start shows no message and does not end the program, so boxes and endedWith stay
        // empty.
        QVERIFY(fixture.fake.boxes.isEmpty());
        QVERIFY(fixture.fake.endedWith.isEmpty());
    }

    void missingTemplateIsReportedAndEnds()
    {
        UsersFixture fixture;
        QVERIFY(QFile::remove(fixture.folder.file(QStringLiteral("Lumivera.tpl"))));
        // Without the template no store can be made. The listing shows one message and ends
        // through ProgramEnded with code 1. The message names the template file and, after
        // Caption(88) and a line break, the store path. No store file may be left behind.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, Get_Users());
        QCOMPARE(fixture.fake.boxes.size(), 1);
        const QString text = fixture.fake.boxes.first().text;
        QVERIFY(text.contains(QStringLiteral("Lumivera.tpl")));
        QVERIFY(text.contains(Caption(88) + QLatin1Char('\n') + fixture.storePath()));
        QCOMPARE(fixture.fake.endedWith, QList<int>{1});
        QVERIFY(!QFileInfo::exists(fixture.storePath()));
    }

    void profilesReadOldestFirstWithTheAdministratorFirst()
    {
        UsersFixture fixture;
        // The first listing makes the store, so the profiles below go into a fresh empty table.
        Get_Users();
        // The first profile added becomes the administrator. The names hold a quote, double quotes
        // and a semicolon to show they are stored as given and read back unchanged.
        const qint64 first = Add_Profile(QStringLiteral("Zoe"), QStringLiteral("O'Hara"), std::nullopt, 7);
        const qint64 second =
            Add_Profile(QStringLiteral("Al \"Bo\""), QStringLiteral("Smith; drop"), QStringLiteral("x"), 40);
        // Ids grow with each addition, and the listing follows them, oldest first, so the
        // administrator heads the list.
        QVERIFY(second > first);
        const QList<LoginEntry> entries = Get_Users();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].id, first);
        QCOMPARE(entries[0].text(), QStringLiteral("Zoe O'Hara"));
        QVERIFY(entries[0].administrator);
        // Added with nullopt, the profile has hasPassword false and a null column. A removal
        // through Change_Profile differs: it writes an empty text.
        QVERIFY(!entries[0].hasPassword);
        QCOMPARE(entries[0].icon, 7);
        QCOMPARE(entries[1].text(), QStringLiteral("Al \"Bo\" Smith; drop"));
        QVERIFY(!entries[1].administrator);
        QVERIFY(entries[1].hasPassword);
        // Added without a password: no value at all.
        QVERIFY(test::Raw_Password(first).isNull);
    }

    void changeKeepsReplacesOrRemovesThePassword()
    {
        UsersFixture fixture;
        Get_Users();
        const qint64 id = Add_Profile(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("h1"), 1);
        // nullopt keeps the stored password as it was, a text replaces it, and an empty QString
        // removes it. Traced: "h1" survives the first change and "h2" replaces it in the second.
        Change_Profile(id, QStringLiteral("Anne"), QStringLiteral("Lee"), std::nullopt, 2);
        QCOMPARE(Stored_Password(id), std::optional<QString>(QStringLiteral("h1")));
        Change_Profile(id, QStringLiteral("Anne"), QStringLiteral("Lee"), QStringLiteral("h2"), 2);
        QCOMPARE(Stored_Password(id), std::optional<QString>(QStringLiteral("h2")));
        Change_Profile(id, QStringLiteral("Anne"), QStringLiteral("Lee"), QString(), 3);
        const test::StoredPassword removed = test::Raw_Password(id);
        // So a profile without a password holds either null (when added) or an empty text (after a
        // change). The profile list below shows the empty text reads as hasPassword false.
        QVERIFY(!removed.isNull);  // an empty text, as a change writes it
        QCOMPARE(removed.text, QString());
        const QList<Profile> profiles = Read_Profiles();
        QCOMPARE(profiles.size(), 1);
        QCOMPARE(profiles[0].fullName(), QStringLiteral("Anne Lee"));
        QCOMPARE(profiles[0].icon, 3);
        QVERIFY(!profiles[0].hasPassword);
        // A profile that is gone is a failure, not a quiet success.
        QVERIFY_THROWS_EXCEPTION(store::StoreError,
                                 Change_Profile(id + 100, QStringLiteral("X"), QStringLiteral("Y"), std::nullopt, 1));
        // Stored_Password of an unknown id gives nullopt rather than throwing, unlike
        // Change_Profile just above.
        QCOMPARE(Stored_Password(id + 100), std::nullopt);
    }

    void passwordHashes_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        // The rows show the rules. The stored password is trimmed before hashing and letter case
        // is ignored, but the typed text is not trimmed. So a stored "  Secret " matches "secret",
        // while " secret" and "secret " fail. Blanks inside count like letters, and accented
        // letters also match across case.
        QTest::newRow("same") << "Secret" << "Secret" << true;
        QTest::newRow("other letter case") << "Secret" << "sECRET" << true;
        QTest::newRow("stored trimmed") << "  Secret " << "secret" << true;
        QTest::newRow("blank before") << "Secret" << " secret" << false;
        QTest::newRow("blank after") << "Secret" << "secret " << false;
        QTest::newRow("inner blank counts") << "my dog" << "MY DOG" << true;
        QTest::newRow("shorter") << "Secret" << "Secre" << false;
        QTest::newRow("empty typed") << "Secret" << "" << false;
        QTest::newRow("accented") << QStringLiteral("Señor") << QStringLiteral("SEÑOR") << true;
    }
    void passwordHashes()
    {
        UsersFixture fixture;
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        const QString hash = Hash_Password(password);
        // Every hash is an encoded Argon2id string starting "$argon2id$", and Is_Password_Hash
        // recognises it.
        QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(Is_Password_Hash(hash));
        // The trimmed password must not appear inside the hash in any letter case.
        QVERIFY(!hash.contains(password.trimmed(), Qt::CaseInsensitive));
        QCOMPARE(Password_Matches(hash, typed), matches);
    }

    void olderPlainPasswordsStillWork_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        // A stored value that is not a hash is compared as plain text. Letter case is ignored but
        // blanks count, and an empty stored value matches only an empty typed text.
        QTest::newRow("any case") << "Secret" << "SECRET" << true;
        QTest::newRow("blank counts") << "Secret" << "Secret " << false;
        QTest::newRow("no password, nothing typed") << "" << "" << true;
        QTest::newRow("no password, something typed") << "" << "x" << false;
    }
    void olderPlainPasswordsStillWork()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        QCOMPARE(Password_Matches(stored, typed), matches);
    }

    void loginChecksAndUpgradesOlderPasswords()
    {
        UsersFixture fixture;
        Get_Users();
        // As an older store holds it: the password in plain text.
        const qint64 id = Add_Profile(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Dog"), 1);
        LoginEntry entry = Get_Users().first();
        QVERIFY(entry.hasPassword);
        // A wrong password leaves the plain value untouched; only a match rewrites it.
        QCOMPARE(Check_Password(entry, QStringLiteral("cat")), LoginCheck::Mismatch);
        QCOMPARE(test::Raw_Password(id).text, QStringLiteral("Dog"));
        QCOMPARE(Check_Password(entry, QStringLiteral("dOG")), LoginCheck::Match);
        // After a matching login the plain text has been replaced by a hash of it. The hash then
        // accepts the same password in any letter case but still rejects a trailing blank.
        const QString upgraded = test::Raw_Password(id).text;
        QVERIFY(Is_Password_Hash(upgraded));
        QCOMPARE(Check_Password(entry, QStringLiteral("DOG")), LoginCheck::Match);
        QCOMPARE(Check_Password(entry, QStringLiteral("DOG ")), LoginCheck::Mismatch);
        QCOMPARE(test::Raw_Password(id).text, upgraded);  // a current hash is left alone

        // A profile without a password opens with nothing typed.
        LoginEntry open = entry;
        // With hasPassword false, an empty typed text gives Match.
        open.hasPassword = false;
        QCOMPARE(Check_Password(open, QString()), LoginCheck::Match);

        // A profile that vanished from the store is an error, not a login.
        LoginEntry gone = entry;
        // An id 50 past the real one is not in the store. The check returns Failed and fills the
        // error text, where a wrong password would have given Mismatch.
        gone.id = id + 50;
        QString error;
        QCOMPARE(Check_Password(gone, QStringLiteral("dog"), &error), LoginCheck::Failed);
        QVERIFY(!error.isEmpty());
    }

    void profileValidation_data()
    {
        QTest::addColumn<bool>("changeMode");
        QTest::addColumn<bool>("hadPassword");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("usePassword");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("password2");
        QTest::addColumn<ProfileProblem>("problem");
        QTest::addColumn<ProfileField>("field");
        using P = ProfileProblem;
        using F = ProfileField;
        // The columns are: change mode, whether the profile had a password, the two names, whether
        // the password box is ticked, the two password boxes, the expected problem, and the field
        // it points to. The field is None when a problem is not tied to one box.
        QTest::newRow("fine") << false << false << "Tom" << "Hill" << false << "" << "" << P::None << F::None;
        QTest::newRow("blank first name") << false << false << "   " << "Hill" << false << "" << "" << P::Empty
                                          << F::FirstName;
        QTest::newRow("blank last name") << false << false << "Tom" << " " << false << "" << "" << P::Empty
                                         << F::LastName;
        // Blanks alone count as empty, so "  " is reported on the first password box rather than
        // as differing from "abc".
        QTest::newRow("password missing") << false << false << "Tom" << "Hill" << true << "  " << "abc" << P::Empty
                                          << F::Password;
        QTest::newRow("repetition missing") << false << false << "Tom" << "Hill" << true << "abc" << "" << P::Empty
                                            << F::Password2;
        // The repetition must equal the password exactly, letter case and blanks included,
        // although a later login ignores case and the stored password is trimmed.
        QTest::newRow("differ in letter case") << false << false << "Tom" << "Hill" << true << "abc" << "ABC"
                                               << P::PasswordsDiffer << F::None;
        QTest::newRow("differ by a blank") << false << false << "Tom" << "Hill" << true << "abc" << "abc "
                                           << P::PasswordsDiffer << F::None;
        // With the password box unticked the two password texts are not checked at all, even when
        // they differ.
        QTest::newRow("unticked boxes ignored") << false << false << "Tom" << "Hill" << false << "a" << "b" << P::None
                                                << F::None;
        // Names are compared with the listed entries after trimming and ignoring letter case. So
        // "ANN"/"lee" and "  Ann "/" Lee" both collide with the listed "Ann Lee".
        QTest::newRow("name taken, other case") << false << false << "ANN" << "lee" << false << "" << "" << P::NameTaken
                                                << F::None;
        QTest::newRow("name taken, blanks around") << false << false << "  Ann " << " Lee" << false << "" << ""
                                                   << P::NameTaken << F::None;
        // In change mode the name check is skipped, so a profile may keep its own name.
        QTest::newRow("name taken allowed in change mode") << true << false << "ann" << "LEE" << false << "" << ""
                                                           << P::None << F::None;
        // A profile that had a password may be changed with both boxes empty to keep it. Filling
        // only one box is reported on the empty one.
        QTest::newRow("change: both empty keeps") << true << true << "Tom" << "Hill" << true << "" << "" << P::None
                                                  << F::None;
        QTest::newRow("change: repetition empty") << true << true << "Tom" << "Hill" << true << "new" << ""
                                                  << P::Empty << F::Password2;
        QTest::newRow("change: first box empty") << true << true << "Tom" << "Hill" << true << "" << "new" << P::Empty
                                                 << F::Password;
        // Without an earlier password there is nothing to keep, so empty boxes are reported on the
        // first password box.
        QTest::newRow("change without a password: both needed")
            << true << false << "Tom" << "Hill" << true << "" << "" << P::Empty << F::Password;
    }
    void profileValidation()
    {
        QFETCH(bool, changeMode);
        QFETCH(bool, hadPassword);
        ProfileForm form;
        form.changeMode = changeMode;
        form.hadPassword = hadPassword;
        QFETCH(QString, first);
        QFETCH(QString, last);
        form.firstName = first;
        form.lastName = last;
        QFETCH(bool, usePassword);
        form.usePassword = usePassword;
        QFETCH(QString, password);
        QFETCH(QString, password2);
        form.password = password;
        form.password2 = password2;
        // Only these two entries serve the name check; this test builds no fixture.
        const QList<LoginEntry> listed = {Entry(QStringLiteral("Ann"), QStringLiteral("Lee")),
                                          Entry(QStringLiteral("Bo"), QStringLiteral("Day"))};
        const ProfileVerdict verdict = Check_Profile(form, listed);
        QTEST(verdict.problem, "problem");
        QTEST(verdict.field, "field");
    }

    void saveProfileStoresTrimmedNamesAndOnlyAHash()
    {
        UsersFixture fixture;
        Get_Users();
        ProfileForm form;
        // Names and password carry blanks around them. The names must come back trimmed, and the
        // password is trimmed before hashing, so the login below matches "TR0UB4DOR" but not the
        // padded text typed as is.
        form.firstName = QStringLiteral("  Mary ");
        form.lastName = QStringLiteral(" O'Connor  ");
        form.icon = 12;
        form.usePassword = true;
        form.password = QStringLiteral(" Tr0ub4dor ");
        form.password2 = form.password;
        // nullptr as the earlier entry makes a new profile. The returned entry carries the new id,
        // which the password checks below use.
        const LoginEntry created = Save_Profile(form, nullptr);
        QCOMPARE(created.text(), QStringLiteral("Mary O'Connor"));
        QVERIFY(created.hasPassword);
        QVERIFY(!created.administrator);
        QCOMPARE(created.icon, 12);
        // No column holds the password in any form a person could read.
        for (const QString &text : test::User_Table_Texts())
            QVERIFY2(!text.contains(QStringLiteral("Tr0ub4dor"), Qt::CaseInsensitive), qPrintable(text));
        QCOMPARE(Check_Password(created, QStringLiteral("TR0UB4DOR")), LoginCheck::Match);
        QCOMPARE(Check_Password(created, QStringLiteral(" Tr0ub4dor ")), LoginCheck::Mismatch);

        // Change mode: keep, replace, remove.
        const QString kept = test::Raw_Password(created.id).text;
        ProfileForm change;
        change.changeMode = true;
        change.hadPassword = true;
        change.firstName = QStringLiteral("Mary");
        change.lastName = QStringLiteral("Connor");
        change.icon = 3;
        change.usePassword = true;
        // A ticked box with both fields empty keeps the old hash byte for byte, as in the
        // validation rows. The earlier entry passed tells which profile changes.
        LoginEntry changed = Save_Profile(change, &created);
        QCOMPARE(test::Raw_Password(created.id).text, kept);
        QVERIFY(changed.hasPassword);
        QCOMPARE(changed.text(), QStringLiteral("Mary Connor"));

        change.password = QStringLiteral("newer");
        change.password2 = QStringLiteral("newer");
        changed = Save_Profile(change, &changed);
        QVERIFY(test::Raw_Password(created.id).text != kept);
        QCOMPARE(Check_Password(changed, QStringLiteral("NEWER")), LoginCheck::Match);

        // Unticking the box removes the password, written as an empty text rather than null. The
        // count of one shows the changes updated the row instead of adding rows.
        change.usePassword = false;
        changed = Save_Profile(change, &changed);
        QVERIFY(!changed.hasPassword);
        const test::StoredPassword removed = test::Raw_Password(created.id);
        QCOMPARE(removed.text, QString());
        QVERIFY(!removed.isNull);
        QCOMPARE(Read_Profiles().size(), 1);
    }

    void damagedStoreIsSetAsideNotDeleted_data()
    {
        QTest::addColumn<QByteArray>("kind");
        // Four kinds of file that cannot serve as the store: random bytes, an empty file, a store
        // opened with another description key, and a store without the profile table.
        QTest::newRow("not a store") << QByteArray("garbage");
        QTest::newRow("empty file") << QByteArray("empty");
        QTest::newRow("store of another key") << QByteArray("key");
        QTest::newRow("no profile table") << QByteArray("table");
    }
    void damagedStoreIsSetAsideNotDeleted()
    {
        QFETCH(QByteArray, kind);
        UsersFixture fixture;
        const QString path = fixture.storePath();
        if (kind == "garbage") {
            QVERIFY(test::Write_File(path, QByteArray(4096, 'x')));
        } else if (kind == "empty") {
            QVERIFY(test::Write_File(path, QByteArray()));
        } else {
            // The "key" row creates a store through a description whose second field differs from
            // the main one. The "table" row uses the main description but creates only an
            // unrelated table.
            const store::StoreDescription description =
                kind == "key" ? store::StoreDescription{path, QStringLiteral("someone else")}
                              : store::MainStoreConnection(path);
            store::Connection connection(description, store::OpenMode::Create);
            connection.execute(QStringLiteral("CREATE TABLE tblOther (x TEXT); INSERT INTO tblOther VALUES ('a')"));
        }
        // Kept to prove the file is moved aside with its bytes unchanged, not rewritten or
        // deleted.
        const QByteArray before = test::Read_File(path);

        // Damage ends the start with code 1 after renaming the store to a ".damaged-" name
        // carrying a time stamp; setAsideNeverOverwrites traces the form of that stamp.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, Get_Users());
        QCOMPARE(fixture.fake.endedWith, QList<int>{1});
        QVERIFY(!QFileInfo::exists(path));
        const QString aside = path + QStringLiteral(".damaged-2026-12-01-100000");
        QVERIFY(QFileInfo(aside).isFile());
        QCOMPARE(test::Read_File(aside), before);
        QCOMPARE(fixture.fake.boxes.size(), 1);
        const QString text = fixture.fake.boxes.first().text;
        // The message starts with Caption(40) and the error number, holds the product title
        // followed by Caption(41), and ends with the aside path.
        QVERIFY(text.startsWith(Caption(40) + QStringLiteral(" Error#001 ")));
        QVERIFY(text.contains(G().ProductTitle + QLatin1Char(' ') + Caption(41)));
        QVERIFY(text.endsWith(aside));

        // The next start makes a fresh store and keeps the old one.
        fixture.fake.boxes.clear();
        // With the damaged file gone from the store path, the next listing makes a fresh empty
        // store as on a first start. It shows no message and leaves the aside copy as it was.
        QVERIFY(Get_Users().isEmpty());
        QVERIFY(QFileInfo(path).isFile());
        QVERIFY(fixture.fake.boxes.isEmpty());
        QCOMPARE(test::Read_File(aside), before);
    }

    void setAsideNeverOverwrites()
    {
        UsersFixture fixture;
        const QString path = fixture.storePath();
        const QDateTime when(QDate(2026, 12, 12), QTime(21, 30, 0));
        QVERIFY(test::Write_File(path, "first"));
        // A journal beside the store is set aside with it, under the aside name plus "-journal".
        QVERIFY(test::Write_File(path + QStringLiteral("-journal"), "its journal"));
        const QString first = Set_Store_Aside(path, when);
        // The stamp is the year, month and day, then the hour, minute and second as six digits.
        // For example 21:30:00 gives "213000" at the end.
        QCOMPARE(first, path + QStringLiteral(".damaged-2026-12-12-213000"));
        // A journal left behind would be played into the next fresh store.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
        QCOMPARE(test::Read_File(first + QStringLiteral("-journal")), QByteArray("its journal"));
        QVERIFY(test::Write_File(path, "second"));
        // The same time again would clash with the first aside, so "-2" is appended instead of
        // overwriting it, and both files keep their own bytes.
        const QString second = Set_Store_Aside(path, when);
        QCOMPARE(second, first + QStringLiteral("-2"));
        QCOMPARE(test::Read_File(first), QByteArray("first"));
        QCOMPARE(test::Read_File(second), QByteArray("second"));
    }

    void onlyDamageSetsTheStoreAside_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<StoreTrouble>("trouble");
        // Faults of the program on a healthy store.
        QTest::newRow("parameter out of range") << QByteArray("range") << StoreTrouble::Unreadable;
        QTest::newRow("type mismatch") << QByteArray("mismatch") << StoreTrouble::Unreadable;
        QTest::newRow("statement with a syntax error") << QByteArray("syntax") << StoreTrouble::Unreadable;
        QTest::newRow("misuse") << QByteArray("misuse") << StoreTrouble::Unreadable;
        // The file itself.
        QTest::newRow("not a store") << QByteArray("garbage") << StoreTrouble::Damaged;
        QTest::newRow("malformed") << QByteArray("malformed") << StoreTrouble::Damaged;
        QTest::newRow("no such table") << QByteArray("table") << StoreTrouble::Damaged;
        QTest::newRow("held by another program") << QByteArray("busy") << StoreTrouble::Busy;
    }
    void onlyDamageSetsTheStoreAside()
    {
        QFETCH(QByteArray, kind);
        QFETCH(StoreTrouble, trouble);
        UsersFixture fixture;
        // The store is made first, so the program faults below act on a healthy file; the garbage
        // and malformed rows then replace or spoil it.
        Get_Users();
        const QString path = fixture.storePath();
        std::optional<store::StoreError> error;
        // The try also covers opening, since a damaged file may already fail there. Any
        // StoreError, wherever it arises, is the one classified.
        try {
            if (kind == "garbage") {
                QVERIFY(test::Write_File(path, QByteArray(4096, 'x')));
            } else if (kind == "malformed") {
                Make_Malformed(path);
            }
            store::Connection connection(store::MainStoreConnection(path));
            if (kind == "range") {
                store::Statement query = connection.prepare(QStringLiteral("Select * from tblUsers where pkStudentID = ?"));
                // The statement has one placeholder, so binding position 2 is out of range.
                query.bind(2, qint64(1));
            } else if (kind == "mismatch") {
                // 'x' cannot go into an integer primary key column, and the engine rejects it as a
                // type mismatch.
                connection.execute(QStringLiteral("INSERT INTO tblUsers (pkStudentID, tFirstname) VALUES ('x', 'A')"));
            } else if (kind == "syntax") {
                connection.prepare(QStringLiteral("Select * fromm tblUsers"));
            } else if (kind == "misuse") {
                store::Statement query = connection.prepare(QStringLiteral("Select * from tblUsers"));
                // Reading a column before next() has found a row is misuse of the statement.
                query.text(0);  // no current row
            } else if (kind == "table") {
                connection.prepare(QStringLiteral("Select * from tblNothing"));
            } else if (kind == "busy") {
                // The second connection holds an exclusive lock. The first therefore cannot start
                // an immediate transaction and fails as busy once its wait runs out.
                store::Connection other(store::MainStoreConnection(path));
                other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
                connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
            } else if (kind == "malformed") {
                store::Statement query = connection.prepare(QStringLiteral("Select * from tblPadding"));
                // Reads through every row so the spoiled bytes among the padding rows are reached.
                while (query.next()) {
                }
            }
        } catch (const store::StoreError &thrown) {
            // Copied out so the check below runs outside the catch and can tell "no error" apart
            // from a wrongly classified one.
            error = thrown;
        }
        QVERIFY2(error, "the store gave no error");
        QVERIFY2(Classify_Store_Error(*error) == trouble, qPrintable(error->message()));
    }

    void storeWithoutAProfileColumnIsLeftAlone()
    {
        // Not the product's store, but not proof of damage either: it stays
        // where it is and the start ends with the message.
        UsersFixture fixture;
        const QString path = fixture.storePath();
        {
            // This tblUsers has names and a password but not the column the test name refers to.
            // The listing ends the start but neither moves nor changes the file.
            store::Connection connection(store::MainStoreConnection(path), store::OpenMode::Create);
            connection.execute(QStringLiteral(
                "CREATE TABLE tblUsers (pkStudentID INTEGER PRIMARY KEY, tFirstname TEXT, tLastname TEXT,"
                " tPassword TEXT); INSERT INTO tblUsers VALUES (1, 'A', 'B', '')"));
        }
        const QByteArray before = test::Read_File(path);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, Get_Users());
        QCOMPARE(fixture.fake.endedWith, QList<int>{1});
        QCOMPARE(test::Read_File(path), before);
        // Only the store itself starts with its name, so no aside copy and no journal was left
        // beside it.
        QCOMPARE(Files_Starting(fixture.folder.path(), QStringLiteral("Users.dat")), QStringList{"Users.dat"});
        QCOMPARE(fixture.fake.boxes.size(), 1);
        QVERIFY(fixture.fake.boxes.first().text.contains(path));
    }

    void busyStoreIsLeftAlone()
    {
        UsersFixture fixture;
        Get_Users();
        Add_Profile(QStringLiteral("Ann"), QStringLiteral("Lee"), std::nullopt, 1);
        const QString path = fixture.storePath();
        const QByteArray before = test::Read_File(path);
        {
            // An activity writing its result holds the store.
            store::Connection activity(store::MainStoreConnection(path));
            // Held through the listing, so Get_Users meets a lock, not damage. It ends with code 1
            // but leaves the file byte-identical and makes no aside copy.
            activity.execute(QStringLiteral("BEGIN EXCLUSIVE"));
            QVERIFY_THROWS_EXCEPTION(ProgramEnded, Get_Users());
            // The lock is released inside the block, before the checks and the final listing that
            // needs the store free.
            activity.execute(QStringLiteral("ROLLBACK"));
        }
        QCOMPARE(fixture.fake.endedWith, QList<int>{1});
        QCOMPARE(test::Read_File(path), before);
        QCOMPARE(Files_Starting(fixture.folder.path(), QStringLiteral("Users.dat")), QStringList{"Users.dat"});
        QCOMPARE(fixture.fake.boxes.size(), 1);
        const QString text = fixture.fake.boxes.first().text;
        QVERIFY(text.startsWith(Caption(40) + QStringLiteral(" Error#001 ")));
        // The busy message opens like the damage message but lacks Caption(41), and it names the
        // store path.
        QVERIFY(!text.contains(Caption(41)));
        QVERIFY(text.contains(path));
        // Once the activity is done the list reads as before.
        QCOMPARE(Get_Users().size(), 1);
    }

    void somethingElseInTheWayIsLeftAlone()
    {
        UsersFixture fixture;
        const QString path = fixture.storePath();
        // A folder at the store path is neither a store nor proof of damage. It stays a folder,
        // and the start ends with one message.
        QVERIFY(QDir().mkpath(path));  // a folder where the store should be
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, Get_Users());
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(Files_Starting(fixture.folder.path(), QStringLiteral("Users.dat")), QStringList{"Users.dat"});
        QCOMPARE(fixture.fake.boxes.size(), 1);
    }

    // An activity's write holds the store past one busy wait of the reader
    // (5 s): the listing waits on and then lists the row it wrote.
    void listingOutwaitsALongWrite()
    {
        UsersFixture fixture;
        Get_Users();
        test::Add_Score(QStringLiteral("Ann Lee"), QStringLiteral("Memory"), QStringLiteral("Food"), QString(), 5.0);
        std::atomic<bool> locked = false;
        std::thread activity([&] {
            store::Connection db(store::MainStoreConnection(fixture.storePath()));
            db.execute(QStringLiteral("BEGIN EXCLUSIVE"));
            db.execute(QStringLiteral("INSERT INTO tblscores (tName, tActivity, tSubject, numberScore) "
                                      "VALUES ('Ann Lee', 'Memory', 'Food', 6)"));
            locked = true;
            // 7000 ms is longer than the 5 s busy wait the comment above gives, so the listing
            // must wait more than once to succeed.
            QThread::msleep(7000);
            db.execute(QStringLiteral("COMMIT"));
        });
        // The reader waits until the thread holds its exclusive lock, so the listing cannot read
        // before the lock is taken.
        while (!locked)
            QThread::msleep(1);
        QList<ResultRow> rows;
        QString error;
        // The error is caught rather than let through so that join() below always runs. A
        // std::thread still joinable when destroyed calls std::terminate, and QCOMPARE returns
        // early on failure, which is why join comes before the checks.
        try {
            rows = Results_For_Student_Activity(QStringLiteral("Ann Lee"), QStringLiteral("Memory"));
        } catch (const store::StoreError &e) {
            error = e.message();
        }
        activity.join();
        QCOMPARE(error, QString());
        // The listing sees both the row added before and the one the thread committed, read back
        // as the text "6".
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].numberScore, QStringLiteral("6"));
    }

    void resultStatementsBindNames()
    {
        UsersFixture fixture;
        Get_Users();
        const QString ann = QStringLiteral("Ann O'Neil");
        const QString bo = QStringLiteral("Bo \"B\" Day");
        // Names and subjects carry quotes and double quotes and read back exactly. Scores 7.0, 2.5
        // and 7.25 come back as "7", "2.5" and "7.25", so whole numbers lose their fraction.
        test::Add_Score(ann, QStringLiteral("Memory"), QStringLiteral("Food's"), QString(), 7.0);
        test::Add_Score(ann, QStringLiteral("Memory"), QStringLiteral("Animals"), QStringLiteral("Gold"), 2.5);
        test::Add_Score(ann, QStringLiteral("Puzzle"), QStringLiteral("Food's"), QString(), 7.25);
        // Null text and number scores read back as empty strings, as the check on this name's row
        // below shows.
        test::Add_Score(bo, QStringLiteral("Memory"), QStringLiteral("Food's"), QVariant(), QVariant());
        // This name has only a Memory row. Asked for with Puzzle it matches nothing, which would
        // not hold if its quotes became part of the statement.
        test::Add_Score(QStringLiteral("x' or '1'='1"), QStringLiteral("Memory"), QStringLiteral("Food's"), QString(),
                        1.0);

        const QList<ResultRow> annMemory = Results_For_Student_Activity(ann, QStringLiteral("Memory"));
        QCOMPARE(annMemory.size(), 2);
        // Rows come in the order they were recorded, "Food's" before "Animals", not sorted by
        // subject.
        QCOMPARE(annMemory[0].tSubject, QStringLiteral("Food's"));
        QCOMPARE(annMemory[0].textScore, QString());
        QCOMPARE(annMemory[0].numberScore, QStringLiteral("7"));
        QCOMPARE(annMemory[0].nDate, QStringLiteral("2026-12-01"));
        QCOMPARE(annMemory[0].nTime, QStringLiteral("10:00:00"));
        QCOMPARE(annMemory[1].textScore, QStringLiteral("Gold"));
        QCOMPARE(annMemory[1].numberScore, QStringLiteral("2.5"));

        const QList<ResultRow> memoryFood = Results_For_Activity_Subject(QStringLiteral("Memory"), QStringLiteral("Food's"));
        QCOMPARE(memoryFood.size(), 3);
        QCOMPARE(memoryFood[1].tName, bo);
        QCOMPARE(memoryFood[1].numberScore, QString());  // no value reads as ""

        const QList<ResultRow> foodAnn = Results_For_Subject_Student(QStringLiteral("Food's"), ann);
        QCOMPARE(foodAnn.size(), 2);
        QCOMPARE(foodAnn[1].tActivity, QStringLiteral("Puzzle"));
        QCOMPARE(foodAnn[1].numberScore, QStringLiteral("7.25"));

        QVERIFY(Results_For_Student_Activity(QStringLiteral("x' or '1'='1"), QStringLiteral("Puzzle")).isEmpty());
        // Each name appears once and the lists come sorted; "Memory" is in many rows but listed
        // once.
        QCOMPARE(Activity_Names(), (QStringList{"Memory", "Puzzle"}));
        QCOMPARE(Subject_Names(), (QStringList{"Animals", "Food's"}));
    }

    // A store made from an older template, with indexes of the two names
    // only, gains the template's covering indexes in their place; every
    // listing is then read from its index alone, in the order the results
    // were recorded, and a second call changes nothing.
    void olderStoreGainsTheListingIndexes()
    {
        UsersFixture fixture;
        Get_Users();
        // Reads each index's name and creating statement from the engine's catalogue, sorted by
        // name, so the lists of two stores compare directly.
        const auto indexes = [](const QString &path) {
            store::Connection connection(store::MainStoreConnection(path), store::OpenMode::ReadOnly);
            store::Statement query = connection.prepare(QStringLiteral(
                "Select name, sql from sqlite_master where type = 'index' and tbl_name = 'tblscores' order by name"));
            QStringList found;
            while (query.next())
                found << query.text(0) + QLatin1Char(' ') + query.text(1);
            return found;
        };
        const QStringList wanted = indexes(Template_Store_Path());
        QCOMPARE(wanted.size(), 3);
        {
            store::Connection connection(store::MainStoreConnection(User_Store_Path()));
            for (const QString &index : wanted)
                connection.execute(QStringLiteral("Drop index ") + index.section(QLatin1Char(' '), 0, 0));
            connection.execute(QStringLiteral("Create index idxScoresNameActivity on tblscores (tName, tActivity)"));
            connection.execute(QStringLiteral("Create index idxScoresSubjectName on tblscores (tSubject, tName)"));
        }
        // Recorded in an order no index column keeps.
        test::Add_Score(QStringLiteral("Ann Lee"), QStringLiteral("Memory"), QStringLiteral("Zoo"), QStringLiteral("9/10"), 90.0);
        test::Add_Score(QStringLiteral("Ann Lee"), QStringLiteral("Memory"), QStringLiteral("Airport"), QString(), 40.0);
        test::Add_Score(QStringLiteral("Ann Lee"), QStringLiteral("Memory"), QStringLiteral("Market"), QString(), 70.0);

        // Replaces the two older indexes with the template's, so the catalogue then matches the
        // template exactly.
        Ensure_Result_Indexes();
        QCOMPARE(indexes(User_Store_Path()), wanted);
        const qint64 changed = QFileInfo(User_Store_Path()).lastModified().toMSecsSinceEpoch();
        // The pause lets any second write show a later modification time; an unchanged time shows
        // the second call wrote nothing.
        QTest::qWait(20);
        Ensure_Result_Indexes();
        QCOMPARE(QFileInfo(User_Store_Path()).lastModified().toMSecsSinceEpoch(), changed);

        store::Connection connection(store::MainStoreConnection(User_Store_Path()), store::OpenMode::ReadOnly);
        for (const ResultQuery query : {ResultQuery::StudentActivity, ResultQuery::ActivitySubject, ResultQuery::SubjectStudent}) {
            // Each result statement is explained with its two placeholders bound. The detail text
            // in the plan's last column must report a covering index, so the rows are read from
            // the index alone.
            store::Statement plan = connection.prepare(QStringLiteral("Explain query plan ") + Result_Statement(query));
            plan.bind(1, QStringLiteral("a")).bind(2, QStringLiteral("b"));
            QString steps;
            while (plan.next())
                steps += plan.text(plan.columnCount() - 1) + QLatin1Char('\n');
            QVERIFY2(steps.contains(QLatin1String("COVERING INDEX")), qPrintable(steps));
        }
        QStringList subjects;
        for (const ResultRow &row : Results_For_Student_Activity(QStringLiteral("Ann Lee"), QStringLiteral("Memory")))
            subjects << row.tSubject;
        // The order of recording comes back, not that of subject or score.
        QCOMPARE(subjects, (QStringList{"Zoo", "Airport", "Market"}));
    }

    // An activity stopped half-way through a long write leaves some of its
    // pages in the store and the old ones in the journal beside it: the
    // results read are those from before its write, and the store is whole
    // again afterwards.
    void resultsAfterAWriterStoppedHalfWay()
    {
        UsersFixture fixture;
        Get_Users();
        const QString ann = QStringLiteral("Ann Lee");
        test::Add_Score(ann, QStringLiteral("Memory"), QStringLiteral("Food"), QString(), 7.0);
        const QString path = fixture.storePath();
        const QString journalPath = path + QStringLiteral("-journal");
        const QByteArray before = test::Read_File(path);
        QByteArray halfWritten;
        QByteArray journal;
        {
            store::Connection activity(store::MainStoreConnection(path));
            // A small cache makes the engine write pages into the store
            // before the write is done.
            activity.execute(QStringLiteral("PRAGMA cache_size = 2"));
            activity.execute(QStringLiteral("BEGIN"));
            // 300 rows of 300-digit subject text fill far more than two pages, so pages reach the
            // store file while the transaction is still open, and the old ones go to the journal.
            activity.execute(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                " INSERT INTO tblscores (tName, tActivity, tSubject, textScore, numberScore, nDate, nTime)"
                " SELECT 'Ann Lee', 'Memory', printf('%0300d', i), '', 1, '2026-12-02', '11:00:00' FROM n"));
            // Copies taken mid-transaction: the store with new pages, and the journal holding the
            // old ones.
            halfWritten = test::Read_File(path);
            journal = test::Read_File(journalPath);
            activity.execute(QStringLiteral("ROLLBACK"));
        }
        // Shows that pages really reached the file before the rollback and that a journal existed.
        QVERIFY(halfWritten != before);
        QVERIFY(!journal.isEmpty());
        // As the stopped activity left them, with nobody holding the store.
        QVERIFY(test::Write_File(path, halfWritten));
        QVERIFY(test::Write_File(journalPath, journal));

        // The engine rolls the leftover journal back on the next read. Only the earlier row is
        // listed, the journal is gone, and the file returns to its old size.
        const QList<ResultRow> rows = Results_For_Student_Activity(ann, QStringLiteral("Memory"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].tSubject, QStringLiteral("Food"));
        QVERIFY(!QFileInfo::exists(journalPath));
        QCOMPARE(QFileInfo(path).size(), before.size());
        QCOMPARE(Results_For_Activity_Subject(QStringLiteral("Memory"), QStringLiteral("Food")).size(), 1);
    }

    void welcomeAndTitle()
    {
        // Builds only a program folder, a faked platform and a fake link; these checks make no
        // store.
        test::ProgramFolder folder;
        test::FakePlatform fake;
        const QString name = QStringLiteral("Ann O'Neil");
        // The welcome text joins Caption(62), the product title and the full name with single
        // blanks. The window title puts the name in brackets after two blanks.
        QCOMPARE(Welcome_Text(name), Caption(62) + QLatin1Char(' ') + G().ProductTitle + QLatin1Char(' ') + name);
        QCOMPARE(Main_Window_Title(name), G().ProductTitle + QStringLiteral("  [Ann O'Neil]"));

        test::FakeLink link;
        LoginEntry entry = Entry(QStringLiteral("Ann"), QStringLiteral("O'Neil"));
        entry.administrator = true;
        // Completing a login sets the current user name from the entry's full name. It sends one
        // login with that name and the administrator flag to the link.
        Complete_Login(entry, link);
        QCOMPARE(G().CurrentUserName, name);
        QCOMPARE(link.logins.size(), 1);
        QCOMPARE(link.logins[0].name, name);
        QVERIFY(link.logins[0].administrator);
    }
};

// Runs with a QCoreApplication and no GUI. The .moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(tst_UserStore)
#include "tst_userstore.moc"
