#pragma once
// The program-wide settings of the centre's application object.

class QApplication;

namespace lumi::ui {

// Names the application after the built edition (the settings and the
// desktop find it by them) without a display name, so that every window
// title is exactly the one its window sets; installs Qt's own texts in the
// students' language and keeps empty titles empty.
void Prepare_Centre_Application(QApplication &app);

}  // namespace lumi::ui
