#include "Texts.h"

#include <QLocale>

namespace lumi::activity
{
namespace
{

// One row of the text table: an id and its two wordings. Placeholders may stand out of numeric
// order in the wording (HandOffSoundMissing shows %3 before %2). QString::arg fills them by
// number, lowest first, so callers pass arguments in the order the enum's comments give, whatever
// order the sentence uses.
struct Entry {
    // The id Tr matches; if two rows had the same id, the first in the table would win.
    Text text;
    // A UTF-8 literal, decoded with QString::fromUtf8 on every lookup, so characters such as "…"
    // and "→" survive.
    const char *english;
    // The Spanish wording; where it names a key, the letter differs from the English, and
    // Known_Key must stay in line with it (Known shows "S" here, "K" in English).
    const char *spanish;
};

// UTF-8 literals; %n are filled by the callers.
const Entry Entries[] = {
    {Text::SubjectLabel, "Subject: %1", "Tema: %1"},
    {Text::Listen, "Listen (R)", "Escuchar (R)"},
    {Text::FinishedTitle, "Well done!", "¡Bien hecho!"},
    {Text::FinishedGood, "Good work!", "¡Buen trabajo!"},
    {Text::FinishedPractise, "Keep practising!", "¡Sigue practicando!"},
    {Text::CloseButton, "Close", "Cerrar"},
    {Text::CloseHint, "Press Enter to close.", "Pulsa Intro para cerrar."},
    {Text::SavingResult, "Saving your result…", "Guardando tu resultado…"},
    {Text::ResultSaved, "Your result has been saved.", "Tu resultado se ha guardado."},
    {Text::ResultNotSaved, "Your result was not saved.", "Tu resultado no se ha guardado."},
    {Text::StoreBusy, "The results file is in use by another program:\n%1\n\nTry again to save your result?",
     "Otro programa está usando el archivo de resultados:\n%1\n\n¿Intentar de nuevo guardar tu resultado?"},
    {Text::SaveFailed, "Your result could not be saved in\n%1\n\n%2\n\nTry again?",
     "No se ha podido guardar tu resultado en\n%1\n\n%2\n\n¿Intentar de nuevo?"},
    {Text::StopQuestion, "Stop now? This result will not be saved.", "¿Terminar ahora? Este resultado no se guardará."},
    {Text::HandOffTitle, "Activity", "Actividad"},
    {Text::NoHandOffArgument, "No study file was given.", "No se ha indicado ningún archivo de estudio."},
    {Text::HandOffMissing, "The study file\n%1\ndoes not exist.", "El archivo de estudio\n%1\nno existe."},
    {Text::HandOffUnreadable, "The study file\n%1\ncannot be read: %2",
     "El archivo de estudio\n%1\nno se puede leer: %2"},
    {Text::HandOffTooFewLines, "The study file\n%1\nis incomplete: it has %2 lines, %3 are needed.",
     "El archivo de estudio\n%1\nestá incompleto: tiene %2 líneas y se necesitan %3."},
    {Text::HandOffBadCount,
     "The study file\n%1\ngives \"%2\" as the number of phrases; it must be a number from 1 to 10.",
     "El archivo de estudio\n%1\nindica «%2» como número de frases; debe ser un número del 1 al 10."},
    {Text::HandOffBadCode, "The study file\n%1\nnames no valid program code on line 2.",
     "El archivo de estudio\n%1\nno indica un código de programa válido en la línea 2."},
    {Text::HandOffNoUser, "The study file\n%1\nnames no student on line 6.",
     "El archivo de estudio\n%1\nno indica ningún alumno en la línea 6."},
    {Text::HandOffNoStore, "The study file\n%1\nnames no results file on line 9.",
     "El archivo de estudio\n%1\nno indica ningún archivo de resultados en la línea 9."},
    {Text::HandOffNotQuoted, "Line %2 of the study file\n%1\nis not enclosed in double quotes.",
     "La línea %2 del archivo de estudio\n%1\nno está entre comillas dobles."},
    {Text::HandOffSoundMissing, "The sound of phrase %3 cannot be read:\n%2\n(study file %1)",
     "No se puede leer el sonido de la frase %3:\n%2\n(archivo de estudio %1)"},
    {Text::HandOffNotAFile, "The study file\n%1\nis not a regular file: a folder, a pipe or a device has its name.",
     "El archivo de estudio\n%1\nno es un archivo normal: una carpeta, una tubería o un dispositivo tiene su nombre."},
    {Text::HandOffTooLarge, "The study file\n%1\nis larger than %2 KiB; the learning centre never writes one so large.",
     "El archivo de estudio\n%1\nocupa más de %2 KiB; el centro de aprendizaje nunca escribe uno tan grande."},
    {Text::HandOffSoundTooLarge, "The sound of phrase %3 is larger than %4 MiB, more than an activity accepts:\n%2\n(study file %1)",
     "El sonido de la frase %3 ocupa más de %4 MiB, más de lo que acepta una actividad:\n%2\n(archivo de estudio %1)"},
    {Text::StoreMissing, "The file does not exist:", "El archivo no existe:"},
    {Text::StoreNotAFile, "This is not a regular file but a folder, a pipe or a device:",
     "Esto no es un archivo normal sino una carpeta, una tubería o un dispositivo:"},
    {Text::HandOffAdvice, "Please start the activity again from the learning centre.",
     "Vuelve a iniciar la actividad desde el centro de aprendizaje."},
    {Text::CardOf, "Card %1 of %2", "Tarjeta %1 de %2"},
    {Text::ShowAnswer, "Turn over (Space)", "Dar la vuelta (Espacio)"},
    {Text::TapToTurn, "Press Space or click the card to see the translation.",
     "Pulsa Espacio o haz clic en la tarjeta para ver la traducción."},
    {Text::Known, "I knew it (K)", "La sabía (S)"},
    {Text::NotYet, "Not yet (N)", "Todavía no (N)"},
    {Text::FlashcardsKeys, "Space: turn over · K or →: I knew it · N or ←: not yet · R: listen · Esc: stop",
     "Espacio: dar la vuelta · S o →: la sabía · N o ←: todavía no · R: escuchar · Esc: terminar"},
    {Text::FlashcardsResult, "You knew %1 of %2 cards.", "Sabías %1 de %2 tarjetas."},
    {Text::QuestionOf, "Question %1 of %2", "Pregunta %1 de %2"},
    {Text::PickTranslation, "Listen and choose the translation.", "Escucha y elige la traducción."},
    {Text::Right, "Right!", "¡Correcto!"},
    {Text::WrongAnswer, "Not quite. The answer is: %1", "No es correcto. La respuesta es: %1"},
    {Text::NextButton, "Next (Enter)", "Siguiente (Intro)"},
    {Text::ListenChooseKeys, "1 to 4: choose · R: listen again · Enter: next · Esc: stop",
     "1 a 4: elegir · R: escuchar otra vez · Intro: siguiente · Esc: terminar"},
    {Text::ListenChooseResult, "%1% right: %2 of %3 answers.", "%1 % de aciertos: %2 de %3 respuestas."},
    {Text::Moves, "Moves: %1", "Movimientos: %1"},
    {Text::PairsFound, "Pairs found: %1 of %2", "Parejas encontradas: %1 de %2"},
    {Text::PairsKeys, "Arrow keys: move · Space or Enter: turn a card · Esc: stop",
     "Flechas: moverse · Espacio o Intro: dar la vuelta · Esc: terminar"},
    {Text::PairsResult, "You found every pair in %1 moves.", "Has encontrado todas las parejas en %1 movimientos."},
    {Text::ResultLine, "Result: %1", "Resultado: %1"},
    {Text::PercentScore, "%1%", "%1 %"},
    {Text::MovesScore, "%1 moves", "%1 movimientos"},
    {Text::OneMoveScore, "1 move", "1 movimiento"},
    {Text::LeftOutIntro, "Some phrases of this subject are left out:", "Algunas frases de este tema se dejan fuera:"},
    {Text::LeftOutNoWords, "Phrase %1 has no words.", "La frase %1 no tiene palabras."},
    {Text::LeftOutTooManyWords, "Phrase %1 has more than %2 words.", "La frase %1 tiene más de %2 palabras."},
    {Text::LeftOutNoSound, "The recording of phrase %1 is not a sound that can be played.",
     "La grabación de la frase %1 no es un sonido que se pueda reproducir."},
    {Text::NothingToPlay, "No phrase of this subject can be used in %1:",
     "Ninguna frase de este tema se puede usar en %1:"},
    {Text::PhraseOf, "Phrase %1 of %2", "Frase %1 de %2"},
    {Text::DictationInstruction, "Listen and type what you hear.", "Escucha y escribe lo que oyes."},
    {Text::ListenAgain, "Listen again (Ctrl+R)", "Escuchar otra vez (Ctrl+R)"},
    {Text::CheckButton, "Check (Enter)", "Comprobar (Intro)"},
    {Text::TypeFirst, "Type what you heard first, then press Enter.",
     "Escribe primero lo que has oído y pulsa Intro."},
    {Text::SpecialLetters, "Special letters:", "Letras especiales:"},
    {Text::YouWrote, "You wrote:", "Has escrito:"},
    {Text::RightText, "Right text:", "Texto correcto:"},
    {Text::WordTally, "Right: %1 · Nearly right (accents): %2 · Wrong, missing or extra: %3",
     "Bien: %1 · Casi bien (acentos): %2 · Mal, faltan o sobran: %3"},
    {Text::DictationKeys, "Enter: check, then next · Ctrl+R: listen again%1 · Esc: stop",
     "Intro: comprobar y seguir · Ctrl+R: escuchar otra vez%1 · Esc: terminar"},
    {Text::LetterKeys, " · ↑ ↓: change the letter before the cursor (%1…)",
     " · ↑ ↓: cambiar la letra antes del cursor (%1…)"},
    {Text::DictationResult, "You wrote %1% of the words right.", "Has escrito bien el %1 % de las palabras."},
    {Text::WordsScore, "%1% of words", "%1 % de palabras"},
    {Text::WordOrderInstruction, "Put the words in order:", "Ordena las palabras:"},
    {Text::WrongOrder, "Not yet: the red word is not in its place. Take words back and try again.",
     "Todavía no: la palabra en rojo no está en su sitio. Quita palabras e inténtalo de nuevo."},
    {Text::WordOrderKeys,
     "← → ↑ ↓: choose a word · Enter or Space: place it, then next · Backspace: take the last one back · R: listen · "
     "Esc: stop",
     "← → ↑ ↓: elegir una palabra · Intro o Espacio: colocarla y seguir · Retroceso: quitar la última · R: escuchar · "
     "Esc: terminar"},
    {Text::WordOrderResult, "You put %1 of %2 phrases in order at the first try.",
     "Has ordenado %1 de %2 frases a la primera."},
    {Text::FirstTryScore, "%1/%2 at the first try", "%1/%2 a la primera"},
    {Text::Labelled, "%1: %2", "%1: %2"},
    {Text::NumberedChoice, "%1. %2", "%1. %2"},
    {Text::CardFaceDown, "Card %1, face down", "Tarjeta %1, boca abajo"},
    {Text::CardFaceUp, "Card %1: %2", "Tarjeta %1: %2"},
    {Text::PairFound, "Pair found", "Pareja encontrada"},
    {Text::PlacedWords, "Placed so far: %1", "Colocadas hasta ahora: %1"},
};

} // namespace

// Three bands: 80 and above, 50 to 79, and below 50. For example, 79 gives FinishedGood and 49
// gives FinishedPractise; values outside 0..100 fall into the end bands, so 120 gives
// FinishedTitle.
Text Finished_Title_For(int numberScore)
{
    if (numberScore >= 80)
        return Text::FinishedTitle;
    return numberScore >= 50 ? Text::FinishedGood : Text::FinishedPractise;
}

Qt::Key Known_Key(Language language)
{
    return language == Language::Spanish ? Qt::Key_S : Qt::Key_K;
}

Language Language_From_Name(const QString &nativeLanguage)
{
    // Blanks are trimmed before a case-insensitive comparison, so " spanish " gives Spanish; any
    // other text, including an empty line, gives English.
    return nativeLanguage.trimmed().compare(QLatin1String("Spanish"), Qt::CaseInsensitive) == 0 ? Language::Spanish
                                                                                                : Language::English;
}

Language System_Language()
{
    // Only the locale's language is checked, not its country, so Spanish set for any country gives
    // Spanish.
    return QLocale::system().language() == QLocale::Spanish ? Language::Spanish : Language::English;
}

// These names are what Find_Activity compares against, so changing one changes which name is
// accepted when looking up an activity.
QString Activity_File_Name(ActivityId id)
{
    switch (id) {
    case ActivityId::Flashcards:
        return QStringLiteral("Flashcards");
    case ActivityId::ListenChoose:
        return QStringLiteral("ListenChoose");
    case ActivityId::Pairs:
        return QStringLiteral("Pairs");
    case ActivityId::Dictation:
        return QStringLiteral("Dictation");
    case ActivityId::WordOrder:
        return QStringLiteral("WordOrder");
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return QString();
}

// The name a result is recorded under, so rows saved before and after a change to one of these
// strings carry different names for the same activity.
QString Activity_Display_Name(ActivityId id, Language language)
{
    const bool spanish = language == Language::Spanish;
    switch (id) {
    case ActivityId::Flashcards:
        return spanish ? QStringLiteral("Tarjetas") : QStringLiteral("Flashcards");
    case ActivityId::ListenChoose:
        return spanish ? QStringLiteral("Escucha y elige") : QStringLiteral("Listen and Choose");
    case ActivityId::Pairs:
        return spanish ? QStringLiteral("Parejas") : QStringLiteral("Pairs");
    case ActivityId::Dictation:
        return spanish ? QStringLiteral("Dictado") : QStringLiteral("Dictation");
    case ActivityId::WordOrder:
        return spanish ? QStringLiteral("Ordena la frase") : QStringLiteral("Word Order");
    }
    return QString();
}

bool Find_Activity(const QString &name, ActivityId *id)
{
    // The candidates are listed by hand; an enum value left out of this list could never be found.
    for (ActivityId candidate : {ActivityId::Flashcards, ActivityId::ListenChoose, ActivityId::Pairs,
                                 ActivityId::Dictation, ActivityId::WordOrder}) {
        // The comparison ignores letter case, so "pairs" and "PAIRS" both find ActivityId::Pairs.
        if (Activity_File_Name(candidate).compare(name, Qt::CaseInsensitive) == 0) {
            *id = candidate;
            return true;
        }
    }
    // On false, *id is left as the caller passed it.
    return false;
}

QString Tr(Text text, Language language)
{
    // A linear scan through the table on each call; its cost grows with the number of rows.
    for (const Entry &entry : Entries) {
        if (entry.text == text)
            return QString::fromUtf8(language == Language::Spanish ? entry.spanish : entry.english);
    }
    // A text id with no row in the table gives an empty string rather than failing.
    return QString();
}

} // namespace lumi::activity
