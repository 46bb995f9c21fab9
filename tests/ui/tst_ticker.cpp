// The message ticker without windows: messages and tips from a real template
// store, the box's closing, change and opening driven by the fake timers.

#include "Captions.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "ShellFixtures.h"
#include "TestFolders.h"
#include "Ticker.h"

#include <QTest>

using namespace lumi;

namespace {

// Lets time pass in timer ticks until the box has changed its text n times
// (or ten minutes have passed); returns the texts it changed to.
QStringList Changes(test::FakePlatform &fake, Ticker &ticker, int n)
{
    QStringList texts;
    QObject context;
    QObject::connect(&ticker, &Ticker::labelChanged, &context, [&] {
        if (ticker.boxHeight <= Ticker::Closed_Height)
            texts << ticker.text;
    });
    for (int ms = 0; texts.size() < n && ms < 600000; ms += 30)
        fake.Advance_Time(30);
    return texts;
}

// Lets time pass until the box stands open after its next change.
void Until_Open(test::FakePlatform &fake, Ticker &ticker)
{
    for (int ms = 0; ms < 600000; ms += 30) {
        fake.Advance_Time(30);
        if (!ticker.Timer1->Enabled() && ticker.Timer2->Enabled())
            return;
    }
    QFAIL("the box never opened");
}

}  // namespace

