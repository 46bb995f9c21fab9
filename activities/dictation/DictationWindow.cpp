/*
 * Runs a DictationGame one question at a time: it plays the phrase, takes the typed answer in a
 * rounded line edit, and after checking shows both texts with each word coloured by its mark, a
 * tally of words and the translation. The check button and the Return key both go through
 * checkOrNext, which answers an open question and moves on from a marked one; after the last
 * question it passes the run's percent to finishRun. An event filter on the answer box makes
 * Ctrl+R replay, Up and Down cycle the letter before the cursor through its special forms, and
 * Escape reach the window. Letter buttons insert the taught language's special letters at the
 * cursor.
 */
#include "DictationWindow.h"

#include "Accessible.h"
#include "Platform.h"
#include "Tiles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumi::activity
{
namespace
{

// Room for a long phrase typed with a few slips; the comparison's cost
// stays small.
constexpr int MaxAnswerLength = 1000;
// A phrase of more words than this gets a larger window to mark them in.
constexpr int RoomyWords = 12;

// The answer line: rounded, its border amber while it has the keyboard,
// pale blue inside while it shows an answer that was checked.
class AnswerBox : public QLineEdit
{
public:
    explicit AnswerBox(QWidget *parent) : QLineEdit(parent)
    {
        // The line edit draws only the text (and the cursor) inside the
        // border and padding this draws.
        setFrame(false);
        // The text margins match the Room that Draw_Box leaves, so typed text never overlaps the
        // drawn border.
        setTextMargins(Room.width(), Room.height(), Room.width(), Room.height());
        QPalette palette = this->palette();
        palette.setColor(QPalette::Text, colors::DeepBlue);
        // A transparent base lets the box drawn in paintEvent show through behind the text.
        palette.setColor(QPalette::Base, Qt::transparent);
        setPalette(palette);
        Set_Text_Look(this, 22, false);
    }

    QSize sizeHint() const override
    {
        // A line edit's room for 17 letters (and at least 14 pixels high)
        // and its inner margins of 2 and 1.
        const QFontMetrics metrics(font());
        return QSize(metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 4, qMax(metrics.height(), 14) + 2)
               + 2 * Room;
    }

    QSize minimumSizeHint() const override
    {
        const QFontMetrics metrics(font());
        return QSize(metrics.maxWidth() + 4, metrics.height() + qMax(2, metrics.leading())) + 2 * Room;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The painter is scoped so it ends before QLineEdit starts its own: a widget takes one
            // active painter at a time.
            QPainter painter(this);
            // Read-only means a checked answer is shown (showMarking), so the box turns pale blue;
            // the border turns amber while it has focus.
            Draw_Box(painter, rect(), isReadOnly() ? colors::PaleBlue : QColor(Qt::white),
                     hasFocus() ? colors::DarkAmber : colors::MidBlue);
        }
        QLineEdit::paintEvent(event);
    }

private:
    // Border and padding, across and down.
    static constexpr QSize Room{BoxBorder + 12, BoxBorder + 8};
};

QString Marked_Html(const QList<MarkedWord> &words)
{
    // An empty list shows a dash, so a caption never stands beside an empty line.
    if (words.isEmpty())
        return QStringLiteral("—");
    QStringList parts;
    for (const MarkedWord &word : words) {
        QColor color = colors::Red;
        // Escaped before any markup is added, so typed angle brackets show as text.
        QString text = word.text.toHtmlEscaped();
        switch (word.mark) {
        case WordMark::Right:
            color = colors::Green;
            break;
        case WordMark::Near:
            color = colors::DarkAmber;
            break;
        case WordMark::Wrong:
        case WordMark::Missing:
            break;
        case WordMark::Extra:
            // Extra words are struck through and stay red; Wrong and Missing use the red default.
            text = QStringLiteral("<s>%1</s>").arg(text);
            break;
        }
        parts << QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), text);
    }
    return QStringLiteral("<b>%1</b>").arg(parts.join(QLatin1Char(' ')));
}

// The words of a marking as a screen reader reads them.
QString Plain_Words(const QList<MarkedWord> &words)
{
    QStringList texts;
    for (const MarkedWord &word : words)
        texts << word.text;
    return texts.join(QLatin1Char(' '));
}

