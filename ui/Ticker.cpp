/*
 * Drives the message ticker as a cycle of two timers. While boxTag is "GOUP", each 30 ms tick of
 * Timer1 shrinks the box by Step; once it is closed, Change_Text swaps in new text and later ticks
 * grow the box back. When the box is open, Timer2 takes over for the text's display time, may
 * queue the next system message, and hands back to Timer1 to close again. Get_System_Messages and
 * Get_Tips fill lists counted from 1, and the window hears of every change only through boxChanged
 * and labelChanged.
 */
#include "Ticker.h"

#include "Captions.h"
#include "Connections.h"
#include "Globals.h"
#include "StartupReads.h"
#include "Store.h"
#include "Web.h"

namespace lumi {

// Bands are in rising order of longest, and the first band whose limit the length does not pass
// wins. For example, 45 characters passes 20 and 30 and stops at 49, giving size 16. Lengths past
// 215 and lengths of zero or less get 8.
int Ticker_Font_Size(qsizetype length)
{
    struct Band {
        qsizetype longest;
        int size;
    };
    static constexpr Band bands[] = {{20, 20}, {30, 18}, {49, 16}, {60, 15}, {70, 14}, {80, 13},
                                     {100, 12}, {130, 11}, {160, 10}, {215, 9}};
    if (length <= 0)
        return 8;
    for (const Band &band : bands) {
        if (length <= band.longest)
            return band.size;
    }
    return 8;
}

int Ticker_Display_Time(qsizetype length)
{
    // The product is capped in qsizetype before the cast to int, so a huge length cannot overflow.
    // For example, 100 characters gives 15000 ms, and 394 or more characters hit the 59000 ms cap.
    return int(qMin<qsizetype>(length * 150, 59000));
}

QColor Ticker_Colour(int d)
{
    switch (d) {
    case 0: return QColor(0, 0, 0);
    case 2: return QColor(0, 128, 0);
    case 3: return QColor(0, 128, 128);
    case 4: return QColor(128, 0, 0);
    case 5: return QColor(128, 0, 128);
    case 6: return QColor(128, 128, 0);
    case 8: return QColor(128, 128, 128);
    case 9: return QColor(0, 0, 255);
    case 12: return QColor(255, 0, 0);
    case 13: return QColor(255, 0, 255);
    default: return QColor(0, 0, 128);  // 1, and the light colours 7, 10, 11, 14
    }
}

Ticker::Ticker(QObject *parent) : QObject(parent)
{
    Timer1 = Create_Timer(30, [this] { Timer1_Timer(); });
    Timer2 = Create_Timer(2000, [this] { Timer2_Timer(); });
}

void Ticker::Get_System_Messages(const std::function<void(const QString &)> &addStatusLine)
{
    // Each list is reset to one empty entry, so row n of the query lands at index n and matches
    // MessageIndex.
    SystemMessages = QStringList{QString()};
    SystemLinks = QStringList{QString()};
    MessageCount = 0;
    try {
        store::RowSource db(store::MainStoreConnection(Template_Store_Path()));
        store::Rows query = db.query(System_Messages_Query(G().NativeLanguage));
        while (query.next()) {
            // MessageCount grows only after both lists have taken the row, so it never points past
            // their ends, even when a StoreError stops the loop halfway.
            const int i = MessageCount + 1;
            if (addStatusLine)
                addStatusLine(Caption(23) + QLatin1Char(' ') + Caption(395) + QStringLiteral(" #00") + QString::number(i));
            SystemMessages.append(query.text(0));
            SystemLinks.append(query.text(1));
            MessageCount = i;
            if (addStatusLine)
                addStatusLine(Caption(8));
        }
    } catch (const store::StoreError &error) {
        Show_Error_Box(QStringLiteral("Get_System_Messages"), error.message());
    }
}

void Ticker::Get_Tips()
{
    Tips = QStringList{QString()};
    try {
        store::RowSource db(store::MainStoreConnection(Template_Store_Path()));
        store::Rows query = db.query(Tips_Query(G().ProgramCode));
        while (query.next()) {
            if (query.text(0).isEmpty()) {
                Show_Error_Box(QStringLiteral("Get_Tips"), Caption(231));
                break;
            }
            Tips.append(query.text(0));
        }
    } catch (const store::StoreError &error) {
        Show_Error_Box(QStringLiteral("Get_Tips"), error.message());
    }
    // The tips read before a failure stay usable.
    TipCount = int(Tips.size());
    // Change_Text increments TipIndex before reading it, so the random start here picks which tip
    // comes first and never lands on the empty entry 0. For example, 5 tips give TipCount 6 and a
    // start index of 0 to 4.
    TipIndex = TipCount > 1 ? int(platform().clock->Rnd() * (TipCount - 1)) : 0;
}

void Ticker::Show_Welcome(const QString &welcome, double size)
{
    text = welcome;
    link.clear();
    fontSize = size;
    emit labelChanged();
}

void Ticker::Start()
{
    Timer1->Set_Enabled(true);
}

void Ticker::Timer1_Timer()
{
    platform().clock->Randomize();
    if (boxTag != QLatin1String("GOUP")) {
        // This branch opens the box. From about 15, it takes 63 ticks to reach 960, the first
        // height at or above Open_Height.
        boxHeight += Step;
        if (boxHeight >= Open_Height) {
            boxTag = QStringLiteral("GOUP");
            Timer1->Set_Enabled(false);
            Timer2->Set_Enabled(true);
        }
        emit boxChanged();
        return;
    }
    // This branch closes the box. From Design_Height 1170, 77 ticks of 15 reach 15, at or below
    // Closed_Height.
    boxHeight -= Step;
    emit boxChanged();
    if (boxHeight > Closed_Height)
        return;
    // Timer2 stays enabled while the box closes, so it is stopped here, before the text changes.
    // It restarts only once opening is done.
    Timer2->Set_Enabled(false);
    Change_Text();
    boxTag = QStringLiteral("GODOWN");
}

void Ticker::Change_Text()
{
    // A message queued by Timer2 wins over the next tip. It is cleared once taken, so it is shown
    // only once.
    if (!PendingMessage.isEmpty()) {
        text = PendingMessage;
        link = PendingLink;
        PendingMessage.clear();
        PendingLink.clear();
    } else if (TipCount > 1) {
        ++TipIndex;
        // The wrap goes to 1, not 0, skipping the empty entry.
        if (TipIndex >= TipCount)
            TipIndex = 1;
        text = Tips[TipIndex];
        link.clear();
    }
    // Without tips the box shows its text again.
    Timer2->Set_Interval(Ticker_Display_Time(text.size()));
    fontSize = Ticker_Font_Size(text.size());
    // The draw is d from 0 to 14, as Ticker_Colour expects.
    int d = int(platform().clock->Rnd() * 15);
    if (d == 7 || d == 10 || d == 11 || d == 14)
        d = 1;  // too light on the white box
    colour = Ticker_Colour(d);
    emit labelChanged();
}

void Ticker::Timer2_Timer()
{
    platform().clock->Randomize();
    // Roughly every other display period queues a system message, and only when any were read.
    const int draw = int(platform().clock->Rnd() * 2);
    if (draw == 1 && MessageCount > 0) {
        // The index is incremented before it is read, so messages 1 to MessageCount show in turn.
        // The reset after the last makes the next read return message 1.
        ++MessageIndex;
        PendingMessage = SystemMessages.value(MessageIndex);
        PendingLink = SystemLinks.value(MessageIndex);
        if (MessageIndex >= MessageCount)
            MessageIndex = 0;
    } else {
        PendingMessage.clear();
        PendingLink.clear();
    }
    // Restarts the closing ticks. Timer2 itself keeps running until the box has closed.
    Timer1->Set_Enabled(true);
}

bool Ticker::Label_Move()
{
    // Only a text with a link reacts to the mouse, so tips never underline, change colour or open
    // a page.
    if (link.isEmpty())
        return false;
    if (!underlined) {
        underlined = true;
        emit labelChanged();
    }
    return true;
}

void Ticker::Label_Down()
{
    if (link.isEmpty())
        return;
    colour = QColor(255, 0, 0);
    emit labelChanged();
}

void Ticker::Label_Up()
{
    if (link.isEmpty())
        return;
    colour = QColor(0, 0, 255);
    emit labelChanged();
}

void Ticker::Label_Click()
{
    if (link.isEmpty())
        return;
    Play_Resource_Sound(QStringLiteral("click"));
    Open_Web_Page(link);
}

void Ticker::Remove_Underline()
{
    // labelChanged is emitted only on an actual change, which keeps repeated leave events from
    // redrawing the label.
    if (!underlined)
        return;
    underlined = false;
    emit labelChanged();
}

}  // namespace lumi
