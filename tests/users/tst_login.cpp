// The login and profile windows, offscreen and never waiting: real user
// store files, faked platform seams and a fake main window.

#include "Captions.h"
#include "Passwords.h"
#include "UsersTestSupport.h"
#include "frmLogin.h"
#include "frmNewUser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>

using namespace lumi;
using namespace lumi::users;
using lumi::test::FakeLink;
using lumi::test::UsersFixture;

// Before main, so that QSettings never sees the tester's own folder.
static const bool settingsIsolated = (lumi::test::Isolate_Settings(), true);

namespace {

// Builds a login window bound to the fake link and runs its load step, which reads the user store
// and, on a first start, creates it. The window stays hidden, so tests that need focus, mouse or
// keys show it themselves. Because it is held by unique_ptr, a window made inside a block is
// destroyed when that block ends.
std::unique_ptr<frmLogin> Load_Window(FakeLink &link)
{
    auto window = std::make_unique<frmLogin>(&link);
    window->FrmLogin_Load();
    return window;
}

// Returns the entry texts in row order, so a comparison also checks the order in which the window
// sorted the names.
QStringList Texts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// Returns the entry only when exactly one matches the text; no match, or more than one, gives
// nullptr.
QListWidgetItem *Item(const frmLogin &window, const QString &text)
{
    const QList<QListWidgetItem *> found = window.ListView1->findItems(text, Qt::MatchExactly);
    return found.size() == 1 ? found.first() : nullptr;
}

// A missing entry fails the test with the name it looked for as the message. Making the entry
// current is what the window reacts to, showing or hiding the password prompt for that profile.
void Select(frmLogin &window, const QString &text)
{
    QListWidgetItem *item = Item(window, text);
    QVERIFY2(item, qPrintable(text));
    window.ListView1->setCurrentItem(item);
}

// Fills the profile window and confirms, as a student would.
struct Typing {
    // By default the profile gets the first face, no password and two empty password boxes.
    Typing(const QString &first, const QString &last, int face = 1, bool usePassword = false,
           const QString &password = QString(), const QString &password2 = QString())
        : first(first), last(last), face(face), usePassword(usePassword), password(password), password2(password2)
    {
    }
    QString first;
    QString last;
    int face;
    bool usePassword;
    QString password;
    QString password2;
};
// Fills every field of the profile window, whatever the password choice, and presses the first
// button, which confirms. The window is never shown, so result() is the only sign of whether the
// entries were taken.
void Type_And_Confirm(frmNewUser &window, const Typing &typing)
{
    window.txtFirst->setText(typing.first);
    window.txtLast->setText(typing.last);
    // The faces are numbered from 1, so face 5 becomes combo index 4.
    window.imageCombo1->setCurrentIndex(typing.face - 1);
    window.chkPassword->setChecked(typing.usePassword);
    window.txtPassword->setText(typing.password);
    window.txtPassword2->setText(typing.password2);
    window.btnEdit_Click(0);
}

// Creates a profile through the login window's "new profile" button.
QDialog::DialogCode Create_Through_Window(frmLogin &login, const Typing &typing)
{
    // Stays Rejected if the profile window is never opened.
    QDialog::DialogCode result = QDialog::Rejected;
    // The hook runs in place of showing the profile window, while the button click below is still
    // in progress. That is why the result can be taken by reference and read once the click
    // returns.
    login.Show_Profile_Window = [&](frmNewUser &window) {
        Type_And_Confirm(window, typing);
        result = QDialog::DialogCode(window.result());
    };
    login.btnLogin_Click(1);
    // The hook captures this frame's locals by reference. Clearing it stops a later click in the
    // same test from calling into a frame that has already ended.
    login.Show_Profile_Window = nullptr;
    return result;
}

// Writes a profile straight into the store, bypassing both windows, and returns its id. An empty
// password stores no password at all; any other text, blanks included, is hashed. For example, "
// Open Sesame " is passed on as typed.
qint64 Add_Stored(const QString &first, const QString &last, const QString &password = QString(), int icon = 1)
{
    // Add_Profile expects the store to exist already, so a first start is made here when it does
    // not.
    if (!QFileInfo::exists(User_Store_Path()))
        Get_Users();  // the first start makes the store
    return Add_Profile(first, last, password.isEmpty() ? std::nullopt : std::optional(Hash_Password(password)), icon);
}

// Keys go where a real keyboard sends them: to the focused control.
void Press(Qt::Key key)
{
    // Without a focused widget the key would be lost, and the failure would only show up later,
    // far from its cause. QTest sends a key with a null target to the focused widget.
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(static_cast<QWidget *>(nullptr), key);
}

// Counts the notices whose text is exactly that caption, so a test can tell a message that
// appeared once from one that was repeated.
int Messages_With(const test::FakePlatform &fake, int caption)
{
    int count = 0;
    for (const Notice &message : fake.messages)
        count += message.text == Caption(caption) ? 1 : 0;
    return count;
}

}  // namespace

