// Dictation: the student hears each phrase and types it.

#include "ActivityMain.h"
#include "DictationWindow.h"

int main(int argc, char **argv)
{
    using namespace lumi::activity;
    return Run_Activity(argc, argv, ActivityId::Dictation, Playable_Window<DictationWindow>);
}
