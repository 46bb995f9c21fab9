#pragma once
// The start of every activity program: read the hand-off named on the
// command line, load the edition's store passwords and show the window.

#include "ActivityWindow.h"
#include "Platform.h"

#include <functional>
#include <memory>

namespace lumi::activity
{

using WindowFactory = std::function<std::unique_ptr<ActivityWindow>(const HandOff &handOff, quint32 seed)>;

// Set to "1" to have messages written to the error stream instead of shown
// in boxes (automatic runs; a question then counts as answered No).
inline constexpr const char *NonInteractiveVariable = "LUMIVERA_ACTIVITY_NONINTERACTIVE";

// The platform's message box for the activities; the notices of the centre's
// own message window are not used by them.
class BoxMessages final : public MessageSeam
{
public:
    Answer Message_Box(const QString &text, const QString &title, Buttons buttons, Icon icon) override;
    void Show_Notice(const Notice &) override {}
    void Set_Notice_Text(const QString &) override {}
    void Set_Notice_Title(const QString &) override {}
    bool Notice_Visible() const override { return false; }
    void Close_Notice() override {}
    void Show_Message(const Notice &message) override;
};

// Returns the program's exit code: 0 after a normal run, 2 when the
// hand-off cannot be used.
int Run_Activity(int argc, char **argv, ActivityId id, const WindowFactory &makeWindow);

} // namespace lumi::activity
