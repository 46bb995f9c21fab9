/*
 * Shows a Word Order game and turns mouse, keyboard and button input into calls on the
 * WordOrderGame it owns. Each input that may change the game notes whether the phrase was already
 * solved, acts on the game and goes through changed(). changed() moves the keyboard cursor to a
 * tile still to place, redraws through refresh() and plays the phrase when it has just come right.
 * refresh() rebuilds the board, the feedback and the accessible focus from the game's state alone,
 * so it can run after any call.
 */
#include "WordOrderWindow.h"

#include "Accessible.h"
#include "Platform.h"
#include "WordBoard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumi::activity
{
namespace
{
// A phrase of more tiles than this gets a larger window to lay them out in.
constexpr int RoomyTiles = 12;
} // namespace

QStringList WordOrderWindow::Phrases(const HandOff &handOff)
{
    QStringList phrases;
    for (const StudyPhrase &phrase : handOff.phrases)
        phrases.append(phrase.phrase);
    return phrases;
}

WordOrderWindow::WordOrderWindow(const HandOff &handOff, quint32 seed, QWidget *parent)
    : ActivityWindow(ActivityId::WordOrder, handOff, parent), m_game(Phrases(handOff), seed)
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 14, 24, 10);
    layout->setSpacing(8);

    auto *top = new QHBoxLayout;
    m_progress = new QLabel(page);
    m_progress->setObjectName(QStringLiteral("lblProgress"));
    m_instruction = new QLabel(text(Text::WordOrderInstruction), page);
    m_instruction->setObjectName(QStringLiteral("lblSentence"));
    m_listen = Make_Button(text(Text::Listen), page);
    m_listen->setObjectName(QStringLiteral("btnListen"));
    connect(m_listen, &QPushButton::clicked, this, &WordOrderWindow::replay);
    // The page keeps its shape when these come and go.
    QSizePolicy keepPlace = m_listen->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_listen->setSizePolicy(keepPlace);
    top->addWidget(m_progress);
    top->addSpacing(16);
    top->addWidget(m_instruction, 1);
    top->addWidget(m_listen);
    layout->addLayout(top);

    m_translation = new FittedLabel(26, true, colors::DarkAmber, page);
    m_translation->setMinimumHeight(44);
    layout->addWidget(m_translation);

    m_board = new WordBoard(page);
    m_board->setObjectName(QStringLiteral("picBoard"));
    // A click on a placed tile takes it back, and a click on any other tile places it; a call the
    // game refuses still redraws, which leaves the board as it was.
    connect(m_board, &WordBoard::tileClicked, this, [this](int id) {
        const bool wasSolved = m_game.isSolved();
        if (m_game.placed().contains(id))
            m_game.takeBack(id);
        else
            m_game.place(id);
        changed(wasSolved);
    });
    // A drop in the strip moves the tile to index, whether it came from the pool or the strip; a
    // drop below takes it back, which does nothing for a pool tile.
    connect(m_board, &WordBoard::tileDropped, this, [this](int id, bool inStrip, int index) {
        const bool wasSolved = m_game.isSolved();
        if (inStrip)
            m_game.move(id, index);
        else
            m_game.takeBack(id);
        changed(wasSolved);
    });
    layout->addWidget(m_board, 1);

    auto *bottom = new QHBoxLayout;
    m_feedback = new FittedLabel(20, true, colors::Green, page);
    m_feedback->setMinimumHeight(40);
    m_next = Make_Button(text(Text::NextButton), page, true);
    m_next->setObjectName(QStringLiteral("btnNext"));
    connect(m_next, &QPushButton::clicked, this, &WordOrderWindow::next);
    m_next->setSizePolicy(keepPlace);
    bottom->addWidget(m_feedback, 1);
    bottom->addWidget(m_next);
    layout->addLayout(bottom);

    setGamePage(page);
    setKeysHint(text(Text::WordOrderKeys));

    // One phrase of more than RoomyTiles tiles is enough to make the window at least 980 by 720.
    for (const StudyPhrase &phrase : handOff.phrases) {
        if (Word_Tiles(phrase.phrase).size() > RoomyTiles) {
            resize(sizeHint().expandedTo(QSize(980, 720)));
            break;
        }
    }
    showPhrase();
}

void WordOrderWindow::begin()
{
    if (!m_game.leftOut().isEmpty()) {
        Message_Box(Left_Out_Notice(m_game.leftOut(), WordOrderGame::MaxWords, language()), displayName(), Buttons::Ok,
                    Icon::Information);
    }
}

void WordOrderWindow::showPhrase()
{
    if (m_game.isFinished())
        return;
    const StudyPhrase &phrase = handOff().phrases[m_game.currentPhrase()];
    m_progress->setText(text(Text::PhraseOf).arg(m_game.position() + 1).arg(m_game.questionCount()));
    m_translation->setText(phrase.translation);
    m_board->setWords(m_game.tiles());
    // At the start the pool is the whole deal, so the cursor is on the first tile dealt; it is -1
    // only for an empty pool.
    m_cursor = m_game.pool().value(0, -1);
    refresh();
}

