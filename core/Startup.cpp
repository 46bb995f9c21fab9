/*
 * Runs the program's start-up in a fixed order and holds the helpers it uses: listing activity
 * programs, checking the screen size and the weekly check for a newer version. Run_Startup drives
 * the windows interface step by step. Weekly_Update_Check decides when Check_For_Updates runs;
 * that downloads a notice into the temporary folder through Download_File, reads it back, removes
 * it and parses it with Parse_Update_Notice. The download time limit is shared state read by each
 * fetch.
 */
#include "Startup.h"

#include "Captions.h"
#include "Folders.h"
#include "Globals.h"
#include "Modules.h"
#include "Platform.h"
#include "Settings.h"
#include "StartupReads.h"
#include "Web.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumi {
namespace {

int &downloadTimeLimit()
{
    // Starts at 10000 ms; Set_Download_Time_Limit changes it and each later fetch uses the value
    // at that moment.
    static int milliseconds = 10000;
    return milliseconds;
}

}  // namespace

bool Run_Startup(StartupWindows &windows, const QString &programCode)
{
    Globals &g = G();
    // 1. Edition identity (the build only accepts known codes) and its logo.
    Select_Edition(programCode);
    // Uses g.ProgramCode as Select_Edition left it, not the argument as given.
    Load_Store_Passwords(g.ProgramCode);
    windows.Show_Logo();
    // 2. Captions; without a template store nothing can go on.
    Load_Captions_Or_End();
    // 3, 4. Folders, published for other programs.
    Set_Paths();
    Publish_Folders();
    // 5 to 7.
    windows.Refresh_Activity_List();
    windows.Show_Splash();
    windows.Get_Settings();
    // 8 to 10.
    windows.Load_Login();
    // What steps 11 to 15 read is read ahead while the program waits.
    Read_Ahead_Loading_Steps();
    Wait_Seconds(1);
    // Cleared just before the subject tree is built, so whatever set it during the earlier steps
    // does not count as a change.
    g.bSubjectsChanged = false;
    // 11 to 15.
    windows.Build_Subject_Tree();
    windows.Get_Menu_Links();
    windows.Get_System_Messages();
    windows.Get_Tips();
    windows.Get_Activities();
    // 16 to 18.
    windows.Close_Splash();
    windows.Show_Login();
    // This may end the program; the overall result is false only when the update notice's status
    // was YES.
    Check_Resolution();
    // 19.
    return !Weekly_Update_Check();
}

QString Activity_Config_Path(const QString &activitiesDir, const QString &programFile)
{
    // Cuts at the first dot, not the last: "quiz.v2.exe" gives "quiz.cfg", and a name without a
    // dot is kept whole. The folder is joined as given, so it needs its trailing separator.
    const qsizetype dot = programFile.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? programFile : programFile.left(dot);
    return activitiesDir + base + QStringLiteral(".cfg");
}