bool Is_Replay_Key(const QKeyEvent *event)
{
    // Any other modifiers held along with Control still count.
    return event->key() == Qt::Key_R && (event->modifiers() & Qt::ControlModifier);
}

} // namespace

QList<DictationGame::Phrase> DictationWindow::Phrases(const HandOff &handOff)
{
    QList<DictationGame::Phrase> phrases;
    for (const StudyPhrase &phrase : handOff.phrases)
        phrases.append({phrase.phrase, phrase.sound});
    return phrases;
}

DictationWindow::DictationWindow(const HandOff &handOff, quint32 seed, QWidget *parent)
    : ActivityWindow(ActivityId::Dictation, handOff, parent), m_game(Phrases(handOff), handOff.targetLanguage, seed)
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(30, 16, 30, 12);
    layout->setSpacing(12);

    auto *top = new QHBoxLayout;
    m_progress = new QLabel(page);
    m_progress->setObjectName(QStringLiteral("lblProgress"));
    m_instruction = new QLabel(page);
    m_instruction->setObjectName(QStringLiteral("lblSentence"));
    m_instruction->setWordWrap(true);
    m_listen = Make_Button(text(Text::ListenAgain), page, true);
    m_listen->setObjectName(QStringLiteral("btnListen"));
    connect(m_listen, &QPushButton::clicked, this, &DictationWindow::replay);
    top->addWidget(m_progress);
    top->addSpacing(16);
    top->addWidget(m_instruction, 1);
    top->addWidget(m_listen);
    layout->addLayout(top);

    m_answer = new AnswerBox(page);
    m_answer->setObjectName(QStringLiteral("txtAnswer"));
    m_answer->setMaxLength(MaxAnswerLength);
    m_answer->setAccessibleName(text(Text::DictationInstruction));
    m_answer->installEventFilter(this);
    layout->addWidget(m_answer);
    // Typing goes to the answer wherever the student clicked.
    setFocusProxy(m_answer);

    m_letters = new QWidget(page);
    auto *letters = new QHBoxLayout(m_letters);
    letters->setContentsMargins(0, 0, 0, 0);
    letters->setSpacing(6);
    auto *lettersLabel = new QLabel(text(Text::SpecialLetters), m_letters);
    lettersLabel->setObjectName(QStringLiteral("lblLetters"));
    letters->addWidget(lettersLabel);
    const QString specials = Special_Letters(handOff.targetLanguage);
    for (QChar letter : specials) {
        auto *button = new ActivityButton(QString(letter), ActivityButton::Look::Letter, m_letters);
        // The layout count includes the caption label, so the first letter button is btnLetter1.
        button->setObjectName(QStringLiteral("btnLetter%1").arg(letters->count()));
        button->setFixedWidth(36);
        // The letter is captured by value, so each button keeps its own.
        connect(button, &QPushButton::clicked, this, [this, letter] { insertLetter(QString(letter)); });
        letters->addWidget(button);
    }
    letters->addStretch(1);
    // The row is hidden for a language with no special letters.
    m_letters->setVisible(!specials.isEmpty());
    layout->addWidget(m_letters);

    m_marking = new QWidget(page);
    auto *marking = new QGridLayout(m_marking);
    marking->setContentsMargins(0, 4, 0, 0);
    marking->setHorizontalSpacing(12);
    marking->setVerticalSpacing(8);
    m_tally = new QLabel(m_marking);
    m_tally->setObjectName(QStringLiteral("lblProgress"));
    m_tally->setWordWrap(true);
    // A screen reader hears the marking here: the tally, both texts and the
    // translation.
    ui::Set_Accessible_Role(m_tally, QAccessible::StaticText);
    auto *typedCaption = new QLabel(text(Text::YouWrote), m_marking);
    typedCaption->setObjectName(QStringLiteral("lblTypedCaption"));
    auto *expectedCaption = new QLabel(text(Text::RightText), m_marking);
    expectedCaption->setObjectName(QStringLiteral("lblExpectedCaption"));
    m_typed = new QLabel(m_marking);
    m_typed->setObjectName(QStringLiteral("lblTyped"));
    m_expected = new QLabel(m_marking);
    m_expected->setObjectName(QStringLiteral("lblExpected"));
    for (QLabel *label : {m_typed, m_expected}) {
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
    }
    m_translation = new FittedLabel(24, true, colors::MidBlue, m_marking);
    m_translation->setMinimumHeight(40);
    // Tally across both columns, captions on the left beside the marked texts, and the translation
    // across the bottom.
    marking->addWidget(m_tally, 0, 0, 1, 2);
    marking->addWidget(typedCaption, 1, 0, Qt::AlignTop);
    marking->addWidget(m_typed, 1, 1);
    marking->addWidget(expectedCaption, 2, 0, Qt::AlignTop);
    marking->addWidget(m_expected, 2, 1);
    marking->addWidget(m_translation, 3, 0, 1, 2);
    marking->setColumnStretch(1, 1);
    layout->addWidget(m_marking);
    layout->addStretch(1);

    auto *bottom = new QHBoxLayout;
    m_check = Make_Button(text(Text::CheckButton), page, true);
    m_check->setObjectName(QStringLiteral("btnCheck"));
    connect(m_check, &QPushButton::clicked, this, &DictationWindow::checkOrNext);
    bottom->addStretch(1);
    bottom->addWidget(m_check);
    layout->addLayout(bottom);

    setGamePage(page);
    // The hint names the first two special letters as examples: "á, é" for Spanish.
    const QString letterKeys =
        specials.isEmpty()
            ? QString()
            : text(Text::LetterKeys).arg(QStringList{specials.left(1), specials.mid(1, 1)}.join(QStringLiteral(", ")));
    setKeysHint(text(Text::DictationKeys).arg(letterKeys));
    for (const StudyPhrase &phrase : handOff.phrases) {
        // Any phrase of the hand-off counts, asked or left out; one with more than 12 words gets a
        // window of at least 980 by 720.
        if (Dictation_Words(phrase.phrase).size() > RoomyWords) {
            resize(sizeHint().expandedTo(QSize(980, 720)));
            break;
        }
    }
    // Sets up the first question; with no question to ask, this returns without changing the page.
    showQuestion();
}

