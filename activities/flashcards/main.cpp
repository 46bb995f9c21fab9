// Flashcards: the student turns each phrase's card and says whether it was
// known.

#include "ActivityMain.h"
#include "FlashcardsWindow.h"

int main(int argc, char **argv)
{
    using namespace lumi::activity;
    return Run_Activity(argc, argv, ActivityId::Flashcards, [](const HandOff &handOff, quint32 seed) {
        return std::make_unique<FlashcardsWindow>(handOff, seed);
    });
}
