#pragma once
// The login window: the profiles of the user store with their faces, the
// password prompt, log in, new profile and change profile.

#include "Login.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace lumi::users {

class frmNewUser;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    // The link is the main window; it must outlive this window.
    explicit frmLogin(MainWindowLink *link, QWidget *owner = nullptr);
    ~frmLogin() override;

    // A login window that deletes itself when closed, loaded and shown:
    // what the start-up and the change-user button need.
    static frmLogin *Open(MainWindowLink *link, QWidget *owner);
    // The same without showing it yet (the start-up loads the window while
    // the splash is up and shows it at the end).
    static frmLogin *Create(MainWindowLink *link, QWidget *owner);

    // The load step: faces, the profiles (creating the user store when
    // missing), texts and the selection step. A user store that cannot be
    // created or read, or any other failure, is reported and ends the program.
    void FrmLogin_Load();
    // Shows the window without waiting, centred on its owner (or the screen
    // when the owner is hidden), on top and active.
    void Show_Login();

    // True once a login succeeded; closing the window otherwise ends the program.
    bool LoginSucceeded = false;

    QLabel *lblInstructions = nullptr;
    QListWidget *ListView1 = nullptr;
    QPushButton *btnLogin[3] = {};  // log in, new profile, change profile
    QLabel *lblPassword = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *btnNull = nullptr;  // default button, outside the visible area

    // The list as the profile window reads and updates it.
    QList<LoginEntry> Entries() const;
    std::optional<LoginEntry> Selected_Entry() const;
    // Adds an entry and sorts the list again; the first entry of an empty list
    // becomes the selected one. Then the selection step runs.
    void Add_Entry(const LoginEntry &entry);
    // Replaces the entry of the same profile (it keeps its bold mark), sorts
    // the list again and runs the selection step.
    void Update_Entry(const LoginEntry &entry);

    // Checks the typed password for log in and change profile; a wrong one
    // shows caption 39 and puts the focus back into the password box.
    bool Password_Accepted(const LoginEntry &entry);

    // Shows a prepared profile window and waits for it: modal in the
    // program; tests put their own steps here.
    std::function<void(frmNewUser &)> Show_Profile_Window;

public slots:
    // The selection step of a click on an entry: the password prompt follows
    // the selected entry, and the focus goes to the password box when the
    // profile has a password (to the list otherwise).
    void ListView1_Click();
    void ListView1_DblClick();
    void btnNull_Click();
    void btnLogin_Click(int index);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // The selection step; moveFocus as a click does, otherwise the focus
    // stays where it is (moving through the list with the keys).
    void Selection_Step(bool moveFocus);
    void Get_Users();
    void Log_In();
    void New_Profile();
    void Change_Profile();
    void Set_Prompt_Visible(bool visible);
    void Run_Profile_Window(frmNewUser &window);
    QListWidgetItem *Make_Item(const LoginEntry &entry) const;
    void Fill_Item(QListWidgetItem *item, const LoginEntry &entry) const;
    void Sort();

    MainWindowLink *m_link;
    bool m_closing = false;
};

}  // namespace lumi::users
