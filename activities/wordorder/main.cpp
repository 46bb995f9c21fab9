// Word Order: the student builds each phrase from its shuffled words.

#include "ActivityMain.h"
#include "WordOrderWindow.h"

int main(int argc, char **argv)
{
    using namespace lumi::activity;
    return Run_Activity(argc, argv, ActivityId::WordOrder, Playable_Window<WordOrderWindow>);
}