QStringList List_Activity_Files(const QString &activitiesDir, QStringList *passedOver)
{
    QDir dir(activitiesDir);
    if (!dir.exists())
        return {};
#ifdef Q_OS_WIN
    Q_UNUSED(passedOver);
    // Here every .exe counts and passedOver is left untouched.
    return dir.entryList({QStringLiteral("*.exe")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
#else
    QStringList programs;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Executable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        // Each entry is tested again as an executable file, and hidden ones are skipped.
        if (!entry.isFile() || !entry.isExecutable() || entry.isHidden())
            continue;
        // A store that exists but cannot be read still stops the start-up
        // later; only a missing one marks a file that is no activity.
        if (QFileInfo::exists(Activity_Config_Path(activitiesDir, entry.fileName())))
            programs << entry.fileName();
        else if (passedOver)
            *passedOver << entry.fileName();
    }
    return programs;
#endif
}

QStringList List_Files(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

void Check_Resolution()
{
    const QSize size = platform().screen->Screen_Size();
    // The product is taken in 64 bits: 800×600 = 480000 passes, while 640×480 = 307200 asks, and
    // any answer but Yes ends the program.
    if (qint64(size.width()) * size.height() >= 460000)
        return;
    const Answer answer = Message_Box(Caption(16) + QStringLiteral("\n\n") + Caption(1), G().ProductTitle,
                                      Buttons::YesNo, Icon::None);
    if (answer != Answer::Yes)
        End_Program(0);
}

QString Version_Text()
{
    return QStringLiteral("v.%1.%2.%3").arg(LUMIVERA_VERSION_MAJOR).arg(LUMIVERA_VERSION_MINOR).arg(LUMIVERA_VERSION_PATCH);
}

QString Legal_Notice()
{
    return QStringLiteral(LUMIVERA_COPYRIGHT);
}

QString Splash_Slogan()
{
    // Takes the product title from its tenth character on; a title of nine characters or fewer
    // leaves that part empty.
    return Caption(25) + QLatin1Char(' ') + G().ProductTitle.mid(9) + QLatin1Char('!');
}

QString Update_Notice_Path()
{
    return QStringLiteral("/updates/Ver_%1_%2_%3.txt")
        .arg(LUMIVERA_VERSION_MAJOR)
        .arg(LUMIVERA_VERSION_MINOR)
        .arg(LUMIVERA_VERSION_PATCH);
}

void Set_Download_Time_Limit(int milliseconds)
{
    downloadTimeLimit() = milliseconds;
}

bool Download_File(const QString &address, const QString &folder, const QString &name)
{
    // Pending events are handled once before the blocking fetch.
    QCoreApplication::processEvents();
    NetworkAccess *access = Network_Access();
    // Without the module nothing is fetched; an older file is removed only once a body has
    // arrived, so a failed download leaves it in place.
    const std::optional<QByteArray> body = access ? access->Fetch(address, downloadTimeLimit()) : std::nullopt;
    if (!body)
        return false;
    Remove_Temp_File(folder, name);
    return Write_Temp_File(folder, name, *body);
}

std::optional<UpdateNotice> Parse_Update_Notice(const QByteArray &bytes)
{
    // A notice is one short line; anything longer is not one of ours.
    if (bytes.size() > MaxUpdateNoticeBytes)
        return std::nullopt;
    const QString text = QString::fromUtf8(bytes);
    // Only the last non-blank line counts: "yes, New version\n\n" gives status YES and message
    // "New version", and anything after a second comma is dropped.
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return std::nullopt;
    const QStringList fields = lines.last().split(QLatin1Char(','));
    if (fields.size() < 2)
        return std::nullopt;
    return UpdateNotice{fields[0].trimmed().toUpper(), fields[1].trimmed()};
}

bool Check_For_Updates()
{
    const QDateTime now = platform().clock->Now();
    const QString address = Site_Address(Update_Notice_Path());
    // Without a private folder there is nowhere safe to put the notice.
    const QString temp = Temp_Folder();
    if (temp.isEmpty())
        return false;
    // The name is "~", the date as MMddyyyy, the time as HHmmss and ".tmp", so two checks within
    // the same second share a name.
    const QString local = QLatin1Char('~') + now.toString(QStringLiteral("MMddyyyy"))
        + now.toString(QStringLiteral("HHmmss")) + QStringLiteral(".tmp");
    if (!Download_File(address, temp, local))
        return false;
    // Asks for one byte more than a notice may have, so the size check in Parse_Update_Notice can
    // still see a file that is too long.
    const std::optional<QByteArray> bytes = Read_Temp_File(temp, local, MaxUpdateNoticeBytes + 1);
    // Removed whether or not the read worked.
    Remove_Temp_File(temp, local);
    if (!bytes)
        return false;
    const std::optional<UpdateNotice> notice = Parse_Update_Notice(*bytes);
    if (!notice)
        return false;
    const QString downloadPage = Site_Address(Caption(67));
    // Either answer shows the download page: Yes tries to open it, and No names it in a second
    // box.
    if (Message_Box(notice->message + QStringLiteral("\n\n") + Caption(18), Caption(98), Buttons::YesNo, Icon::None)
        == Answer::Yes) {
        if (!platform().web->Open_Target(downloadPage))
            Report_Unopened_Page(downloadPage);
    } else
        Message_Box(Caption(68) + QLatin1Char(' ') + downloadPage, Caption(98), Buttons::Ok, Icon::None);
    // The result depends only on the status field, not on the user's answer.
    return notice->status == QLatin1String("YES");
}

bool Weekly_Update_Check()
{
    const QString key = Settings_Key();
    const QDateTime now = platform().clock->Now();
    QString stored = Registry_Get_String(key, QStringLiteral("DateChecked"), QString());
    // With no stored date, today is saved and then parsed back, which is never due on that run.
    if (stored.isEmpty()) {
        // The first start only remembers the day: the first check comes a week later.
        stored = now.toString(Qt::ISODate);
        Registry_Save_String(key, QStringLiteral("DateChecked"), stored);
    }
    const QDateTime checked = QDateTime::fromString(stored, Qt::ISODate);
    // A stored date that cannot be parsed counts as due; one saved on a Monday at 9:00 is due from
    // the next Monday at 9:00.
    const bool due = !checked.isValid() || now >= checked.addDays(7);
    if (!due || !Is_Online())
        return false;
    // Saved before the check, so a failed download is not tried again for a week, while an offline
    // run saves nothing and tries at the next start.
    Registry_Save_String(key, QStringLiteral("DateChecked"), now.toString(Qt::ISODate));
    return Check_For_Updates();
}

}  // namespace lumi
