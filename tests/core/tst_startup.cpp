// The start-up order, the weekly update check against a local web server,
// the screen-size check, web pages and the splash texts.

#include "Captions.h"
#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "Modules.h"
#include "Settings.h"
#include "Startup.h"
#include "TestFolders.h"
#include "Web.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

using namespace lumi;

namespace {

// Each override only appends its own name, so steps holds the exact order in which Run_Startup
// calls the windows.
class RecordingWindows final : public StartupWindows {
public:
    QStringList steps;
    void Show_Logo() override { steps << "Show_Logo"; }
    void Refresh_Activity_List() override { steps << "Refresh_Activity_List"; }
    void Show_Splash() override { steps << "Show_Splash"; }
    void Get_Settings() override { steps << "Get_Settings"; }
    void Load_Login() override { steps << "Load_Login"; }
    void Build_Subject_Tree() override { steps << "Build_Subject_Tree"; }
    void Get_Menu_Links() override { steps << "Get_Menu_Links"; }
    void Get_System_Messages() override { steps << "Get_System_Messages"; }
    void Get_Tips() override { steps << "Get_Tips"; }
    void Get_Activities() override { steps << "Get_Activities"; }
    void Close_Splash() override { steps << "Close_Splash"; }
    void Show_Login() override { steps << "Show_Login"; }
};

// A tiny web server on 127.0.0.1: serves one path, or stays silent.
class NoticeServer : public QObject {
public:
    // Sent with 200 only when a request's target equals path exactly; any other target gets a 404
    // with the body "not found".
    QByteArray body;
    QString path;
    // When set, requests are recorded but never answered, so the client has to give up on its own.
    bool silent = false;
    // Request targets in arrival order, whether answered or not.
    QStringList requested;

    NoticeServer()
    {
        // Port 0 lets the system pick a free port, and address() reads back the one actually
        // bound.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    // The target is the second space-separated field of the request line, so "GET /x.txt HTTP/1.1"
    // gives "/x.txt". The reply carries Content-Length and Connection: close, and the socket is
    // closed once it is written.
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        const QString target = QString::fromLatin1(request.split(' ').value(1));
        requested << target;
        if (silent)
            return;
        const bool found = target == path;
        const QByteArray content = found ? body : QByteArray("not found");
        socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") + QByteArray("Content-Length: ")
                      + QByteArray::number(content.size()) + "\r\nConnection: close\r\n\r\n" + content);
        socket->disconnectFromHost();
    }
    QTcpServer m_server;
};

// Clears the user-scope settings stored under Lumivera and G().ProgramCode, so a slot that calls
// it starts from an empty store of that name.
void Clear_Settings()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumivera"), G().ProgramCode).clear();
}

}  // namespace

class tst_Startup : public QObject {
    Q_OBJECT

private slots:
    // The network module is the build's: the test program has none beside it.
    void initTestCase() { Set_Module_Folder(QStringLiteral(LUMIVERA_MODULE_DIR)); }
    // Runs before every slot. silentServerIsAbandoned lowers the limit to 300, and this puts 10000
    // back.
    void init() { Set_Download_Time_Limit(10000); }

    // From a cleared store, Run_Startup is a first start. It drives all twelve window steps in the
    // order below, writes the folders and the current time as DateChecked, and shows no box.
    void stepsRunInOrderAndFirstStartWritesSettings()
    {
        test::ProgramFolder folder;
        Clear_Settings();
        test::FakePlatform fake;
        RecordingWindows windows;
        QVERIFY(Run_Startup(windows, Built_Program_Code()));
        QCOMPARE(windows.steps, QStringList({"Show_Logo", "Refresh_Activity_List", "Show_Splash", "Get_Settings", "Load_Login", "Build_Subject_Tree",
                                             "Get_Menu_Links", "Get_System_Messages", "Get_Tips", "Get_Activities",
                                             "Close_Splash", "Show_Login"}));
        QCOMPARE(fake.waits, QList<int>{1});  // step 9
        const QString key = Settings_Key();
        QCOMPARE(Registry_Get_String(key, QStringLiteral("ProgramDir"), QString()), folder.path());
        QCOMPARE(Registry_Get_String(key, QStringLiteral("InstalledSubjectsDir"), QString()), G().InstalledSubjectsDir);
        QCOMPARE(Registry_Get_String(key, QStringLiteral("VirtualSubjectsDir"), QString()), G().VirtualSubjectsDir);
        // The first start remembers the day and asks the web site nothing.
        QCOMPARE(QDateTime::fromString(Registry_Get_String(key, QStringLiteral("DateChecked"), QString()), Qt::ISODate),
                 fake.now);
        QVERIFY(fake.boxes.isEmpty());
    }

