// Pairs: a memory game of the run's phrases and their translations.

#include "ActivityMain.h"
#include "PairsWindow.h"

int main(int argc, char **argv)
{
    using namespace lumi::activity;
    return Run_Activity(argc, argv, ActivityId::Pairs, [](const HandOff &handOff, quint32 seed) {
        return std::make_unique<PairsWindow>(handOff, seed);
    });
}
