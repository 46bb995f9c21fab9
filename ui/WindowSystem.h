#pragma once
// What the desktop's window system needs beyond Qt's portable calls, so that
// titles and the task bar show exactly what the windows ask for.

class QGuiApplication;
class QWidget;

namespace lumi::ui {

// A window whose title is empty keeps an empty title on X11, where Qt would
// put the program's name in its place. Installed once, for every window.
void Keep_Empty_Titles_Empty(QGuiApplication &app);

// Keeps a window out of the task bar; called before it is first shown.
void Keep_Out_Of_Task_Bar(QWidget *window);

// Centres a window on the screen it is on (the primary screen before it is
// shown), frame included once the window system has given it one.
void Centre_On_Screen(QWidget *window);

}  // namespace lumi::ui
