#pragma once
// The message ticker's window side: shows the state of a Ticker in the box
// PicMsg and its label lblMsg, and hands the label's mouse events to it.

#include "Ticker.h"

#include <QFrame>
#include <QLabel>

namespace lumi::ui {

class TickerBox : public QObject {
    Q_OBJECT
public:
    TickerBox(QFrame *PicMsg, QLabel *lblMsg);

    Ticker ticker;

signals:
    // The pointer moved over the text: the side menu starts hiding.
    void pointerMoved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Show_Box();
    void Show_Label();
    QFrame *m_box;
    QLabel *m_label;
    bool m_pressed = false;
};

}  // namespace lumi::ui
