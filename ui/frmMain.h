#pragma once
// The main window: command buttons, logo, message box, and the panel with the
// two steps of a study run (subject tree and activity buttons).

#include "MainWindowLink.h"
#include "Startup.h"

#include <QWidget>
#include <QPointer>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QFrame;

namespace lumi::ui {

class frmSplash;
}
namespace lumi::users {
class frmLogin;
}
namespace lumi::ui {

class ActivityPanel;
class MouseOverRules;
class SideMenu;
class frmCustomSubject;
class SubjectTree;
class SubjectTreeWidget;
class TickerBox;

class frmMain : public QWidget, public StartupWindows, public users::MainWindowLink {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Runs the start-up sequence; false when the program is to close before
    // the window is shown.
    bool Load();
    // Ends the program in the orderly way (clean-up, then end).
    void Unload();

    // Status log of the splash while it is visible.
    bool Splash_Visible() const;
    void Add_Status_Line(const QString &line);

    // Start-up steps that belong to windows.
    void Show_Logo() override;
    void Refresh_Activity_List() override;
    void Show_Splash() override;
    void Get_Settings() override;
    void Load_Login() override;
    void Build_Subject_Tree() override;
    void Get_Menu_Links() override;
    void Get_System_Messages() override;
    void Get_Tips() override;
    void Get_Activities() override;
    void Close_Splash() override;
    void Show_Login() override;

    // Shows the login window on top once the main window is up.
    void After_Show();

    // What a successful login, or a close without one, asks of this window.
    void Apply_Login(const QString &currentUserName, bool administrator) override;
    void Close_Main_Window() override;
    // Hides this window and shows the login window again.
    void Change_User();
    QPointer<users::frmLogin> login;

    QPushButton *btnAdmin = nullptr;
    QPushButton *btnCreateVirtualSubjects = nullptr;
    QPushButton *btnOpenSubjectsFolder = nullptr;
    QPushButton *btnChangeUser = nullptr;
    QLabel *ImgLogo = nullptr;
    QLabel *Picture1 = nullptr;
    QFrame *PicMsg = nullptr;
    QLabel *lblMsg = nullptr;
    QLabel *Picture4 = nullptr;
    QLabel *lblSelectSubject = nullptr;
    SubjectTreeWidget *TreeFolders = nullptr;
    QLabel *lblSelectActivity = nullptr;
    QFrame *PicActsHolder = nullptr;
    QMenu *mnuOption = nullptr;
    QAction *mnuListenToPhrase = nullptr;
    QAction *mnuEdit = nullptr;

    SideMenu *picMenu = nullptr;
    TickerBox *ticker = nullptr;

    QPointer<frmSplash> splash;
    SubjectTree *subjectTree = nullptr;
    ActivityPanel *activityPanel = nullptr;
    QStringList FileAct;  // the activity programs, sorted by name
    QStringList PassedOverActivities;  // executables without a configuration store

    // Hides this window and opens the virtual subject editor.
    void Create_Virtual_Subjects();
    QPointer<frmCustomSubject> customSubject;
    // Rebuilds the subject tree when the editor changed virtual subjects.
    void Refresh_Subjects();
    // The rights of the logged-in profile: results and phrase editing.
    void Set_Administrator_Rights(bool administrator);
    // The click of activity button index.
    void Activity_Click(int index);
    // The options menu's commands on the selected phrase.
    void Edit_Selected_Phrase();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Open_Subjects_Folder();
    void Set_Tab_Order();
    void Pointer_Moved();
    MouseOverRules *m_mouseOver = nullptr;
    bool m_tilingReported = false;
    bool m_unloading = false;
    bool m_placed = false;
};

}  // namespace lumi::ui
