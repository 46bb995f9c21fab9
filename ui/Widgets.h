#pragma once
// Small widget helpers shared by the windows of the centre.

#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <functional>

class QLabel;
class QMouseEvent;
class QAbstractItemView;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumi::ui {

// A command button with the centre's button pictures (normal, hover and
// keyboard focus, disabled), placed in twips; Space and Enter press it. Its
// style sheet (Picture_Button_Style) is set when it is first polished,
// unless it has one of its own by then.
QString Picture_Button_Style();
QPushButton *Make_Picture_Button(QWidget *parent, const QString &name, const QString &text, int left, int top,
                                 int width, int height);
// Adds rules of its own to a picture button's sheet (a background, a checked
// state), whether the sheet is set yet or still waits for the first polish.
void Add_Picture_Button_Style(QPushButton *button, const QString &extra);

// The centre's icon for its windows, drawn from its SVG at each size the
// first time that size is asked for (no icon plugin is loaded for it).
QIcon Program_Icon();
// The sizes window systems are given the icon in; drawing them all ahead
// keeps the drawing out of the way of a window's first showing.
void Draw_Program_Icon_Ahead();

// Pictures of the subject trees: 1, 2 fixed folder closed/open; 3, 4 virtual
// folder; 5, 6 subject; 7, 8 virtual subject; 9, 10 phrases; 11 failed
// subject. With a selected image the icon shows it while the node is selected.
QIcon Tree_Image(int image, int selectedImage = 0);

// The node a left-button release clicks: the one it was pressed on, unless
// the press was on its expand arrow (which only opens or closes it).
QTreeWidgetItem *Clicked_Node(const QTreeWidget *tree, const QMouseEvent *release, const QTreeWidgetItem *pressed);

// An item chosen by a screen reader's tools (they select it, without moving
// the view's current item as the keys do) becomes the current item, and
// moved is told, as for a move with the keys.
void Follow_Accessible_Selection(QAbstractItemView *view, std::function<void()> moved = {});
void Follow_Accessible_Selection(QTreeWidget *tree, std::function<void(QTreeWidgetItem *)> moved);

// What a screen reader says of a tree node beside its text: its kind, or
// for a phrase the phrase itself, with its second translation when it has
// one.
QString Folder_Description();
QString Subject_Description();
QString Phrase_Description(const QString &phrase, const QString &translation2);

// Makes a button play the click sound when pressed and when released.
void Click_On_Press_And_Release(QPushButton *button);

// Keeps a window disabled while it works. Enabling it again (Release or the
// end of the scope) gives the keyboard focus back to the control that had
// it, which Qt takes away from a disabled control. A window that was
// disabled already (the main window while nobody is logged in) stays so.
class BusyWindow {
public:
    explicit BusyWindow(QWidget *window);
    ~BusyWindow();
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;
    void Release();

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    bool m_wasDisabled = false;
};

// Gives label the picture draw makes, the first time the label is shown (at
// once when it is already showing): a window built at start-up but shown
// later draws its pictures then. A later call replaces a picture not yet
// drawn.
void Picture_On_First_Show(QLabel *label, std::function<QPixmap(const QLabel &)> draw);

}  // namespace lumi::ui