    // "iso" stores the check time in ISO form; any other string is stored as it stands. One week
    // is 7 * 86400 = 604800 seconds. At 601200, an hour short, nothing is asked, while 604800 and
    // 30 days ask. Offline never asks, and a stored date that is not ISO counts as due at once.
    void weeklyRhythm_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("secondsLater");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("asks");
        QTest::newRow("6 days 23 hours") << "iso" << qint64(7 * 86400 - 3600) << true << false;
        QTest::newRow("7 days") << "iso" << qint64(7 * 86400) << true << true;
        QTest::newRow("30 days") << "iso" << qint64(30 * 86400) << true << true;
        QTest::newRow("7 days offline") << "iso" << qint64(7 * 86400) << false << false;
        QTest::newRow("unreadable date") << "12/01/2026 10:00:00 PM" << qint64(0) << true << true;
    }
    void weeklyRhythm()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, secondsLater);
        QFETCH(bool, online);
        QFETCH(bool, asks);
        test::ProgramFolder folder;
        Clear_Settings();
        NoticeServer server;  // knows no notice: a check ends quietly
        // The site address is read from this caption, so every request of the check lands on the
        // local server.
        G().Captions[94] = server.address();
        test::FakePlatform fake;
        fake.online = online;
        const QDateTime checked = fake.now;
        const QString key = Settings_Key();
        Registry_Save_String(key, QStringLiteral("DateChecked"),
                             stored == QLatin1String("iso") ? checked.toString(Qt::ISODate) : stored);
        // The clock moves on from the stored time by the row's seconds.
        fake.now = checked.addSecs(secondsLater);
        QVERIFY(!Weekly_Update_Check());
        QCOMPARE(server.requested.size(), asks ? 1 : 0);
        if (asks) {
            QCOMPARE(server.requested.first(), Update_Notice_Path());
            // Rewritten before the download, so a failed one still waits a week.
            QCOMPARE(Registry_Get_String(key, QStringLiteral("DateChecked"), QString()), fake.now.toString(Qt::ISODate));
        }
        QVERIFY(fake.boxes.isEmpty());
    }

    // A notice line reads "flag,text". A trimmed "yes" in either case closes the program, and "NO"
    // shows the text but goes on. In row one the last line with a comma is " yes , Version 2 is
    // here ", so the box starts with "Version 2 is here". Answer Yes opens the page with one box,
    // No adds a second box naming the address, and a line without a comma shows nothing.
    void updateNotice_data()
    {
        QTest::addColumn<QByteArray>("notice");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("boxes");
        QTest::newRow("yes closes, answer yes") << QByteArray("NO,old line\n yes , Version 2 is here \n") << Answer::Yes << true << 1;
        QTest::newRow("yes closes, answer no") << QByteArray(" yes ,Please update\r\n") << Answer::No << true << 2;
        QTest::newRow("NO goes on") << QByteArray("NO, A small fix is ready") << Answer::No << false << 2;
        QTest::newRow("line without comma") << QByteArray("YES there is no comma\n") << Answer::Yes << false << 0;
    }
    void updateNotice()
    {
        QFETCH(QByteArray, notice);
        QFETCH(Answer, answer);
        test::ProgramFolder folder;
        NoticeServer server;
        server.path = Update_Notice_Path();
        server.body = notice;
        G().Captions[94] = server.address();
        test::FakePlatform fake;
        fake.answers.enqueue(answer);
        QTEST(Check_For_Updates(), "closes");
        QTEST(int(fake.boxes.size()), "boxes");
        // The page a Yes answer opens, and the address named in the No answer's second box.
        const QString page = Site_Address(Caption(67));
        if (!fake.boxes.isEmpty()) {
            QCOMPARE(fake.boxes[0].title, Caption(98));
            QVERIFY2(fake.boxes[0].text.startsWith(QString::fromUtf8(notice).split('\n').filter(",").last().split(',')[1].trimmed()),
                     qPrintable(fake.boxes[0].text));
            QVERIFY(fake.boxes[0].text.endsWith(QStringLiteral("\n\n") + Caption(18)));
            QCOMPARE(fake.openedTargets, answer == Answer::Yes ? QStringList{page} : QStringList{});
            if (answer == Answer::No)
                QCOMPARE(fake.boxes[1].text, Caption(68) + QLatin1Char(' ') + page);
        }
        // The downloaded copy does not stay behind.
        QCOMPARE(QDir(Temp_Folder()).entryList({QStringLiteral("~*.tmp")}, QDir::Files), QStringList());
    }

    // The server takes the request and never answers. With the limit at 300, the download is given
    // up quickly, no box appears and the program is not closed.
    void silentServerIsAbandoned()
    {
        test::ProgramFolder folder;
        NoticeServer server;
        server.path = Update_Notice_Path();
        server.silent = true;
        G().Captions[94] = server.address();
        test::FakePlatform fake;
        Set_Download_Time_Limit(300);
        QVERIFY(!Check_For_Updates());
        QCOMPARE(server.requested.size(), 1);
        QVERIFY(fake.boxes.isEmpty());
    }

    // Without a usable network module a due check tells what is missing or
    // damaged, once a run, asks nothing and lets the program go on.
    void unusableNetworkModuleIsToldOnce_data()
    {
        QTest::addColumn<QByteArray>("file");  // what lies where the module should
        QTest::addColumn<bool>("reasonGiven");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("damaged") << QByteArray("not a library") << true;
    }
    // Points the module folder at a temporary folder holding either nothing or junk bytes under
    // the module's file name. A DateChecked eight days back makes the weekly check due.
    void unusableNetworkModuleIsToldOnce()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, reasonGiven);
        test::ProgramFolder folder;
        Clear_Settings();
        NoticeServer server;
        server.path = Update_Notice_Path();
        server.body = "YES,Update now";
        G().Captions[94] = server.address();
        test::FakePlatform fake;
        QTemporaryDir modules;
        const QString path = QDir(modules.path()).filePath(QString::fromLatin1(NetworkModuleName));
        if (!file.isEmpty()) {
            QFile damaged(path);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(file);
        }
        Set_Module_Folder(modules.path());
        Registry_Save_String(Settings_Key(), QStringLiteral("DateChecked"), fake.now.addDays(-8).toString(Qt::ISODate));
        QVERIFY(!Weekly_Update_Check());
        QVERIFY(!Check_For_Updates());
        // Restored right after the two calls, so the final check and later slots load the build's
        // module again.
        Set_Module_Folder(QStringLiteral(LUMIVERA_MODULE_DIR));
        // The two failing calls together show a single box, and neither reaches the server.
        QCOMPARE(fake.boxes.size(), 1);
        const QStringList lines = fake.boxes[0].text.split('\n');
        // The box layout has the caption on the first line and the module's path on the third.
        // Further lines appear only when a reason is given, as for the damaged file.
        QCOMPARE(lines.value(0), Caption(320));
        QCOMPARE(lines.value(2), path);
        QCOMPARE(lines.size() > 3, reasonGiven);
        QCOMPARE(fake.boxes[0].icon, Icon::Exclamation);
        QVERIFY(server.requested.isEmpty());
        // With the module back the same notice is fetched and shown.
        QVERIFY(Check_For_Updates());
        QCOMPARE(server.requested.size(), 1);
        QCOMPARE(fake.boxes.size(), 3);
    }

    // The rows sit on the edges: width 800 and height 460 pass, while height 449 or width 640 make
    // the centre ask.
    void checkResolution_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("asks");
        QTest::newRow("800x600") << QSize(800, 600) << false;
        QTest::newRow("1000x460") << QSize(1000, 460) << false;
        QTest::newRow("1024x449") << QSize(1024, 449) << true;
        QTest::newRow("640x480") << QSize(640, 480) << true;
    }
    void checkResolution()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, asks);
        test::ProgramFolder folder;
        test::FakePlatform fake;
        fake.screenSize = screen;
        // An answer is queued before the call, though only the asking rows use it.
        fake.answers.enqueue(Answer::Yes);
        Check_Resolution();  // Yes goes on
        QCOMPARE(fake.boxes.size(), asks ? 1 : 0);
        if (!asks)
            return;
        QCOMPARE(fake.boxes[0].text, Caption(16) + QStringLiteral("\n\n") + Caption(1));
        QCOMPARE(fake.boxes[0].buttons, Buttons::YesNo);
        // No ends the program: Check_Resolution throws ProgramEnded, and the fake records exit
        // code 0.
        fake.answers.enqueue(Answer::No);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, Check_Resolution());
        QCOMPARE(fake.endedWith, QList<int>{0});
    }

    // The site's page when the site answers and a browser opens it; else
    // the offline page; when nothing opens, a message with the address.
    void openWebPage_data()
    {
        // SITE and OFFLINE are placeholders that spelled() turns into Caption(94) and
        // Program_Folder() + Caption(95). A leading slash makes no difference, so "/help.htm"
        // becomes SITE/help.htm and "subjects.htm" becomes SITE/subjects.htm.
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("unopenable");  // SITE, OFFLINE
        QTest::addColumn<QStringList>("tried");
        QTest::addColumn<bool>("told");
        const QStringList none;
        QTest::newRow("online, leading slash") << true << "/help.htm" << none << QStringList{"SITE/help.htm"} << false;
        QTest::newRow("online, bare page") << true << "subjects.htm" << none << QStringList{"SITE/subjects.htm"} << false;
        QTest::newRow("offline") << false << "/help.htm" << none << QStringList{"OFFLINE"} << false;
        QTest::newRow("no browser for the site") << true << "/help.htm" << QStringList{"SITE"}
                                                 << QStringList{"SITE/help.htm", "OFFLINE"} << false;
        QTest::newRow("nothing opens") << true << "/help.htm" << QStringList{"SITE", "OFFLINE"}
                                       << QStringList{"SITE/help.htm", "OFFLINE"} << true;
        QTest::newRow("offline, no offline page") << false << "/help.htm" << QStringList{"OFFLINE"}
                                                  << QStringList{"OFFLINE"} << true;
    }
    void openWebPage()
    {
        QFETCH(bool, online);
        QFETCH(QString, page);
        QFETCH(QStringList, unopenable);
        QFETCH(QStringList, tried);
        QFETCH(bool, told);
        test::ProgramFolder folder;
        test::FakePlatform fake;
        fake.online = online;
        const auto spelled = [](QString text) {
            return text.replace(QLatin1String("SITE"), Caption(94)).replace(QLatin1String("OFFLINE"), Program_Folder() + Caption(95));
        };
        for (const QString &target : unopenable)
            fake.unopenable << spelled(target);
        // Whatever the outcome, one 2000-twip notice names the site and the page, the centre waits
        // once and hides it. A box with Site_Address(page) follows only when nothing could be
        // opened.
        Open_Web_Page(page);
        QStringList expected;
        for (const QString &target : tried)
            expected << spelled(target);
        QCOMPARE(fake.openedTargets, expected);
        QCOMPARE(fake.notices.size(), 1);
        QCOMPARE(fake.notices[0].heightTwips, 2000);
        QCOMPARE(fake.notices[0].text, Caption(372) + QLatin1Char(' ') + Caption(94) + QLatin1Char('\n') + page);
        QCOMPARE(fake.waits, QList<int>{1});
        QVERIFY(!fake.noticeVisible);
        QCOMPARE(fake.boxes.size(), told ? 1 : 0);
        if (told) {
            QCOMPARE(fake.boxes[0].text, Caption(373) + QStringLiteral("\n\n") + Site_Address(page));
            QCOMPARE(fake.boxes[0].title, G().ProductTitle);
        }
    }

    // The desktop's opener decides: when it fails (no program for the
    // target, no such file) the target was not opened; one still at work
    // after a while has started a program and counts as opened.
    void desktopOpenerVerdict_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("opened");
        QTest::newRow("opened") << QByteArray("exit 0") << true;
        QTest::newRow("no program for it") << QByteArray("exit 3") << false;
        QTest::newRow("no such file") << QByteArray("exit 2") << false;
        QTest::newRow("still at work") << QByteArray("exec /bin/sleep 8") << true;
    }
    void desktopOpenerVerdict()
    {
        QFETCH(QByteArray, script);
        QTemporaryDir bin;
        // A shell script named xdg-open writes its first argument to the file asked, then runs the
        // row's line. PATH is set to its folder alone, so this is the opener the headless platform
        // finds.
        const QString opener = bin.filePath(QStringLiteral("xdg-open"));
        QVERIFY(test::Write_File(opener, "#!/bin/sh\necho \"$1\" > '" + QFile::encodeName(bin.filePath(QStringLiteral("asked")))
                                             + "'\n" + script + "\n"));
        // Owner read and execute are enough for the shell to run it.
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        const Platform saved = platform();
        platform() = Headless_Platform();
        const bool opened = platform().web->Open_Target(QStringLiteral("https://example.invalid/help.htm"));
        const bool folderOpened = platform().web->Open_Folder(bin.path());
        // The platform and PATH are put back before any check, so a failing check cannot leave
        // them changed.
        platform() = saved;
        qputenv("PATH", path);
        QTEST(opened, "opened");
        QCOMPARE(folderOpened, opened);
        // The folder is opened last, so asked ends up holding its file URL. The compare retries
        // because the opener may still be running.
        QTRY_COMPARE(test::Read_File(bin.filePath(QStringLiteral("asked"))).trimmed(),
                     QUrl::fromLocalFile(bin.path()).toEncoded());
    }

    // Online means that the site answers: a route to some network is not
    // enough. The network module asks the site's host for a connection.
    void onlineMeansTheSiteAnswers()
    {
        // The access object comes from the build's module, set in initTestCase.
        NetworkAccess *access = Network_Access();
        QVERIFY(access);
        NoticeServer server;
        QVERIFY(access->Reaches(server.address(), 2000));
        QString closed;
        {
            // The port is bound only inside this block; once the block ends, nothing listens
            // there.
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
            closed = QStringLiteral("http://127.0.0.1:%1").arg(gone.serverPort());
        }
        QVERIFY(!access->Reaches(closed, 2000));
        // Names under .invalid never resolve, and an empty address reaches nothing.
        QVERIFY(!access->Reaches(QStringLiteral("http://nothing.invalid/"), 2000));
        QVERIFY(!access->Reaches(QString(), 2000));

        // The centre's own question, through the platform's network seam.
        test::ProgramFolder folder;
        // With the site caption set to the closed port, Is_Online under Headless_Platform must
        // report offline. The platform is restored before the check.
        G().Captions[94] = closed;
        const Platform saved = platform();
        platform() = Headless_Platform();
        const bool online = Is_Online();
        platform() = saved;
        QVERIFY(!online);
    }

    void splashTexts()
    {
        test::ProgramFolder folder(QStringLiteral("kzrale"));
        QCOMPARE(Splash_Slogan(), Caption(25) + QStringLiteral(" Alemán!"));
        QVERIFY(Version_Text().startsWith(QLatin1String("v.")));
        // The version is "v." followed by four parts. The notice path swaps the dots for
        // underscores, so v.1.2.3.4 gives /updates/Ver_1_2_3_4.txt.
        QCOMPARE(Version_Text().count(QLatin1Char('.')), 3);
        QCOMPARE(Update_Notice_Path(), QStringLiteral("/updates/Ver_") + Version_Text().mid(2).replace('.', '_') + ".txt");
        QVERIFY(!Legal_Notice().isEmpty());
    }

    void activityDiscovery()
    {
        QTemporaryDir dir;
        // A folder that does not exist yields an empty list.
        QVERIFY(List_Activity_Files(dir.filePath(QStringLiteral("missing"))).isEmpty());
        for (const char *name : {"Zeta", "alpha", "Word.Game", "notes.txt", "Word.cfg", "alpha.cfg", "Zeta.cfg",
                                 "Stray.Copy", "Readme"})
            QVERIFY(test::Write_File(dir.filePath(QLatin1String(name)), "#!/bin/sh\n"));
        for (const char *name : {"Zeta", "alpha", "Word.Game", "Stray.Copy", "Readme"})
            QFile::setPermissions(dir.filePath(QLatin1String(name)), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(dir.path()).mkdir(QStringLiteral("folder"));
        // An executable file without a configuration store is no activity.
        QStringList passedOver;
        // Only executable files are considered, and Word.Game is taken along with Word.cfg. Readme
        // and Stray.Copy have no .cfg and come back through passedOver. notes.txt, the .cfg files
        // and the subfolder appear in neither list. Names come sorted without regard to case:
        // alpha, Word.Game, Zeta.
        QCOMPARE(List_Activity_Files(dir.path() + QLatin1Char('/'), &passedOver),
                 QStringList({"alpha", "Word.Game", "Zeta"}));
        QCOMPARE(passedOver, QStringList({"Readme", "Stray.Copy"}));
    }
};

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
