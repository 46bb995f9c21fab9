#pragma once
// The activities' own texts, in the two languages students of the centre
// speak. The language comes from the hand-off (the native language line).

#include <QString>
#include <qnamespace.h>

namespace lumi::activity
{

enum class Language { English, Spanish };

// "Spanish" (any letter case, blanks ignored) gives Spanish, anything else
// English: an unknown language should still leave a usable program.
Language Language_From_Name(const QString &nativeLanguage);
// The language of the desktop, for messages given before a hand-off is read.
Language System_Language();

enum class ActivityId { Flashcards, ListenChoose, Pairs, Dictation, WordOrder };

// The program's file name in "Activities" (also the name of its ".cfg").
QString Activity_File_Name(ActivityId id);
// The name students see and the results are recorded under.
QString Activity_Display_Name(ActivityId id, Language language);
// The id whose file name is name (letter case ignored); false when none.
bool Find_Activity(const QString &name, ActivityId *id);

enum class Text {
    // Common.
    SubjectLabel, // %1 subject
    Listen,       // button
    FinishedTitle,     // a run of 80 or more
    FinishedGood,      // 50 to 79
    FinishedPractise,  // below 50
    CloseButton,
    CloseHint,
    SavingResult,
    ResultSaved,
    ResultNotSaved,
    StoreBusy,  // %1 store path
    SaveFailed, // %1 store path, %2 error
    StopQuestion,
    HandOffTitle,
    // Hand-off problems; every one ends with HandOffAdvice.
    NoHandOffArgument,
    HandOffMissing,      // %1 file
    HandOffUnreadable,   // %1 file, %2 error
    HandOffTooFewLines,  // %1 file, %2 lines found, %3 lines needed
    HandOffBadCount,     // %1 file, %2 the text of line 8
    HandOffBadCode,      // %1 file
    HandOffNoUser,       // %1 file
    HandOffNoStore,      // %1 file
    HandOffNotQuoted,    // %1 file, %2 line number
    HandOffSoundMissing, // %1 file, %2 sound file, %3 phrase number
    HandOffNotAFile,     // %1 file
    HandOffTooLarge,     // %1 file, %2 KiB accepted
    HandOffSoundTooLarge, // %1 file, %2 sound file, %3 phrase number, %4 MiB accepted
    // The store layer's messages, each followed by a path.
    StoreMissing,
    StoreNotAFile,
    HandOffAdvice,
    // Flashcards.
    CardOf, // %1 card, %2 cards
    ShowAnswer,
    TapToTurn,
    Known,
    NotYet,
    FlashcardsKeys,
    FlashcardsResult, // %1 known, %2 cards
    // Listen and Choose.
    QuestionOf, // %1 question, %2 questions
    PickTranslation,
    Right,
    WrongAnswer, // %1 right translation
    NextButton,
    ListenChooseKeys,
    ListenChooseResult, // %1 percent, %2 right, %3 questions
    // Pairs.
    Moves,      // %1 moves
    PairsFound, // %1 found, %2 pairs
    PairsKeys,
    PairsResult, // %1 moves
    ResultLine,  // %1 result as recorded
    // The text scores results record.
    PercentScore, // %1 percent
    MovesScore,   // %1 moves, more than one
    OneMoveScore,
    // Phrases an activity cannot use.
    LeftOutIntro,        // the list of left-out phrases follows
    LeftOutNoWords,      // %1 phrase number
    LeftOutTooManyWords, // %1 phrase number, %2 the most words taken
    LeftOutNoSound,      // %1 phrase number
    NothingToPlay,       // %1 activity, the list follows
    PhraseOf,            // %1 phrase, %2 phrases
    // Dictation.
    DictationInstruction,
    ListenAgain,
    CheckButton,
    TypeFirst,
    SpecialLetters,
    YouWrote,
    RightText,
    WordTally,     // %1 right, %2 nearly right, %3 wrong
    DictationKeys, // %1 LetterKeys or nothing
    LetterKeys,    // %1 two of the letters
    DictationResult, // %1 percent
    WordsScore,      // %1 percent
    // Word Order.
    WordOrderInstruction,
    WrongOrder,
    WordOrderKeys,
    WordOrderResult, // %1 right at the first try, %2 phrases
    FirstTryScore,   // %1 right at the first try, %2 phrases
    // What a screen reader says of what the window shows.
    Labelled,      // %1 a heading, %2 what it heads
    NumberedChoice, // %1 the number key, %2 the choice
    CardFaceDown,  // %1 the card's number
    CardFaceUp,    // %1 the card's number, %2 its text
    PairFound,
    PlacedWords,   // %1 the words placed so far
};

QString Tr(Text text, Language language);

// The heading of the finished page for a run's number score (0 to 100).
Text Finished_Title_For(int numberScore);

// The key of "I knew it" in Flashcards: the first letter of the answer in
// the student's language.
Qt::Key Known_Key(Language language);

} // namespace lumi::activity
