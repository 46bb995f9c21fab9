#pragma once
// What an activity accepts from a study hand-off. The centre refuses a
// subject or a run that would pass these limits, so that it is never started
// only to be refused by the activity; the activities refuse a hand-off that
// passes them, so that no file makes them read without end.

#include <QtGlobal>

namespace lumi {

// The hand-off file itself.
inline constexpr qint64 MaxHandOffBytes = qint64(1) << 20;
// The three texts of one phrase together, in UTF-8: ten phrases of this size
// with their sound paths leave room in the hand-off for its other lines.
inline constexpr qint64 MaxPhraseTextBytes = qint64(64) << 10;
// The sound of one phrase: some forty seconds of CD-quality stereo.
inline constexpr qint64 MaxPhraseSoundBytes = qint64(8) << 20;
// All the sounds of one run together.
inline constexpr qint64 MaxRunSoundBytes = 10 * MaxPhraseSoundBytes;

}  // namespace lumi