class tst_Ticker : public QObject {
    Q_OBJECT

private slots:
    void fontSizeAndDisplayTime_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("milliseconds");
        const QList<QList<int>> rows = {{0, 8, 0},     {1, 20, 150},  {20, 20, 3000},  {21, 18, 3150},
                                        {30, 18, 4500}, {31, 16, 4650}, {49, 16, 7350}, {50, 15, 7500},
                                        {60, 15, 9000}, {61, 14, 9150}, {70, 14, 10500}, {71, 13, 10650},
                                        {80, 13, 12000}, {81, 12, 12150}, {100, 12, 15000}, {101, 11, 15150},
                                        {130, 11, 19500}, {131, 10, 19650}, {160, 10, 24000}, {161, 9, 24150},
                                        {215, 9, 32250}, {216, 8, 32400}, {393, 8, 58950}, {394, 8, 59000},
                                        {1000, 8, 59000}};
        for (const QList<int> &row : rows)
            QTest::addRow("%d", row[0]) << row[0] << row[1] << row[2];
    }
    void fontSizeAndDisplayTime()
    {
        QFETCH(int, length);
        QFETCH(int, size);
        QFETCH(int, milliseconds);
        QCOMPARE(Ticker_Font_Size(length), size);
        QCOMPARE(Ticker_Display_Time(length), milliseconds);
    }

    // A text stays fully shown for its display time, drawn at its size.
    // Every shipped tip and message, of every edition, is short enough to be
    // drawn at 10 points or more: smaller text in the box is hard to read.
    void shippedTextsAreReadable()
    {
        test::ProgramFolder folder;
        store::Connection db(store::MainStoreConnection(Template_Store_Path()));
        QStringList texts;
        for (const QString &code : {"kzrspa", "kzrfre", "kzrger", "kzrita", "kzreng", "kzrfra", "kzrale", "kzrito"}) {
            store::Statement tips = db.prepare(QStringLiteral("SELECT %1 FROM tblTips").arg(code));
            while (tips.next())
                texts << tips.text(0);
        }
        store::Statement messages = db.prepare(QStringLiteral("SELECT English, Spanish FROM tblSystemMessages"));
        while (messages.next())
            texts << messages.text(0) << messages.text(1);
        QVERIFY(texts.size() > 16);
        for (const QString &text : texts)
            QVERIFY2(Ticker_Font_Size(text.size()) >= 10, qPrintable(text));
    }

    void displayTimeOfOneText_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<int>("size");
        QTest::newRow("40 characters") << 40 << 6000 << 16;
        QTest::newRow("400 characters") << 400 << 59000 << 8;
    }
    void displayTimeOfOneText()
    {
        QFETCH(int, length);
        QFETCH(int, milliseconds);
        QFETCH(int, size);
        test::ProgramFolder folder;
        test::FakePlatform fake;
        const QString tip(length, QLatin1Char('a'));
        test::Set_Tips({tip});
        Ticker ticker;
        ticker.Get_Tips();
        ticker.Start();
        Until_Open(fake, ticker);
        QCOMPARE(ticker.text, tip);
        QCOMPARE(ticker.fontSize, double(size));
        QCOMPARE(ticker.boxHeight, 960);
        // Closing from the design height and opening again take 77 + 63 ticks.
        QCOMPARE(fake.Elapsed_Time(), (77 + 63) * 30);
        fake.Advance_Time(milliseconds - 1);
        QVERIFY(!ticker.Timer1->Enabled());
        QCOMPARE(ticker.boxHeight, 960);
        fake.Advance_Time(1);
        QVERIFY(ticker.Timer1->Enabled());
        fake.Advance_Time(30);
        QCOMPARE(ticker.boxHeight, 945);
    }

    // The first text is the pending welcome hint; then, with no message ever
    // picked, the tips run in order from a random one and wrap to tip 1.
    void tipsRunInOrderFromARandomOne_data()
    {
        QTest::addColumn<double>("draw");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("from tip 1") << 0.0 << QStringList{"Tip one", "Tip two", "Tip three", "Tip one"};
        QTest::newRow("from tip 2") << 0.5 << QStringList{"Tip two", "Tip three", "Tip one", "Tip two"};
        QTest::newRow("from tip 3") << 0.99 << QStringList{"Tip three", "Tip one", "Tip two", "Tip three"};
    }
    void tipsRunInOrderFromARandomOne()
    {
        QFETCH(double, draw);
        QFETCH(QStringList, shown);
        test::ProgramFolder folder;
        test::FakePlatform fake;
        test::Set_Tips({"Tip one", "Tip two", "Tip three"});
        Ticker ticker;
        test::Draws(fake, {draw});
        ticker.Get_Tips();
        QCOMPARE(ticker.TipCount, 4);
        ticker.PendingMessage = Caption(63);
        ticker.Show_Welcome(QStringLiteral("Welcome"), 12);
        ticker.Start();
        // Whatever the draws, there is no message to pick.
        test::Set_Link_Rows(QStringLiteral("tblSystemMessages"), {});
        ticker.Get_System_Messages({});
        QCOMPARE(Changes(fake, ticker, 5), QStringList{Caption(63)} + shown);
        QVERIFY(ticker.link.isEmpty());
        QVERIFY(fake.randomizeCount > 0);
    }

    void systemMessagesAndStatusLines()
    {
        test::ProgramFolder folder;
        test::FakePlatform fake;
        test::Set_Link_Rows(QStringLiteral("tblSystemMessages"),
                            {{"First", "/first.htm"}, {"Hidden", "/hidden.htm", false}, {"Second", QString()},
                             {"Third", "/third.htm"}});
        Ticker ticker;
        QStringList log;
        ticker.Get_System_Messages([&](const QString &line) { log << line; });
        QCOMPARE(ticker.MessageCount, 3);
        QCOMPARE(ticker.SystemMessages, (QStringList{"", "First", "Second", "Third"}));
        QCOMPARE(ticker.SystemLinks, (QStringList{"", "/first.htm", "", "/third.htm"}));
        const QString loading = Caption(23) + QLatin1Char(' ') + Caption(395) + QStringLiteral(" #00");
        QCOMPARE(log, (QStringList{loading + "1", Caption(8), loading + "2", Caption(8), loading + "3", Caption(8)}));
        QVERIFY(fake.boxes.isEmpty());

        // A broken table is reported; the ticker goes on without messages.
        test::Template_Run(QStringLiteral("DROP TABLE tblSystemMessages"));
        ticker.Get_System_Messages({});
        QCOMPARE(ticker.MessageCount, 0);
        QCOMPARE(fake.boxes.size(), 1);
        QVERIFY(fake.boxes[0].text.startsWith(Error_Box_Text(QStringLiteral("Get_System_Messages"), QString())));
    }

    // Half the display periods pick the next message, cyclically; a pick
    // while the box is still closing replaces the earlier one.
    void messagePicks()
    {
        test::ProgramFolder folder;
        test::FakePlatform fake;
        test::Set_Tips({"Short tip!"});  // 10 characters: shown 1500 ms, less than a closing
        test::Set_Link_Rows(QStringLiteral("tblSystemMessages"), {{"Message one", "/one.htm"}, {"Message two", "/two.htm"}});
        Ticker ticker;
        ticker.Get_System_Messages({});
        ticker.Get_Tips();
        ticker.Start();
        QCOMPARE(Changes(fake, ticker, 1), QStringList{"Short tip!"});
        // Texts of up to 12 characters are shown for less than a closing
        // takes (1890 ms), so the display time ends twice before the next
        // change: the last draw counts. Draws: two picks, then the colour.
        test::Draws(fake, {0.9, 0.9, 0.0});
        QCOMPARE(Changes(fake, ticker, 1), QStringList{"Message two"});
        QCOMPARE(ticker.link, QStringLiteral("/two.htm"));
        QCOMPARE(ticker.MessageIndex, 0);
        QVERIFY(ticker.PendingMessage.isEmpty());
        QVERIFY(ticker.PendingLink.isEmpty());
        // No pick, then a pick: the messages wrap to the first.
        test::Draws(fake, {0.0, 0.9, 0.0});
        QCOMPARE(Changes(fake, ticker, 1), QStringList{"Message one"});
        QCOMPARE(ticker.link, QStringLiteral("/one.htm"));
        QCOMPARE(ticker.MessageIndex, 1);
        // A pick, then no pick after all: the tip comes back.
        test::Draws(fake, {0.9, 0.0, 0.0});
        QCOMPARE(Changes(fake, ticker, 1), QStringList{"Short tip!"});
        QVERIFY(ticker.link.isEmpty());
        QCOMPARE(ticker.MessageIndex, 0);
    }

    // With neither tips nor messages the box keeps its text; nothing is
    // reported and nothing reads past the lists.
    void noTipsAndNoMessages()
    {
        test::ProgramFolder folder;
        test::FakePlatform fake;
        test::Set_Tips({});
        test::Set_Link_Rows(QStringLiteral("tblSystemMessages"), {});
        Ticker ticker;
        ticker.Get_System_Messages({});
        ticker.Get_Tips();
        QCOMPARE(ticker.TipCount, 1);
        ticker.Show_Welcome(QStringLiteral("Welcome to Lumivera"), 12);
        ticker.Start();
        QCOMPARE(Changes(fake, ticker, 3), QStringList(3, QStringLiteral("Welcome to Lumivera")));
        QCOMPARE(ticker.Timer2->Interval(), 19 * 150);
        QVERIFY(fake.boxes.isEmpty());

        // A message without any tip stays until the next message.
        test::Set_Link_Rows(QStringLiteral("tblSystemMessages"), {{"Only message", "/only.htm"}});
        ticker.Get_System_Messages({});
        test::Draws(fake, {0.9});
        QCOMPARE(Changes(fake, ticker, 1), QStringList{"Only message"});
        test::Draws(fake, {0.0, 0.0});
        QCOMPARE(Changes(fake, ticker, 1), QStringList{"Only message"});
        QCOMPARE(ticker.link, QStringLiteral("/only.htm"));
    }

    // An empty tip is reported; the tips before it stay in use.
    void emptyTipIsReported_data()
    {
        QTest::addColumn<QString>("bad");
        QTest::newRow("null") << QString();
        QTest::newRow("empty") << QStringLiteral("");
    }
    void emptyTipIsReported()
    {
        QFETCH(QString, bad);
        test::ProgramFolder folder;
        test::FakePlatform fake;
        test::Set_Tips({"First tip", "Second tip", bad, "Never read"});
        Ticker ticker;
        test::Draws(fake, {0.0});
        ticker.Get_Tips();
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].text, Error_Box_Text(QStringLiteral("Get_Tips"), Caption(231)));
        QCOMPARE(fake.boxes[0].title, QStringLiteral("ERROR"));
        QCOMPARE(fake.boxes[0].icon, Icon::Critical);
        QCOMPARE(ticker.Tips, (QStringList{"", "First tip", "Second tip"}));
        ticker.Start();
        test::Set_Link_Rows(QStringLiteral("tblSystemMessages"), {});
        ticker.Get_System_Messages({});
        QCOMPARE(Changes(fake, ticker, 3), (QStringList{"First tip", "Second tip", "First tip"}));
    }

    // The colour drawn for a new text; the light ones give dark blue.
    void colourDraw_data()
    {
        QTest::addColumn<int>("d");
        QTest::addColumn<QColor>("colour");
        const QColor darkBlue(0, 0, 128);
        const QList<QColor> palette = {QColor(0, 0, 0),     darkBlue,           QColor(0, 128, 0),
                                       QColor(0, 128, 128), QColor(128, 0, 0),  QColor(128, 0, 128),
                                       QColor(128, 128, 0), darkBlue,           QColor(128, 128, 128),
                                       QColor(0, 0, 255),   darkBlue,           darkBlue,
                                       QColor(255, 0, 0),   QColor(255, 0, 255), darkBlue};
        for (int d = 0; d < 15; ++d)
            QTest::addRow("%d", d) << d << palette[d];
    }
    void colourDraw()
    {
        QFETCH(int, d);
        QFETCH(QColor, colour);
        test::ProgramFolder folder;
        test::FakePlatform fake;
        test::Set_Tips({"A tip"});
        Ticker ticker;
        ticker.Get_Tips();
        ticker.Start();
        test::Draws(fake, {(d + 0.5) / 15.0});
        QCOMPARE(Changes(fake, ticker, 1), QStringList{"A tip"});
        QCOMPARE(ticker.colour, colour);
    }
};

QTEST_MAIN(tst_Ticker)
#include "tst_ticker.moc"
