#pragma once
// The start of every activity program: read the hand-off named on the
// command line, load the edition's store passwords and show the window.

#include "ActivityWindow.h"

#include <functional>
#include <memory>

namespace lumi::activity
{

using WindowFactory = std::function<std::unique_ptr<ActivityWindow>(const HandOff &handOff, quint32 seed)>;

// Set to "1" to have messages written to the error stream instead of shown
// in boxes (automatic runs; a question then counts as answered No).
inline constexpr const char *NonInteractiveVariable = "LUMIVERA_ACTIVITY_NONINTERACTIVE";

// Returns the program's exit code: 0 after a normal run, 2 when the
// hand-off cannot be used.
int Run_Activity(int argc, char **argv, ActivityId id, const WindowFactory &makeWindow);

} // namespace lumi::activity
