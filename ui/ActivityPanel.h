#pragma once
// Step 2 of the main window: one picture button per activity program, with a
// scroll bar from 18 activities and the label that offers more activities.

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QHash>
#include <QPixmap>
#include <QStringList>

#include <functional>

class QScrollBar;

namespace lumi::ui {

// A picture button of one activity: highlighted under the mouse, a border
// and a click sound while pressed. Tab reaches it (a frame shows the focus)
// and Space or Enter starts the activity, as a click does.
class ActivityButton : public QLabel {
    Q_OBJECT
public:
    ActivityButton(int index, QWidget *parent);
    void Set_Pictures(const QPixmap &normal, const QPixmap &highlighted);
    void Show_Normal();
    void Show_Highlighted();
    int index() const { return m_index; }

signals:
    void hovered(int index);
    void clicked(int index);
    void focused(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_index;
    QPixmap m_normal;
    QPixmap m_highlighted;
    bool m_pressed = false;
};

class ActivityPanel : public QObject {
    Q_OBJECT
public:
    // Builds its controls inside the activity area of the main window.
    explicit ActivityPanel(QFrame *holder);

    // Creates and places the buttons and loads their pictures. A broken
    // configuration store shows two messages and ends the program.
    void Get_Activities(const QStringList &programs);
    // Reads and decodes the buttons' pictures ahead (while the start-up
    // waits); Get_Activities takes a program's pictures from here, and reads
    // them itself when they are not ready or could not be read.
    void Prepare_Pictures(const QStringList &programs);
    void All_Normal();

    QWidget *picActs = nullptr;
    QScrollBar *VScroll = nullptr;
    QLabel *lblMoreActs = nullptr;
    QList<ActivityButton *> btnAct;
    QStringList programs;

    std::function<void(const QString &)> addStatusLine;

signals:
    void activityClicked(int index);
    void pointerMoved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Highlight(int index);
    void Scroll_Into_View(int index);
    void Open_More_Activities();
    QWidget *holder() const;
    // A program's pictures, read and decoded: the normal one and the one
    // under the pointer.
    struct Pictures {
        QPixmap normal;
        QPixmap highlighted;
    };
    // Reads a program's pictures; the problem when they cannot be used.
    static QString Read_Pictures(const QString &program, Pictures *pictures);
    QHash<QString, Pictures> m_prepared;
};

}  // namespace lumi::ui
