#pragma once
// The start of every activity program: read the hand-off named on the
// command line, load the edition's store passwords and show the window.

#include "ActivityWindow.h"
#include "PhraseResults.h"
#include "Platform.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace lumi::activity
{

// Returns no window when the hand-off holds nothing the game can use, after
// telling the student so.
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
// hand-off cannot be used (or the game found nothing in it to play).
int Run_Activity(int argc, char **argv, ActivityId id, const WindowFactory &makeWindow);

// The factory of a game that leaves out the phrases it cannot use: no window
// when none is left, after telling the student which and why.
template <typename Window> std::unique_ptr<ActivityWindow> Playable_Window(const HandOff &handOff, quint32 seed)
{
    auto window = std::make_unique<Window>(handOff, seed);
    const auto &game = window->game();
    if (game.questionCount() > 0)
        return window;
    using Game = std::remove_cvref_t<decltype(game)>;
    Message_Box(Nothing_To_Play(window->displayName(), game.leftOut(), Game::MaxWords, handOff.language()),
                window->displayName(), Buttons::Ok, Icon::Critical);
    return nullptr;
}

} // namespace lumi::activity
