// Titles, the task bar and window places as the X window system sees them:
// run on a real X server (xvfb-run) and read back with xprop, as a window
// manager or a task bar reads them.

#include "Application.h"
#include "Captions.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "PlatformWidgets.h"
#include "TestFolders.h"
#include "frmMain.h"
#include "frmMsgBox.h"
#include "frmSplash.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace lumi;
using namespace lumi::ui;

namespace {

// What xprop prints for one property of a window, without the name.
QString Property(QWidget *window, const char *name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("-notype"),
                 QString::fromLatin1(name)});
    if (!xprop.waitForFinished(10000))
        return QStringLiteral("<xprop did not answer>");
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype equals = out.indexOf(QLatin1String(" ="));
    return equals < 0 ? QStringLiteral("<%1>").arg(out) : out.mid(equals + 2).trimmed();
}

// The title the window system shows: _NET_WM_NAME.
QString Title(QWidget *window)
{
    QString value = Property(window, "_NET_WM_NAME");
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

// Runs show while a modal box it opens is up: reads the box's title, then
// closes it.
QString Title_Of_Box(const std::function<void()> &show)
{
    QString title = QStringLiteral("<no box>");
    QTimer::singleShot(0, [&title] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        if (QTest::qWaitForWindowExposed(box)) {
            QTest::qWait(50);
            title = Title(box);
        }
        box->close();
    });
    show();
    return title;
}

}  // namespace

class tst_X11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server: run through xvfb-run with QT_QPA_PLATFORM=xcb");
        Q_INIT_RESOURCE(lumivera_artwork);
        Prepare_Centre_Application(*qApp);
    }

    void mainWindowTitleAndPlace()
    {
        test::ProgramFolder folder;
        test::FakePlatform fake;
        folder.setPaths();
        frmMain main;
        main.Get_Settings();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTRY_COMPARE(Title(&main), G().ProductTitle);
        main.Apply_Login(QStringLiteral("Ana O'Brien"), true);
        QTRY_COMPARE(Title(&main), QStringLiteral("Lumivera Spanish  [Ana O'Brien]"));
        // Centred on the screen.
        const QRect area = main.screen()->availableGeometry();
        QVERIFY2(qAbs(main.frameGeometry().center().x() - area.center().x()) <= 1
                     && qAbs(main.frameGeometry().center().y() - area.center().y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(main.frameGeometry().x()).arg(main.frameGeometry().y())));
    }

    void boxTitles()
    {
        test::ProgramFolder folder;
        WidgetMessages messages;
        Platform &current = platform();
        MessageSeam *previous = current.messages;
        current.messages = &messages;
        // The error box; the splash's own (empty) title; a box with the
        // default title.
        const QString error = Title_Of_Box([] { Show_Error_Box(QStringLiteral("Get_Tips"), QStringLiteral("x")); });
        const QString empty = Title_Of_Box([] { Show_Error_Box(QStringLiteral("TileBackground"), QStringLiteral("x"), QString()); });
        const QString standard = Title_Of_Box([] { Message_Box(Caption(113), Default_Title(), Buttons::Ok, Icon::None); });
        current.messages = previous;
        QCOMPARE(error, QStringLiteral("ERROR"));
        QCOMPARE(empty, QString());
        QCOMPARE(standard, QStringLiteral("Lumivera Spanish"));
    }

    void messageWindowHasNoTitleAndNoTaskBarEntry()
    {
        test::ProgramFolder folder;
        frmMsgBox notice;
        notice.Prepare({QString(), QStringLiteral("¿Dónde está la puerta de embarque?"), 1500, 9.75});
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        QTRY_COMPARE(Title(&notice), QString());
        QVERIFY(Property(&notice, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")));
        // A title given later shows as given, and taking it away again empties it.
        notice.setWindowTitle(QStringLiteral("Notice"));
        QTRY_COMPARE(Title(&notice), QStringLiteral("Notice"));
        notice.setWindowTitle(QString());
        QTRY_COMPARE(Title(&notice), QString());
    }

    void splashIsCentredWithoutTitleOrTaskBarEntry()
    {
        test::ProgramFolder folder;
        frmSplash splash;
        splash.Load();
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QTRY_COMPARE(Title(&splash), QString());
        QVERIFY(Property(&splash, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")));
        QVERIFY(Property(&splash, "_NET_WM_WINDOW_TYPE").contains(QLatin1String("_NET_WM_WINDOW_TYPE_SPLASH")));
        const QRect area = splash.screen()->availableGeometry();
        QCOMPARE(splash.frameGeometry(),
                 QRect(area.x() + (area.width() - 315) / 2, area.y() + (area.height() - 270) / 2, 315, 270));
    }
};

QTEST_MAIN(tst_X11)
#include "tst_x11.moc"
