#pragma once
// What screen readers meet in the controls the centre and the activities
// draw themselves: pictures that are buttons, labels that are links, a
// ticker, cards and tiles the keys move over while the window keeps the
// keyboard focus. Qt gives such widgets no role, name or action of their
// own; these calls give them, through an accessibility factory of ours.
// Plain widgets of Qt (buttons, text boxes, lists) need none of this.

#include <QAccessible>
#include <QString>

#include <functional>

class QWidget;

namespace lumi::ui {

// The widget is met as a control of this role. Its name is its accessible
// name, else a label's text; its description its accessible description,
// else its tool tip. press, when given, is the control's press action (a
// screen reader's "click"). Set before the widget is first shown.
void Set_Accessible_Role(QWidget *widget, QAccessible::Role role, std::function<void()> press = {});

// Sets a widget's accessible name and description where they change (each
// setting is an event screen readers hear).
void Set_Accessible_Texts(QWidget *widget, const QString &name, const QString &description = QString());

// Keeps a widget out of what screen readers read (a picture that only
// decorates, the shadow of a text): it is reported as not showing.
void Hide_From_Screen_Readers(QWidget *widget);

// The control the keys of a window work on while the window itself keeps
// the keyboard focus (an activity's card or tile): screen readers hear it as
// the focused control, now and whenever the window gets the focus back.
// Null gives the window's own focus back.
void Set_Accessible_Focus(QWidget *window, QWidget *control);
QWidget *Accessible_Focus(const QWidget *window);
// Tells screen readers again which control has the focus (after its name
// changed, so that the new name is read).
void Announce_Accessible_Focus(QWidget *window);

}  // namespace lumi::ui
