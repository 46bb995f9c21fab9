#pragma once
// Small widget helpers shared by the windows of the centre.

#include <QPushButton>
#include <QString>

namespace lumi::ui {

// A command button with the centre's button pictures (normal, hover,
// disabled), placed in twips.
QPushButton *Make_Picture_Button(QWidget *parent, const QString &name, const QString &text, int left, int top,
                                 int width, int height);

// Makes a button play the click sound when pressed and when released.
void Click_On_Press_And_Release(QPushButton *button);

}  // namespace lumi::ui
