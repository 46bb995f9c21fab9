// Listen and Choose: the student hears each phrase and picks its translation.

#include "ActivityMain.h"
#include "ListenChooseWindow.h"

int main(int argc, char **argv)
{
    using namespace lumi::activity;
    return Run_Activity(argc, argv, ActivityId::ListenChoose, [](const HandOff &handOff, quint32 seed) {
        return std::make_unique<ListenChooseWindow>(handOff, seed);
    });
}