void WordOrderWindow::refresh()
{
    const QList<int> pool = m_game.pool();
    m_board->arrange(m_game.placed(), pool);
    const bool solved = m_game.isSolved();
    // A solved phrase shows every tile as right; otherwise pool tiles are plain and placed ones
    // show as the phrase.
    for (int id = 0; id < m_game.tiles().size(); ++id)
        m_board->setLook(id, solved              ? TextTile::Look::Right
                             : pool.contains(id) ? TextTile::Look::Plain
                                                 : TextTile::Look::Phrase);
    // The first tile out of place is then marked wrong over its placed look.
    if (m_game.firstWrong() >= 0)
        m_board->setLook(m_game.placed()[m_game.firstWrong()], TextTile::Look::Wrong);
    m_board->setCursorTile(solved ? -1 : m_cursor);
    m_board->setLocked(solved);

    if (solved) {
        m_feedback->setColor(colors::Green);
        m_feedback->setText(text(Text::Right));
    } else if (m_game.firstWrong() >= 0) {
        m_feedback->setColor(colors::Red);
        m_feedback->setText(text(Text::WrongOrder));
    } else {
        m_feedback->setText(QString());
    }
    m_listen->setVisible(solved);
    m_next->setVisible(solved);

    // A screen reader hears the tile the keys are on with the words placed
    // so far, or the verdict once every word is placed.
    QStringList placed;
    for (const int id : m_game.placed())
        placed << m_game.tiles().value(id);
    const QString sentence = text(Text::PlacedWords).arg(placed.join(QLatin1Char(' ')));
    // With no cursor tile (the phrase is solved, or every tile is placed), the description and the
    // focus go to the feedback label, which carries the translation once the phrase is solved.
    TextTile *current = solved ? nullptr : m_board->tile(m_cursor);
    if (current) {
        current->setAccessibleDescription(sentence);
        setAccessibleFocus(current);
    } else {
        m_feedback->setAccessibleDescription(solved ? m_translation->text() : sentence);
        setAccessibleFocus(m_feedback);
    }
}

void WordOrderWindow::changed(bool wasSolved)
{
    // The cursor stays on a tile still to place: the one that took the
    // place of the tile just placed, or the next to the end.
    const QList<int> pool = m_game.pool();
    // Example: dealt [2,0,1,3], the cursor on 0 that was just placed, and pool [2,1,3]: the search
    // after 0 finds 1. With the cursor on 3 nothing follows it, so the last pool tile, 3's
    // neighbour 1, is taken; an empty pool gives -1.
    if (!pool.contains(m_cursor)) {
        const QList<int> dealt = m_game.dealt();
        const qsizetype from = dealt.indexOf(m_cursor);
        int next = -1;
        for (qsizetype k = from + 1; k < dealt.size() && next < 0; ++k) {
            if (pool.contains(dealt[k]))
                next = dealt[k];
        }
        m_cursor = next >= 0 ? next : pool.value(pool.size() - 1, -1);
    }
    refresh();
    // The phrase is played only on the change into solved, not on every redraw.
    if (m_game.isSolved() && !wasSolved)
        replay();
}

void WordOrderWindow::place(int id)
{
    if (isFinished())
        return;
    const bool wasSolved = m_game.isSolved();
    if (m_game.place(id))
        changed(wasSolved);
}

void WordOrderWindow::takeBackLast()
{
    if (isFinished() || m_game.placed().isEmpty())
        return;
    // The id is read before the game drops it from placed().
    const int last = m_game.placed().last();
    if (!m_game.takeBackLast())
        return;
    // The tile taken back is the one the keyboard holds next.
    m_cursor = last;
    // A solved game refuses the take-back above, so wasSolved is false here and the phrase is not
    // solved afterwards.
    changed(false);
}

void WordOrderWindow::next()
{
    // The game refuses next() until the phrase is solved; once it has moved past the last
    // question, the sound stops and the run ends with the first-try count and the score.
    if (isFinished() || !m_game.next())
        return;
    if (m_game.isFinished()) {
        sounds().stop();
        const int right = m_game.rightFirstTry(), count = m_game.questionCount();
        finishRun(m_game.percent(), text(Text::FirstTryScore).arg(right).arg(count),
                  text(Text::WordOrderResult).arg(right).arg(count), m_game.outcomes());
        return;
    }
    showPhrase();
}

void WordOrderWindow::replay()
{
    if (m_game.isSolved())
        sounds().play(m_game.currentPhrase());
}

void WordOrderWindow::moveCursor(int dx, int dy)
{
    // The cursor does not move on a solved phrase, and poolStep leaves it where it is when no tile
    // lies that way.
    if (m_game.isSolved())
        return;
    m_cursor = m_board->poolStep(m_cursor, dx, dy);
    refresh();
}

bool WordOrderWindow::gameKey(QKeyEvent *event)
{
    // The arrow keys move the cursor, Space or Enter places its tile or goes on from a solved
    // phrase, Backspace takes back the last tile and R replays; any other key gives false.
    switch (event->key()) {
    case Qt::Key_Left:
        moveCursor(-1, 0);
        return true;
    case Qt::Key_Right:
        moveCursor(1, 0);
        return true;
    case Qt::Key_Up:
        moveCursor(0, -1);
        return true;
    case Qt::Key_Down:
        moveCursor(0, 1);
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key places one tile: its repeats must not go on to the
        // next phrase before the right one was seen and heard.
        if (event->isAutoRepeat())
            return true;
        if (m_game.isSolved())
            next();
        else
            place(m_cursor);
        return true;
    case Qt::Key_Backspace:
        takeBackLast();
        return true;
    case Qt::Key_R:
        replay();
        return true;
    default:
        return false;
    }
}

} // namespace lumi::activity