void DictationWindow::begin()
{
    if (!m_game.leftOut().isEmpty()) {
        Message_Box(Left_Out_Notice(m_game.leftOut(), DictationGame::MaxWords, language()), displayName(), Buttons::Ok,
                    Icon::Information);
    }
    m_answer->setFocus();
    // The first phrase plays only once the window begins, not while it is being built.
    replay();
}

void DictationWindow::showQuestion()
{
    if (m_game.isFinished())
        return;
    // Shown from 1: the first of 5 reads 1 and 5.
    m_progress->setText(text(Text::PhraseOf).arg(m_game.position() + 1).arg(m_game.questionCount()));
    m_instruction->setText(text(Text::DictationInstruction));
    Set_Text_Color(m_instruction, colors::DeepBlue);
    m_answer->clear();
    // Writable again, so the box goes back to white and letters can be typed.
    m_answer->setReadOnly(false);
    m_letters->setEnabled(true);
    m_marking->hide();
    m_check->setText(text(Text::CheckButton));
    // The progress goes with the answer box, so a screen reader hears which phrase it is on.
    m_answer->setAccessibleDescription(m_progress->text());
    m_answer->setFocus();
    setAccessibleFocus(nullptr);
}

void DictationWindow::showMarking()
{
    const DictationMarking &marking = m_game.marking();
    const StudyPhrase &phrase = handOff().phrases[m_game.currentPhrase()];
    m_tally->setText(text(Text::WordTally).arg(marking.right).arg(marking.near).arg(marking.wrong));
    // A long phrase in smaller type, so it stays on the page.
    const qsizetype words = qMax(marking.expected.size(), marking.typed.size());
    QFont font = this->font();
    font.setPixelSize(words > 24 ? 15 : words > RoomyWords ? 17 : 20);
    for (QLabel *label : {m_typed, m_expected})
        label->setFont(font);
    m_typed->setText(Marked_Html(marking.typed));
    m_expected->setText(Marked_Html(marking.expected));
    // A second translation is joined to the first with a centred dot.
    m_translation->setText(phrase.translation2.isEmpty()
                               ? phrase.translation
                               : QStringLiteral("%1  ·  %2").arg(phrase.translation, phrase.translation2));
    m_marking->show();
    // Read-only stops typing and letter changes until the next question.
    m_answer->setReadOnly(true);
    m_letters->setEnabled(false);
    m_check->setText(text(Text::NextButton));
    m_tally->setAccessibleDescription(QStringList{text(Text::YouWrote) + QLatin1Char(' ') + Plain_Words(marking.typed),
                                                  text(Text::RightText) + QLatin1Char(' ') + Plain_Words(marking.expected),
                                                  m_translation->text()}
                                          .join(QLatin1Char('\n')));
    setAccessibleFocus(m_tally);
}

