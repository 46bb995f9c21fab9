/*
 * Shows a `PairsGame` as a grid of `TextTile`s. Mouse clicks and keys both end in `flip`, which
 * hands the turn to the game, starts the hide timer on a mismatch and then calls `refresh`.
 * `refresh` rebuilds every tile's look, text and accessible texts from the game state. `m_cursor`
 * is shared by mouse and keyboard, so a click moves the keyboard cursor too. A single-shot timer
 * turns a mismatch back after `MismatchShowMs` unless another flip comes first.
 */
#include "PairsWindow.h"

#include "Accessible.h"
#include "Tiles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace lumi::activity
{
namespace
{
// Long enough to read both cards of a move that did not match.
constexpr int MismatchShowMs = 1400;
} // namespace

// Only the phrase and its translation of each study phrase go into the game.
QList<PairsGame::Phrase> PairsWindow::Phrases(const HandOff &handOff)
{
    QList<PairsGame::Phrase> phrases;
    for (const StudyPhrase &phrase : handOff.phrases)
        phrases.append({phrase.phrase, phrase.translation});
    return phrases;
}

// `m_columns` is computed from `m_game`, so `m_game` must stay declared before it in the class.
PairsWindow::PairsWindow(const HandOff &handOff, quint32 seed, QWidget *parent)
    : ActivityWindow(ActivityId::Pairs, handOff, parent), m_game(Phrases(handOff), seed),
      m_columns(Pairs_Columns(m_game.cardCount()))
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 14, 24, 10);
    layout->setSpacing(10);

    auto *top = new QHBoxLayout;
    m_moves = new QLabel(page);
    m_moves->setObjectName(QStringLiteral("lblProgress"));
    m_found = new QLabel(page);
    m_found->setObjectName(QStringLiteral("lblProgress"));
    top->addWidget(m_moves);
    top->addStretch(1);
    top->addWidget(m_found);
    layout->addLayout(top);

    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    for (int i = 0; i < m_game.cardCount(); ++i) {
        auto *tile = new TextTile(page);
        // Tile object names count from 1.
        tile->setObjectName(QStringLiteral("btnCard%1").arg(i + 1));
        // A click also moves the cursor, so keyboard play continues from the clicked card.
        connect(tile, &TextTile::clicked, this, [this, i] {
            m_cursor = i;
            flip(i);
        });
        // Tiles are placed row-major, matching the index arithmetic of `Pairs_Step`.
        grid->addWidget(tile, i / m_columns, i % m_columns);
        m_tiles.append(tile);
    }
    layout->addLayout(grid, 1);

    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(MismatchShowMs);
    // On timeout the mismatch turns back without any new flip.
    connect(m_hideTimer, &QTimer::timeout, this, [this] {
        m_game.hideMismatch();
        refresh();
    });

    setGamePage(page);
    setKeysHint(text(Text::PairsKeys));
    refresh();
}

void PairsWindow::refresh()
{
    const QList<int> mismatch = m_game.mismatch();
    for (int i = 0; i < m_tiles.size(); ++i) {
        const PairsGame::Card &card = m_game.card(i);
        TextTile *tile = m_tiles[i];
        TextTile::Look look = TextTile::Look::FaceDown;
        // Mismatched cards are also face up, so the Wrong look must be tested before the face-up
        // looks.
        if (card.matched)
            look = TextTile::Look::Matched;
        else if (mismatch.contains(i))
            look = TextTile::Look::Wrong;
        else if (card.faceUp)
            look = card.side == PairsGame::Side::Phrase ? TextTile::Look::Phrase : TextTile::Look::Translation;
        tile->setLook(look);
        // A face-down tile shows no text, so nothing of the card is revealed before it is turned.
        tile->setText(look == TextTile::Look::FaceDown ? QString() : card.text);
        ui::Set_Accessible_Texts(tile,
                                 look == TextTile::Look::FaceDown ? text(Text::CardFaceDown).arg(i + 1)
                                                                  : text(Text::CardFaceUp).arg(i + 1).arg(card.text),
                                 card.matched ? text(Text::PairFound) : QString());
        tile->setCurrent(i == m_cursor);
    }
    m_moves->setText(text(Text::Moves).arg(m_game.moves()));
    m_found->setText(text(Text::PairsFound).arg(m_game.pairsFound()).arg(m_game.pairCount()));
    // Accessible focus follows the cursor only while the run is still going.
    if (!isFinished())
        setAccessibleFocus(m_tiles.value(m_cursor));
}

void PairsWindow::flip(int index)
{
    // Once the run is finished, every flip is ignored.
    if (isFinished())
        return;
    // Any pending timeout is dropped. The game turns an old mismatch back itself, and a new
    // mismatch restarts the full delay below.
    m_hideTimer->stop();
    const PairsGame::Flip result = m_game.flip(index);
    if (result == PairsGame::Flip::Match)
        sounds().play(m_game.lastMatchedPhrase());
    else if (result == PairsGame::Flip::Mismatch)
        m_hideTimer->start();
    refresh();
    if (m_game.isFinished()) {
        // Every pair in as many moves as there are pairs scores 100; each
        // extra move lowers it.
        const int moves = m_game.moves();
        finishRun(Percent_Score(m_game.pairCount(), moves),
                  moves == 1 ? text(Text::OneMoveScore) : text(Text::MovesScore).arg(moves),
                  text(Text::PairsResult).arg(moves), m_game.outcomes());
    }
}

void PairsWindow::moveCursor(int dx, int dy)
{
    // Steps beyond an edge stop at it, and a step into the short last row lands on the last card.
    m_cursor = Pairs_Step(m_cursor, dx, dy, m_game.cardCount(), m_columns);
    refresh();
}

bool PairsWindow::gameKey(QKeyEvent *event)
{
    // Arrow keys move the cursor and Space, Return or Enter turn the card under it. Any other key
    // returns false and is left unhandled here.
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
        flip(m_cursor);
        return true;
    default:
        return false;
    }
}

} // namespace lumi::activity
