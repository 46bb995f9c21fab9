#pragma once
// The message ticker without its windows: the system messages and tips read
// at start-up, the box that closes, changes its text and opens again, and
// what the text does under the mouse.

#include "Platform.h"

#include <QColor>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace lumi {

// Font size of a text of the given length: longer texts get smaller letters.
int Ticker_Font_Size(qsizetype length);
// How long a text of the given length stays shown: 150 ms per character, at
// most 59000 ms.
int Ticker_Display_Time(qsizetype length);
// Colour d (0 to 14) of the random draw; 7, 10, 11 and 14 give dark blue.
QColor Ticker_Colour(int d);

class Ticker : public QObject {
    Q_OBJECT
public:
    static constexpr int Design_Height = 1170;
    static constexpr int Open_Height = 950;   // opening ends at or above this
    static constexpr int Closed_Height = 20;  // closing ends at or below this
    static constexpr int Step = 15;

    explicit Ticker(QObject *parent = nullptr);

    // Start-up steps: the selected system messages (with their status lines)
    // and the tips of the edition, the first tip a random one.
    void Get_System_Messages(const std::function<void(const QString &)> &addStatusLine);
    void Get_Tips();

    // The login shows its welcome and starts the ticker: the next ticks close
    // the box.
    void Show_Welcome(const QString &text, double fontSize);
    void Start();

    // One tick of Timer1 (closing, changing, opening) and of Timer2 (the
    // display time is over: maybe pick a message, then close).
    void Timer1_Timer();
    void Timer2_Timer();

    // Events of the text label. Move returns whether the text has a link
    // (the label then shows its own cursor).
    bool Label_Move();
    void Label_Down();
    void Label_Up();
    void Label_Click();
    void Remove_Underline();

    // Read at start-up; entry 0 of each list stays empty.
    QStringList SystemMessages{QString()};
    QStringList SystemLinks{QString()};
    int MessageCount = 0;
    int MessageIndex = 0;
    QStringList Tips{QString()};
    int TipCount = 0;  // number of tips plus one
    int TipIndex = 0;
    QString PendingMessage;
    QString PendingLink;

    // The box and its text.
    int boxHeight = Design_Height;
    QString boxTag = QStringLiteral("GOUP");  // "GOUP" closing, "GODOWN" opening
    QString text;
    QString link;  // "" while a tip is shown
    double fontSize = 9.75;
    QColor colour = QColor(0, 0, 255);
    bool underlined = false;

    std::unique_ptr<Timer> Timer1;
    std::unique_ptr<Timer> Timer2;

signals:
    void boxChanged();
    void labelChanged();

private:
    void Change_Text();
};

}  // namespace lumi