void DictationWindow::checkOrNext()
{
    if (isFinished())
        return;
    // First press checks, second moves on; the button's text switches between the two.
    if (!m_game.isAnswered()) {
        if (m_game.answer(m_answer->text())) {
            showMarking();
        } else {
            m_instruction->setText(text(Text::TypeFirst));
            // The prompt turns red until showQuestion sets it back to deep blue.
            Set_Text_Color(m_instruction, colors::Red);
            // Said with the answer box, which a screen reader reads again.
            m_answer->setAccessibleDescription(text(Text::TypeFirst));
            m_answer->setFocus();
            setAccessibleFocus(nullptr);
        }
        return;
    }
    if (!m_game.next())
        return;
    if (m_game.isFinished()) {
        // Stops a recording that may still be playing before the result page.
        sounds().stop();
        const int percent = m_game.percent();
        // The page with the answer box goes: keys now reach the window.
        setFocusProxy(nullptr);
        finishRun(percent, text(Text::WordsScore).arg(percent), text(Text::DictationResult).arg(percent),
                  m_game.outcomes());
        setFocus();
        return;
    }
    // The page is reset before the new phrase plays.
    showQuestion();
    replay();
}

void DictationWindow::replay()
{
    // currentPhrase is -1 once the run is over, and then nothing plays.
    if (m_game.currentPhrase() >= 0)
        sounds().play(m_game.currentPhrase());
}

void DictationWindow::insertLetter(const QString &letter)
{
    // Nothing is inserted while a checked answer is shown.
    if (isFinished() || m_answer->isReadOnly())
        return;
    m_answer->insert(letter);
    // Focus goes back to the box so typing carries on after a click.
    m_answer->setFocus();
}

void DictationWindow::changeLetter(bool back)
{
    // The letter just before the cursor; at the start of the line this is -1 and nothing changes.
    const int at = m_answer->cursorPosition() - 1;
    if (isFinished() || m_answer->isReadOnly() || m_answer->hasSelectedText() || at < 0)
        return;
    const QChar letter = m_answer->text().at(at);
    const QChar changed = Next_Letter_Form(letter, handOff().targetLanguage, back);
    // A letter with no round comes back unchanged and the text is left alone.
    if (changed == letter)
        return;
    // Through the box's own editing, so the change can be undone.
    m_answer->setSelection(at, 1);
    m_answer->insert(QString(changed));
}

bool DictationWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_answer && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Escape is handled here so it reaches the window instead of the line edit.
        if (key->key() == Qt::Key_Escape) {
            // Stopping asks, as everywhere in the window.
            keyPressEvent(key);
            return true;
        }
        // Game keys are consumed before the line edit sees them; any other key types as usual.
        if (gameKey(key))
            return true;
    }
    return ActivityWindow::eventFilter(watched, event);
}

bool DictationWindow::gameKey(QKeyEvent *event)
{
    // Checked before the switch, so Ctrl+R never reaches the line edit.
    if (Is_Replay_Key(event)) {
        replay();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key checks once: its repeats must not skip the marking.
        if (!event->isAutoRepeat())
            checkOrNext();
        // Repeats are still consumed, so they do nothing in the line edit either.
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Down goes back through the round, Up forward: in Spanish, Up on "u" gives "ú" and Down
        // gives "ü".
        changeLetter(event->key() == Qt::Key_Down);
        return true;
    default:
        return false;
    }
}

} // namespace lumi::activity