// Each slot builds its own fixture and fake link, so no profile, store file or recorded login
// carries over from one test to the next.
class tst_Login : public QObject {
    Q_OBJECT

private slots:
    void firstStartShowsAnEmptyList_data()
    {
        // The new store holds students' data: their owner's alone, whatever
        // the umask and the template's rights.
        QTest::addColumn<int>("umask");
        // 022 is the usual umask and would let a copied file stay readable by others; 077 removes
        // the group and other bits on its own.
        QTest::newRow("umask 022") << 022;
        QTest::newRow("umask 077") << 077;
    }
    void firstStartShowsAnEmptyList()
    {
        QFETCH(int, umask);
        // The umask is process-wide. The scope guard puts it back even when a QCOMPARE below
        // returns early.
        const mode_t previous = ::umask(mode_t(umask));
        const auto restore = qScopeGuard([previous] { ::umask(previous); });
        UsersFixture fixture;
        // The template is made readable by group and others, so a store that kept the template's
        // rights would fail the mode check below.
        QVERIFY(QFile::setPermissions(Template_Store_Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        FakeLink link;
        auto window = Load_Window(link);
        QVERIFY(QFileInfo(fixture.storePath()).isFile());
        struct stat info {};
        // lstat does not follow a link, so the mode checked belongs to the store path itself.
        QCOMPARE(::lstat(QFile::encodeName(fixture.storePath()).constData(), &info), 0);
        // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file type.
        // Both rows must give exactly owner read and write.
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
        QCOMPARE(window->ListView1->count(), 0);
        QVERIFY(window->txtPassword->isHidden());
        QVERIFY(window->lblPassword->isHidden());
        QCOMPARE(window->windowTitle(), Caption(29) + QLatin1Char(' ') + G().ProductTitle);
        QCOMPARE(window->lblInstructions->text(), Caption(26));
        QCOMPARE(window->btnLogin[0]->text(), Caption(28));
        QCOMPARE(window->btnLogin[1]->text(), Caption(27));
        QCOMPARE(window->btnLogin[2]->text(), Caption(44));
        // Log in, change profile and Enter do nothing.
        bool profileWindowShown = false;
        window->Show_Profile_Window = [&](frmNewUser &) { profileWindowShown = true; };
        // With an empty list, logging in, changing the profile and the hidden default button
        // (Enter) have no entry to act on.
        window->btnLogin_Click(0);
        window->btnLogin_Click(2);
        window->btnNull_Click();
        QVERIFY(!profileWindowShown);
        QVERIFY(link.logins.isEmpty());
        QVERIFY(fixture.fake.messages.isEmpty());
        QVERIFY(!window->LoginSucceeded);
    }

    void firstProfileBecomesTheAdministrator()
    {
        UsersFixture fixture;
        FakeLink link;
        auto window = Load_Window(link);
        // The leading and trailing blanks do not reach the stored name, which appears below as
        // "Zoe Young". Face 5 is stored as icon 5.
        QCOMPARE(Create_Through_Window(*window, {QStringLiteral(" Zoe "), QStringLiteral("Young  "), 5}),
                 QDialog::Accepted);
        // Caption 43 appears for the first profile only; two more creations leave the count at
        // one.
        QCOMPARE(Messages_With(fixture.fake, 43), 1);
        QCOMPARE(fixture.fake.messages.last().fontSize, 10.0);
        QVERIFY(Create_Through_Window(*window, {QStringLiteral("Beth"), QStringLiteral("Bell")}) == QDialog::Accepted);
        QVERIFY(Create_Through_Window(*window, {QStringLiteral("adam"), QStringLiteral("Ant")}) == QDialog::Accepted);
        QCOMPARE(Messages_With(fixture.fake, 43), 1);

        // Sorted by text, letter case ignored; only the first profile is bold.
        QCOMPARE(Texts(window->ListView1), (QStringList{"adam Ant", "Beth Bell", "Zoe Young"}));
        // Bold follows store order, not list order: Zoe Young is first in the store but last in
        // the list.
        QVERIFY(Item(*window, QStringLiteral("Zoe Young"))->font().bold());
        QVERIFY(!Item(*window, QStringLiteral("Beth Bell"))->font().bold());
        QVERIFY(!Item(*window, QStringLiteral("adam Ant"))->font().bold());
        // The newest profile is the one selected.
        QCOMPARE(window->ListView1->currentItem()->text(), QStringLiteral("adam Ant"));

        // The store agrees, and a new opening marks the same profile.
        const QList<Profile> stored = Read_Profiles();
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored[0].fullName(), QStringLiteral("Zoe Young"));
        QCOMPARE(stored[0].icon, 5);
        // A fresh window selects the bold first profile, not the newest one.
        auto again = Load_Window(link);
        QCOMPARE(Texts(again->ListView1), Texts(window->ListView1));
        QVERIFY(Item(*again, QStringLiteral("Zoe Young"))->font().bold());
        QCOMPARE(again->ListView1->currentItem()->text(), QStringLiteral("Zoe Young"));
    }

    void duplicateNamesOnlyInChangeMode()
    {
        UsersFixture fixture;
        // Ann Lee is stored first, so the renamed Bo Day ends up as the second stored row, read
        // back below.
        Add_Stored(QStringLiteral("Ann"), QStringLiteral("Lee"));
        Add_Stored(QStringLiteral("Bo"), QStringLiteral("Day"));
        FakeLink link;
        auto window = Load_Window(link);
        // After trimming, the blanks and letter case no longer hide that this is the stored "Ann
        // Lee", so creation is refused with caption 42 and nothing is saved.
        QCOMPARE(Create_Through_Window(*window, {QStringLiteral("  aNN"), QStringLiteral("LEE ")}), QDialog::Rejected);
        QCOMPARE(Messages_With(fixture.fake, 42), 1);
        QCOMPARE(window->ListView1->count(), 2);
        QCOMPARE(Read_Profiles().size(), 2);

        // In change mode the same clash is allowed: renaming Bo Day to "ann LEE" is accepted with
        // no new message, and both names stay in the list.
        Select(*window, QStringLiteral("Bo Day"));
        window->Show_Profile_Window = [&](frmNewUser &profile) {
            QVERIFY(profile.Change_Mode());
            QCOMPARE(profile.txtFirst->text(), QStringLiteral("Bo"));
            Type_And_Confirm(profile, {QStringLiteral("ann"), QStringLiteral("LEE")});
            QCOMPARE(profile.result(), int(QDialog::Accepted));
        };
        window->btnLogin_Click(2);
        QCOMPARE(Messages_With(fixture.fake, 42), 1);
        QCOMPARE(Texts(window->ListView1), (QStringList{"Ann Lee", "ann LEE"}));
        QCOMPARE(Read_Profiles()[1].fullName(), QStringLiteral("ann LEE"));
    }

    void passwordLogin_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // The stored password was given as "  Open Sesame ", yet this row is accepted. So the
        // stored form is compared without its outer blanks and without regard to letter case,
        // while blanks in the typed text are kept and cause a refusal.
        QTest::newRow("as stored") << "Open Sesame" << true;
        QTest::newRow("other letter case") << "oPEN sESAME" << true;
        QTest::newRow("blank before") << " open sesame" << false;
        QTest::newRow("blank after") << "open sesame " << false;
        QTest::newRow("nothing") << "" << false;
    }
    void passwordLogin()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        UsersFixture fixture;
        // Zoe is stored first so that Pat, checked below, is not the administrator.
        Add_Stored(QStringLiteral("Zoe"), QStringLiteral("Young"));
        Add_Stored(QStringLiteral("Pat"), QStringLiteral("Kim"), QStringLiteral("  Open Sesame "));
        FakeLink link;
        auto window = Load_Window(link);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // A click on the entry puts the focus into the password box.
        QListWidgetItem *item = Item(*window, QStringLiteral("Pat Kim"));
        // Clicking at the centre of the entry, through the viewport as a mouse would, both shows
        // the prompt and moves the focus into it.
        QTest::mouseClick(window->ListView1->viewport(), Qt::LeftButton, {},
                          window->ListView1->visualItemRect(item).center());
        QVERIFY(!window->txtPassword->isHidden());
        QVERIFY(!window->lblPassword->isHidden());
        QCOMPARE(window->focusWidget(), window->txtPassword);
        window->txtPassword->setText(typed);
        window->btnLogin_Click(0);
        if (accepted) {
            QCOMPARE(link.logins.size(), 1);
            QCOMPARE(link.logins[0].name, QStringLiteral("Pat Kim"));
            QVERIFY(!link.logins[0].administrator);
            QCOMPARE(G().CurrentUserName, QStringLiteral("Pat Kim"));
            QVERIFY(window->LoginSucceeded);
            // A successful login hides the window and passes the name and rights to the link.
            QVERIFY(!window->isVisible());
            QCOMPARE(link.closes, 0);  // a login does not end the program
            QVERIFY(fixture.fake.messages.isEmpty());
        } else {
            QVERIFY(link.logins.isEmpty());
            // Caption 39 marks a refused password. The window stays up with the focus in the
            // password box, ready for another try.
            QCOMPARE(Messages_With(fixture.fake, 39), 1);
            QVERIFY(window->isVisible());
            QCOMPARE(window->focusWidget(), window->txtPassword);
            QVERIFY(G().CurrentUserName.isEmpty());
        }
    }

    void noPasswordLogsInWithEnterOrDoubleClick()
    {
        UsersFixture fixture;
        // Pat has a password and Lou does not, so only Lou can log in without typing.
        Add_Stored(QStringLiteral("Pat"), QStringLiteral("Kim"), QStringLiteral("x"));
        Add_Stored(QStringLiteral("Lou"), QStringLiteral("Ray"));
        FakeLink link;
        {
            auto window = Load_Window(link);
            window->show();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            // The default button lies outside the window yet takes Enter.
            QVERIFY(window->btnNull->isVisibleTo(window.get()));
            QVERIFY(!window->rect().intersects(window->btnNull->geometry()));
            QVERIFY(window->btnNull->isDefault());
            Select(*window, QStringLiteral("Lou Ray"));
            QVERIFY(window->txtPassword->isHidden());
            // The focus stays in the list; Enter there reaches the default button.
            QCOMPARE(window->focusWidget(), window->ListView1);
            QTest::keyClick(window->ListView1, Qt::Key_Return);
            QCOMPARE(link.logins.size(), 1);
            QCOMPARE(link.logins[0].name, QStringLiteral("Lou Ray"));
        }
        {
            // Same link, new window: the login count continues from the first block.
            auto window = Load_Window(link);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QListWidgetItem *item = Item(*window, QStringLiteral("Lou Ray"));
            const QPoint centre = window->ListView1->visualItemRect(item).center();
            // The single click selects Lou first; the double click that follows logs in.
            QTest::mouseClick(window->ListView1->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(window->ListView1->viewport(), Qt::LeftButton, {}, centre);
            QCOMPARE(link.logins.size(), 2);
            QCOMPARE(link.logins[1].name, QStringLiteral("Lou Ray"));
        }
        QVERIFY(fixture.fake.messages.isEmpty());
    }

    void keyboardAlone()
    {
        UsersFixture fixture;
        Add_Stored(QStringLiteral("Ann"), QStringLiteral("Lee"));
        Add_Stored(QStringLiteral("Bea"), QStringLiteral("Moss"), QStringLiteral("Pw"));
        Add_Stored(QStringLiteral("Cy"), QStringLiteral("North"));
        FakeLink link;
        auto window = Load_Window(link);
        // The hook only counts openings, so no profile is ever made in this test.
        int profileWindows = 0;
        window->Show_Profile_Window = [&](frmNewUser &) { ++profileWindows; };
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(window->focusWidget(), window->ListView1);
        QCOMPARE(window->ListView1->currentItem()->text(), QStringLiteral("Ann Lee"));

        // Every arrow press moves one entry; the focus stays in the list and
        // the prompt follows the entry.
        const struct {
            Qt::Key key;
            const char *entry;
            bool prompt;
        } walk[] = {{Qt::Key_Down, "Bea Moss", true}, {Qt::Key_Down, "Cy North", false}, {Qt::Key_Up, "Bea Moss", true}};
        for (const auto &step : walk) {
            Press(step.key);
            QCOMPARE(window->ListView1->currentItem()->text(), QString::fromLatin1(step.entry));
            QCOMPARE(QApplication::focusWidget(), window->ListView1);
            QCOMPARE(!window->txtPassword->isHidden(), step.prompt);
        }
        QVERIFY(!window->btnNull->hasFocus());

        // Tab walks the password box and the buttons, never the hidden one.
        const QList<QWidget *> order = {window->txtPassword, window->btnLogin[0], window->btnLogin[1],
                                        window->btnLogin[2], window->ListView1};
        for (QWidget *next : order) {
            Press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // The buttons start with Space and with Enter.
        Press(Qt::Key_Down);  // Cy North: no prompt, Tab goes straight to the buttons
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window->btnLogin[0]);
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window->btnLogin[1]);
        // Space activates the focused button. Since the hook made nothing, the focus returns to
        // the list.
        Press(Qt::Key_Space);
        QCOMPARE(profileWindows, 1);
        // Nothing made: back to the names.
        QCOMPARE(QApplication::focusWidget(), window->ListView1);
        window->btnLogin[1]->setFocus();
        // Enter on a focused button activates that button rather than the default one.
        Press(Qt::Key_Return);
        QCOMPARE(profileWindows, 2);
        QVERIFY(link.logins.isEmpty());

        // Back in the list, typing goes into the password box; Enter logs in.
        window->ListView1->setFocus();
        Press(Qt::Key_Up);
        QCOMPARE(window->ListView1->currentItem()->text(), QStringLiteral("Bea Moss"));
        // Typing while the list has the focus sends the text to the password box. "pW" matches the
        // stored "Pw", since letter case is ignored.
        QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("pW"));
        QCOMPARE(QApplication::focusWidget(), window->txtPassword);
        QCOMPARE(window->txtPassword->text(), QStringLiteral("pW"));
        Press(Qt::Key_Return);
        QCOMPARE(link.logins.size(), 1);
        QCOMPARE(link.logins[0].name, QStringLiteral("Bea Moss"));
    }

    void firstProfileWithKeysOnly()
    {
        UsersFixture fixture;
        FakeLink link;
        auto window = Load_Window(link);
        // The hook drives the real profile window with keys. QTRY_COMPARE allows for the focus
        // settling only after pending events.
        window->Show_Profile_Window = [](frmNewUser &profile) {
            profile.show();
            QVERIFY(QTest::qWaitForWindowActive(&profile));
            QTRY_COMPARE(QApplication::focusWidget(), profile.txtFirst);
            QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("Ana"));
            Press(Qt::Key_Tab);
            QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("O'Brien"));
            Press(Qt::Key_Return);
            QCOMPARE(profile.result(), int(QDialog::Accepted));
        };
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // An empty list: Tab, Tab reaches New Profile.
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window->btnLogin[1]);
        Press(Qt::Key_Return);
        QCOMPARE(Texts(window->ListView1), QStringList{"Ana O'Brien"});
        // Back in the login window the focus is on the new name, so Enter
        // logs in rather than opening the profile window again.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(QApplication::focusWidget(), window->ListView1);
        Press(Qt::Key_Return);
        QCOMPARE(link.logins.size(), 1);
        QCOMPARE(link.logins[0].name, QStringLiteral("Ana O'Brien"));
        // As the only and first profile, it logs in with administrator rights.
        QVERIFY(link.logins[0].administrator);
    }

    // After a refusal the keys start afresh: two new passwords that differ
    // are both emptied, and a wrong password is selected, so that typing
    // replaces it. A new profile is selected once made; a cancelled change
    // gives the focus back to the names.
    void keysStartAfreshAfterRefusals()
    {
        UsersFixture fixture;
        Add_Stored(QStringLiteral("Ann"), QStringLiteral("Lee"));
        Add_Stored(QStringLiteral("Bea"), QStringLiteral("Moss"));
        FakeLink link;
        auto window = Load_Window(link);
        bool emptiedAfterMismatch = false;
        window->Show_Profile_Window = [&](frmNewUser &profile) {
            profile.show();
            QVERIFY(QTest::qWaitForWindowActive(&profile));
            QTRY_COMPARE(QApplication::focusWidget(), profile.txtFirst);
            QTest::keyClicks(nullptr, QStringLiteral("Cy"));
            Press(Qt::Key_Tab);
            QTest::keyClicks(nullptr, QStringLiteral("North"));
            profile.chkPassword->setFocus();
            // Space on the checkbox turns the password on and moves the focus straight into the
            // first password box.
            Press(Qt::Key_Space);
            QCOMPARE(QApplication::focusWidget(), profile.txtPassword);
            QTest::keyClicks(nullptr, QStringLiteral("abc"));
            Press(Qt::Key_Tab);
            QTest::keyClicks(nullptr, QStringLiteral("abd"));
            Press(Qt::Key_Return);
            // Caption 36 marks two new passwords that differ.
            QCOMPARE(Messages_With(fixture.fake, 36), 1);
            // The state is recorded here and checked after the click returns.
            emptiedAfterMismatch = profile.txtPassword->text().isEmpty() && profile.txtPassword2->text().isEmpty()
                && QApplication::focusWidget() == profile.txtPassword;
            QTest::keyClicks(nullptr, QStringLiteral("abc"));
            Press(Qt::Key_Tab);
            QTest::keyClicks(nullptr, QStringLiteral("abc"));
            Press(Qt::Key_Return);
            QCOMPARE(profile.result(), int(QDialog::Accepted));
        };
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->btnLogin[1]->setFocus();
        Press(Qt::Key_Space);
        QVERIFY(emptiedAfterMismatch);
        QCOMPARE(window->ListView1->currentItem()->text(), QStringLiteral("Cy North"));

        // The new profile's password: a wrong one, then the right one typed over it.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The new profile has a password, so back in the login window the focus waits in the
        // password box.
        QCOMPARE(QApplication::focusWidget(), window->txtPassword);
        QTest::keyClicks(nullptr, QStringLiteral("xyz"));
        Press(Qt::Key_Return);
        QCOMPARE(Messages_With(fixture.fake, 39), 1);
        QCOMPARE(QApplication::focusWidget(), window->txtPassword);
        // The refused "xyz" was left selected, so these keys replace it rather than being added to
        // it; "ABC" then matches "abc" without regard to case.
        QTest::keyClicks(nullptr, QStringLiteral("ABC"));
        QCOMPARE(window->txtPassword->text(), QStringLiteral("ABC"));
        Press(Qt::Key_Return);
        QCOMPARE(link.logins.size(), 1);
        QCOMPARE(link.logins[0].name, QStringLiteral("Cy North"));

        // A change of profile cancelled: back in the list of names.
        auto again = Load_Window(link);
        // The second button cancels the profile window.
        again->Show_Profile_Window = [](frmNewUser &profile) { profile.btnEdit_Click(1); };
        again->show();
        QVERIFY(QTest::qWaitForWindowActive(again.get()));
        again->btnLogin[2]->setFocus();
        Press(Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), again->ListView1);
    }

    void rightsFollowEveryLoginAndCloseEnds()
    {
        UsersFixture fixture;
        // Zed is stored first and so becomes the administrator.
        Add_Stored(QStringLiteral("Zed"), QStringLiteral("Admin"));
        Add_Stored(QStringLiteral("Al"), QStringLiteral("Pupil"));
        FakeLink link;
        const QStringList sequence = {QStringLiteral("Zed Admin"), QStringLiteral("Al Pupil"),
                                      QStringLiteral("Zed Admin")};
        for (const QString &name : sequence) {
            // Each change of user loads a new login window.
            auto window = Load_Window(link);
            // Rights are worked out again on every login: the administrator, then a pupil, then
            // the administrator again.
            Select(*window, name);
            window->btnLogin_Click(0);
        }
        QCOMPARE(link.logins.size(), 3);
        QVERIFY(link.logins[0].administrator);
        QVERIFY(!link.logins[1].administrator);
        QVERIFY(link.logins[2].administrator);
        QCOMPARE(link.closes, 0);

        // Change user, then close without logging in: the program ends.
        auto window = Load_Window(link);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Closing the window without logging in tells the link to close once.
        window->close();
        QCOMPARE(link.closes, 1);
        QCOMPARE(link.logins.size(), 3);
        // Escape alone does not close it.
        auto other = Load_Window(link);
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other.get()));
        // After Escape the window is still visible and no extra close is recorded.
        QTest::keyClick(other.get(), Qt::Key_Escape);
        QVERIFY(other->isVisible());
        QCOMPARE(link.closes, 1);
    }

    void apostropheEndToEnd()
    {
        UsersFixture fixture;
        FakeLink link;
        {
            auto window = Load_Window(link);
            // The apostrophe is in both the name and the password. Face 9 is stored as icon 9.
            QCOMPARE(Create_Through_Window(*window, {QStringLiteral("Seán"), QStringLiteral("O'Brien"), 9, true,
                                                     QStringLiteral("it's"), QStringLiteral("it's")}),
                     QDialog::Accepted);
        }
        const QString name = QStringLiteral("Seán O'Brien");
        // A score saved under the name is found again through the logged-in name, so the name
        // survives the store unchanged in both directions.
        test::Add_Score(name, QStringLiteral("Memory"), QStringLiteral("Food"), QStringLiteral("10/10"), 10.0);
        auto window = Load_Window(link);
        Select(*window, name);
        QVERIFY(!window->txtPassword->isHidden());
        // Upper case still matches the "it's" that was stored.
        window->txtPassword->setText(QStringLiteral("IT'S"));
        window->btnLogin_Click(0);
        QCOMPARE(link.logins.size(), 1);
        QCOMPARE(G().CurrentUserName, name);
        const QList<ResultRow> rows = Results_For_Student_Activity(G().CurrentUserName, QStringLiteral("Memory"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].textScore, QStringLiteral("10/10"));
    }

    void changeModeKeepsReplacesAndRemovesThePassword()
    {
        UsersFixture fixture;
        // Icon 7 shows up in change mode as combo index 6.
        const qint64 id = Add_Stored(QStringLiteral("Pat"), QStringLiteral("Kim"), QStringLiteral("one"), 7);
        FakeLink link;
        auto window = Load_Window(link);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString original = test::Raw_Password(id).text;

        // Change profile asks for the password first.
        window->txtPassword->setText(QStringLiteral("two"));
        bool shown = false;
        window->Show_Profile_Window = [&](frmNewUser &) { shown = true; };
        window->btnLogin_Click(2);
        QVERIFY(!shown);
        QCOMPARE(Messages_With(fixture.fake, 39), 1);

        // Types the password at login, installs the steps as the hook, then asks to change the
        // profile. Each call replaces the previous hook.
        auto change = [&](const QString &typedAtLogin, const std::function<void(frmNewUser &)> &steps) {
            window->txtPassword->setText(typedAtLogin);
            window->Show_Profile_Window = steps;
            window->btnLogin_Click(2);
        };

        // Keep: the boxes start empty and stay so.
        change(QStringLiteral("ONE"), [&](frmNewUser &profile) {
            QCOMPARE(profile.windowTitle(), Caption(45));
            QCOMPARE(profile.btnEdit[0]->text(), Caption(44));
            // Change mode opens with the stored face and the password option on, but both password
            // boxes empty.
            QCOMPARE(profile.imageCombo1->currentIndex(), 6);
            QVERIFY(profile.chkPassword->isChecked());
            QVERIFY(!profile.txtPassword->isHidden());
            QVERIFY(!profile.txtPassword2->isHidden());
            QVERIFY(profile.txtPassword->text().isEmpty());
            QVERIFY(profile.txtPassword2->text().isEmpty());
            profile.txtLast->setText(QStringLiteral("Kimball"));
            profile.btnEdit_Click(0);
            QCOMPARE(profile.result(), int(QDialog::Accepted));
        });
        // Leaving both boxes empty keeps the stored password exactly as it was.
        QCOMPARE(test::Raw_Password(id).text, original);
        QCOMPARE(Texts(window->ListView1), QStringList{"Pat Kimball"});
        QVERIFY(!window->txtPassword->isHidden());

        // One box filled, the other empty: the focus goes to the empty one.
        change(QStringLiteral("one"), [&](frmNewUser &profile) {
            profile.show();
            profile.txtPassword->setText(QStringLiteral("three"));
            profile.btnEdit_Click(0);
            // With one box filled, confirming moves the focus to the empty box and accepts
            // nothing.
            QCOMPARE(profile.focusWidget(), profile.txtPassword2);
            profile.txtPassword->clear();
            profile.txtPassword2->setText(QStringLiteral("three"));
            profile.btnEdit_Click(0);
            QCOMPARE(profile.focusWidget(), profile.txtPassword);
            QCOMPARE(profile.result(), int(QDialog::Rejected));
            // Cancel, so that the stored password is still the original one afterwards.
            profile.btnEdit_Click(1);
        });
        QCOMPARE(test::Raw_Password(id).text, original);

        // Replace.
        change(QStringLiteral("one"), [&](frmNewUser &profile) {
            profile.txtPassword->setText(QStringLiteral("Two"));
            profile.txtPassword2->setText(QStringLiteral("Two"));
            profile.btnEdit_Click(0);
        });
        QVERIFY(test::Raw_Password(id).text != original);
        // The new password is checked without regard to letter case, and the old one no longer
        // matches.
        QVERIFY(Password_Matches(test::Raw_Password(id).text, QStringLiteral("TWO")));
        QVERIFY(!Password_Matches(test::Raw_Password(id).text, QStringLiteral("ONE")));

        // Remove: the prompt goes and Enter logs in.
        change(QStringLiteral("two"), [&](frmNewUser &profile) {
            profile.chkPassword->setChecked(false);
            QVERIFY(profile.txtPassword->isHidden());
            profile.btnEdit_Click(0);
        });
        const test::StoredPassword removed = test::Raw_Password(id);
        // A removed password is stored as empty text, not as null.
        QCOMPARE(removed.text, QString());
        QVERIFY(!removed.isNull);
        QVERIFY(window->txtPassword->isHidden());
        QVERIFY(window->lblPassword->isHidden());
        QVERIFY(!window->Selected_Entry()->hasPassword);
        // With no prompt, the default button logs in without a password. It is the only login in
        // this test.
        window->btnNull_Click();
        QCOMPARE(link.logins.size(), 1);
        QCOMPARE(link.logins[0].name, QStringLiteral("Pat Kimball"));
        // The list entry never held the password.
        for (const QString &text : test::User_Table_Texts())
            QVERIFY(!text.contains(QStringLiteral("two"), Qt::CaseInsensitive));
    }

    void failedSaveLeavesTheListAsItWas()
    {
        UsersFixture fixture;
        Add_Stored(QStringLiteral("Ann"), QStringLiteral("Lee"));
        FakeLink link;
        auto window = Load_Window(link);
        const QString path = fixture.storePath();
        {
            // An activity holds the store longer than the busy timeout.
            store::Connection activity(store::MainStoreConnection(path));
            activity.execute(QStringLiteral("BEGIN EXCLUSIVE"));
            QCOMPARE(Create_Through_Window(*window, {QStringLiteral("New"), QStringLiteral("Person")}),
                     QDialog::Rejected);
            activity.execute(QStringLiteral("ROLLBACK"));
        }
        // The failure is reported as a box, not a notice, and names Save_Profile. Both the list
        // and the store stay unchanged.
        QCOMPARE(fixture.fake.boxes.size(), 1);
        QVERIFY(fixture.fake.boxes[0].text.contains(QStringLiteral("Save_Profile")));
        QCOMPARE(Texts(window->ListView1), QStringList{"Ann Lee"});
        QCOMPARE(Read_Profiles().size(), 1);

        // A store damaged meanwhile: a change is refused the same way.
        QVERIFY(test::Write_File(path, QByteArray(4096, 'x')));
        window->Show_Profile_Window = [&](frmNewUser &profile) {
            Type_And_Confirm(profile, {QStringLiteral("Anna"), QStringLiteral("Lee")});
            QCOMPARE(profile.result(), int(QDialog::Rejected));
            QCOMPARE(profile.txtFirst->text(), QStringLiteral("Anna"));  // entries kept for another try
        };
        window->btnLogin_Click(2);
        QCOMPARE(fixture.fake.boxes.size(), 2);
        QCOMPARE(Texts(window->ListView1), QStringList{"Ann Lee"});
    }

    void cancelChangesNothing()
    {
        UsersFixture fixture;
        Add_Stored(QStringLiteral("Ann"), QStringLiteral("Lee"));
        FakeLink link;
        auto window = Load_Window(link);
        // The second button cancels, after both name boxes have been changed.
        window->Show_Profile_Window = [&](frmNewUser &profile) {
            profile.txtFirst->setText(QStringLiteral("Other"));
            profile.txtLast->setText(QStringLiteral("Name"));
            profile.btnEdit_Click(1);
        };
        // Both new and change mode are cancelled, and the one stored profile is left untouched.
        window->btnLogin_Click(1);
        window->btnLogin_Click(2);
        QCOMPARE(Texts(window->ListView1), QStringList{"Ann Lee"});
        QCOMPARE(Read_Profiles().size(), 1);
        QCOMPARE(Read_Profiles()[0].fullName(), QStringLiteral("Ann Lee"));
    }

    void buttonsClickOnPressAndRelease()
    {
        UsersFixture fixture;
        FakeLink link;
        auto window = Load_Window(link);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QStringList soundsInProfileWindow;
        window->Show_Profile_Window = [&](frmNewUser &profile) {
            profile.show();
            QVERIFY(QTest::qWaitForWindowExposed(&profile));
            const qsizetype before = fixture.fake.resourceSounds.size();
            // A real mouse click is a press and a release, and each plays a click sound.
            QTest::mouseClick(profile.btnEdit[1], Qt::LeftButton);
            soundsInProfileWindow = fixture.fake.resourceSounds.mid(before);
        };
        QTest::mouseClick(window->btnLogin[1], Qt::LeftButton);
        QCOMPARE(soundsInProfileWindow, (QStringList{"click", "click"}));
        // The profile window's two sounds come while the login button is being clicked, and the
        // login button adds two of its own, making four.
        QCOMPARE(fixture.fake.resourceSounds, (QStringList{"click", "click", "click", "click"}));
    }

    void damagedStoreAtLoadEndsWithoutLeak()
    {
        UsersFixture fixture;
        // The file exists but cannot be read as a store.
        QVERIFY(test::Write_File(fixture.storePath(), "not a store"));
        FakeLink link;
        // Create ends by throwing ProgramEnded, so there is no window for anyone to own.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, frmLogin::Create(&link, nullptr));
        QVERIFY(!QFileInfo::exists(fixture.storePath()));
        // The damaged file is moved aside under a name with a ".damaged-" suffix rather than
        // deleted.
        QVERIFY(QFileInfo::exists(fixture.storePath() + QStringLiteral(".damaged-2026-12-01-100000")));
        // The program ends through the exception, not through the link's close.
        QCOMPARE(link.closes, 0);
    }
};

// Builds the QApplication and runs every private slot. Settings are already isolated by then,
// because the static initialiser runs before main.
QTEST_MAIN(tst_Login)
#include "tst_login.moc"
