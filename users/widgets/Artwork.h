#pragma once
// Pictures of the user windows: the 40 faces and the results viewer's
// activity and subject pictures. Tiling, twips, fonts and picture buttons
// come from the centre's shared window library (lumi_ui_base).

#include <QIcon>

namespace lumi::users {

// Registers the artwork resources of the static library once.
void Ensure_Artwork();

inline constexpr int Face_Count = 40;
// A stored face number outside 1..40 shows face 1.
int Face_Number(int stored);
// Face N (":/faces/faceNN.svg") as a square icon, drawn again for 2x screens.
QIcon Face_Icon(int number, int size = 32);

// Picture N of the results tree: faces 1 to 40, the activity (41) with the
// selected activity (42) as its selected look, and the subject (43). Other
// numbers give a null icon.
QIcon Tree_Picture(int number, int size = 32);

}  // namespace lumi::users
