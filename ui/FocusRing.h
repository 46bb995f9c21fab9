#pragma once
// The keyboard focus drawn as a wide amber ring around the focused control
// of a window, above everything in it: the style's own focus marks are thin
// and vanish on the centre's dark blue backgrounds.

class QWidget;

namespace lumi::ui {

// The ring follows the focus within the window for as long as it lives
// (it is the window's child "focusRing"), the control's moves and its
// parents' (a sliding panel, a scrolled area), and is clipped to the part
// of the control that shows.
void Show_Focus_Ring(QWidget *window);

}  // namespace lumi::ui
