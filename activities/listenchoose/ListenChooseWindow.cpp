/*
 * Builds the Listen and Choose screen around ListenChooseGame: a progress line with instruction
 * and listen button, a two-by-two grid of numbered tiles, two feedback labels and a next button.
 * Tiles, keys 1 to 4 and the next button call choose() and next(), which update the game and then
 * redraw everything through showQuestion(). When next() passes the last question the run ends
 * through finishRun() with the percentage; otherwise the new phrase plays.
 */
#include "ListenChooseWindow.h"

#include "Accessible.h"
#include "Tiles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumi::activity
{

// One translation per phrase, in phrase order, so the game's phrase indices also index
// handOff.phrases.
QStringList ListenChooseWindow::Translations(const HandOff &handOff)
{
    QStringList translations;
    for (const StudyPhrase &phrase : handOff.phrases)
        translations.append(phrase.translation);
    return translations;
}

ListenChooseWindow::ListenChooseWindow(const HandOff &handOff, quint32 seed, QWidget *parent)
    : ActivityWindow(ActivityId::ListenChoose, handOff, parent), m_game(Translations(handOff), seed)
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(30, 16, 30, 12);
    layout->setSpacing(10);

    auto *top = new QHBoxLayout;
    m_progress = new QLabel(page);
    m_progress->setObjectName(QStringLiteral("lblProgress"));
    m_instruction = new QLabel(text(Text::PickTranslation), page);
    m_instruction->setObjectName(QStringLiteral("lblSentence"));
    m_instruction->setWordWrap(true);
    // A screen reader hears the question here, with the choices.
    ui::Set_Accessible_Role(m_instruction, QAccessible::StaticText);
    m_listen = Make_Button(text(Text::Listen), page, true);
    m_listen->setObjectName(QStringLiteral("btnListen"));
    connect(m_listen, &QPushButton::clicked, this, &ListenChooseWindow::replay);
    top->addWidget(m_progress);
    top->addSpacing(16);
    top->addWidget(m_instruction, 1);
    top->addWidget(m_listen);
    layout->addLayout(top);

    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    // One tile per possible choice is made once; showQuestion() hides those beyond the current
    // choice count. Tile i goes to row i/2, column i%2, e.g. i = 2, badged 3, sits at row 1,
    // column 0.
    for (int i = 0; i < ListenChooseGame::MaxChoices; ++i) {
        auto *tile = new TextTile(page);
        tile->setObjectName(QStringLiteral("btnChoice%1").arg(i + 1));
        tile->setBadge(QString::number(i + 1));
        // i is captured by value so each tile reports its own index.
        connect(tile, &TextTile::clicked, this, [this, i] { choose(i); });
        grid->addWidget(tile, i / 2, i % 2);
        m_choices.append(tile);
    }
    layout->addLayout(grid, 3);

    m_feedback = new FittedLabel(24, true, colors::Green, page);
    m_phrase = new FittedLabel(20, false, colors::DeepBlue, page);
    layout->addWidget(m_feedback, 1);
    layout->addWidget(m_phrase, 1);

    auto *bottom = new QHBoxLayout;
    m_next = Make_Button(text(Text::NextButton), page, true);
    m_next->setObjectName(QStringLiteral("btnNext"));
    connect(m_next, &QPushButton::clicked, this, &ListenChooseWindow::next);
    bottom->addStretch(1);
    bottom->addWidget(m_next);
    layout->addLayout(bottom);

    setGamePage(page);
    setKeysHint(text(Text::ListenChooseKeys));
    showQuestion();
}

void ListenChooseWindow::showQuestion()
{
    // Nothing is redrawn once finished, since currentPhrase() would then be -1.
    if (m_game.isFinished())
        return;
    m_progress->setText(text(Text::QuestionOf).arg(m_game.position() + 1).arg(m_game.questionCount()));
    const QStringList &choices = m_game.choices();
    const bool answered = m_game.isAnswered();
    QStringList said;
    for (int i = 0; i < m_choices.size(); ++i) {
        TextTile *tile = m_choices[i];
        // Fewer than four choices occur when the run has fewer distinct translations; spare tiles
        // are hidden and lose their accessible text.
        tile->setVisible(i < choices.size());
        tile->setText(choices.value(i));
        const QString numbered = text(Text::NumberedChoice).arg(i + 1).arg(choices.value(i));
        ui::Set_Accessible_Texts(tile, i < choices.size() ? numbered : QString());
        if (i < choices.size())
            said << numbered;
        // After an answer the right tile shows right and the chosen one wrong only when it
        // differs; every tile is disabled so the first answer stands.
        TextTile::Look look = TextTile::Look::Plain;
        if (answered && i == m_game.rightChoice())
            look = TextTile::Look::Right;
        else if (answered && i == m_game.chosen())
            look = TextTile::Look::Wrong;
        tile->setLook(look);
        tile->setEnabled(!answered);
    }
    if (answered) {
        const StudyPhrase &phrase = handOff().phrases[m_game.currentPhrase()];
        m_feedback->setColor(m_game.answeredRight() ? colors::Green : colors::Red);
        m_feedback->setText(m_game.answeredRight() ? text(Text::Right)
                                                   : text(Text::WrongAnswer).arg(choices[m_game.rightChoice()]));
        // The heard phrase is shown, followed by translation2 after a dot when there is one.
        m_phrase->setText(phrase.translation2.isEmpty()
                              ? phrase.phrase
                              : QStringLiteral("%1  ·  %2").arg(phrase.phrase, phrase.translation2));
        m_feedback->setAccessibleDescription(m_phrase->text());
        setAccessibleFocus(m_feedback);
    } else {
        m_feedback->setText(QString());
        m_phrase->setText(QString());
        // Unanswered, the reader hears the progress and instruction, then every numbered choice,
        // one per line.
        ui::Set_Accessible_Texts(m_instruction, m_progress->text() + QLatin1Char(' ') + text(Text::PickTranslation),
                                 said.join(QLatin1Char('\n')));
        setAccessibleFocus(m_instruction);
    }
    m_next->setVisible(answered);
}

void ListenChooseWindow::choose(int choice)
{
    // answer() refuses a second or out-of-range choice, so clicks after answering, or key 4 with
    // three choices, change nothing.
    if (isFinished() || !m_game.answer(choice))
        return;
    showQuestion();
}

void ListenChooseWindow::next()
{
    // next() refuses an unanswered question, so Enter before choosing does nothing.
    if (isFinished() || !m_game.next())
        return;
    if (m_game.isFinished()) {
        sounds().stop();
        const int percent = m_game.percent();
        finishRun(percent, text(Text::PercentScore).arg(percent),
                  text(Text::ListenChooseResult).arg(percent).arg(m_game.rightCount()).arg(m_game.questionCount()),
                  m_game.outcomes());
        return;
    }
    showQuestion();
    replay();
}

void ListenChooseWindow::replay()
{
    if (m_game.currentPhrase() >= 0)
        sounds().play(m_game.currentPhrase());
}

bool ListenChooseWindow::gameKey(QKeyEvent *event)
{
    const int key = event->key();
    // Keys 1 to 4 map to choices 0 to 3; e.g. Key_3 minus Key_1 gives 2.
    if (key >= Qt::Key_1 && key <= Qt::Key_4) {
        choose(key - Qt::Key_1);
        return true;
    }
    switch (key) {
    case Qt::Key_R:
        replay();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        next();
        return true;
    default:
        return false;
    }
}

} // namespace lumi::activity
