#pragma once
// The start-up sequence of the main window, in its fixed order. The window
// supplies the steps that need windows; everything else runs here.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace lumi {

// The steps of the start-up that belong to windows, called in order by
// Run_Startup. A step whose window has not been built yet does nothing.
class StartupWindows {
public:
    virtual ~StartupWindows() = default;
    virtual void Show_Logo() = 0;                 // step 1
    virtual void Refresh_Activity_List() = 0;     // step 5
    virtual void Show_Splash() = 0;               // step 6
    virtual void Get_Settings() = 0;              // step 7
    virtual void Load_Login() = 0;                // step 8
    virtual void Build_Subject_Tree() = 0;        // step 11
    virtual void Get_Menu_Links() = 0;            // step 12
    virtual void Get_System_Messages() = 0;       // step 13
    virtual void Get_Tips() = 0;                  // step 14
    virtual void Get_Activities() = 0;            // step 15
    virtual void Close_Splash() = 0;              // step 16
    virtual void Show_Login() = 0;                // step 17
};

// Runs steps 1 to 19. Returns false when the update check asked the program
// to close (the caller then unloads the main window); the other ends of the
// program happen inside, through End_Program.
bool Run_Startup(StartupWindows &windows, const QString &programCode);

// "<name up to its first dot>.cfg" beside the program: Word.Game uses Word.cfg.
QString Activity_Config_Path(const QString &activitiesDir, const QString &programFile);

// File names of the activity programs in ActivitiesDir, sorted by name: on
// Windows the "*.exe" files, elsewhere every regular executable file that
// has a configuration store beside it. Elsewhere the executable bit alone
// says little (files copied from a memory stick often carry it), so the
// executables without a store go to *passedOver instead. A missing folder
// gives no activity.
QStringList List_Activity_Files(const QString &activitiesDir, QStringList *passedOver = nullptr);
// Installed ("*.<code>") or virtual ("*.v<code>") subject files, sorted.
QStringList List_Files(const QString &folder, const QString &pattern);

// Asks whether to go on when the screen is smaller than 460000 pixels; No
// ends the program.
void Check_Resolution();

// "v." and the three version numbers; the legal notice; the slogan.
QString Version_Text();
QString Legal_Notice();
QString Splash_Slogan();  // caption 25, a blank, the course name and "!"

// Step 19: reads "DateChecked" (ISO 8601; an unreadable value means "check
// now"), writes it before every check and returns true when an update
// notice asks the program to close.
bool Weekly_Update_Check();

// "/updates/Ver_<major>_<minor>_<patch>.txt".
QString Update_Notice_Path();
// Downloads address to a new file of that name in the private temporary
// folder the caller looked up, with a hard time limit; false on any failure
// (nothing is left then).
bool Download_File(const QString &address, const QString &folder, const QString &name);
// The last line of an update notice that is not blank: its status (first
// field, upper case) and message (second field), both without surrounding
// blanks. Nothing for a notice of fewer than two fields or of more than
// MaxUpdateNoticeBytes.
struct UpdateNotice {
    QString status;
    QString message;
};
inline constexpr qint64 MaxUpdateNoticeBytes = 64 * 1024;
std::optional<UpdateNotice> Parse_Update_Notice(const QByteArray &bytes);
// The update check itself: true when the notice's status is "YES".
bool Check_For_Updates();
// Time limit of one download, 10 s unless changed (tests make it small).
void Set_Download_Time_Limit(int milliseconds);

}  // namespace lumi
