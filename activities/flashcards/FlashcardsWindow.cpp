/*
 * Builds the Flashcards screen and keeps it in step with FlashcardsGame: clicks, buttons and keys
 * call turnCard() or markCard(), which change the game first and then redraw through showCard().
 * showCard() shows the front, or front and translations once turned, and swaps the turn button for
 * the known and not-yet buttons. After the last mark the run goes to finishRun() with the percent
 * score, the known/cards result and each card's outcome; otherwise the next card's sound plays.
 */
#include "FlashcardsWindow.h"

#include "Accessible.h"
#include "Tiles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumi::activity
{

FlashcardsWindow::FlashcardsWindow(const HandOff &handOff, quint32 seed, QWidget *parent)
    : ActivityWindow(ActivityId::Flashcards, handOff, parent), m_game(int(handOff.phrases.size()), seed)
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(30, 16, 30, 12);
    layout->setSpacing(12);

    m_progress = new QLabel(page);
    m_progress->setObjectName(QStringLiteral("lblProgress"));
    layout->addWidget(m_progress);

    m_card = new ClickFrame(page);
    m_card->setObjectName(QStringLiteral("picCard"));
    auto *card = new QVBoxLayout(m_card);
    card->setContentsMargins(28, 20, 28, 20);
    card->setSpacing(6);
    m_phrase = new FittedLabel(40, true, colors::DeepBlue, m_card);
    m_translation = new FittedLabel(30, true, colors::DarkAmber, m_card);
    m_translation2 = new FittedLabel(22, false, colors::MidBlue, m_card);
    m_turnHint = new FittedLabel(16, false, colors::MidBlue, m_card);
    m_turnHint->setText(text(Text::TapToTurn));
    // Stretch factors 5:4:3:2 share the card's height, the phrase taking the largest part.
    card->addWidget(m_phrase, 5);
    card->addWidget(m_translation, 4);
    card->addWidget(m_translation2, 3);
    card->addWidget(m_turnHint, 2);
    // A click anywhere on the card turns it, just as the turn button does.
    connect(m_card, &ClickFrame::clicked, this, &FlashcardsWindow::turnCard);
    layout->addWidget(m_card, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_listen = Make_Button(text(Text::Listen), page);
    m_turn = Make_Button(text(Text::ShowAnswer), page, true);
    m_notYet = Make_Button(text(Text::NotYet), page);
    m_known = Make_Button(text(Text::Known), page, true);
    m_listen->setObjectName(QStringLiteral("btnListen"));
    m_turn->setObjectName(QStringLiteral("btnTurn"));
    m_notYet->setObjectName(QStringLiteral("btnNotYet"));
    m_known->setObjectName(QStringLiteral("btnKnown"));
    buttons->addWidget(m_listen);
    buttons->addStretch(1);
    buttons->addWidget(m_turn);
    buttons->addWidget(m_notYet);
    buttons->addWidget(m_known);
    layout->addLayout(buttons);
    connect(m_listen, &QPushButton::clicked, this, &FlashcardsWindow::replay);
    connect(m_turn, &QPushButton::clicked, this, &FlashcardsWindow::turnCard);
    connect(m_known, &QPushButton::clicked, this, [this] { markCard(true); });
    connect(m_notYet, &QPushButton::clicked, this, [this] { markCard(false); });

    setGamePage(page);
    setKeysHint(text(Text::FlashcardsKeys));
    showCard();
}

void FlashcardsWindow::showCard()
{
    const int index = m_game.currentPhrase();
    // currentPhrase() is -1 once every card is marked, so nothing is redrawn after the run ends.
    if (index < 0)
        return;
    const StudyPhrase &phrase = handOff().phrases[index];
    // position() is 0-based, so the first card reads as 1 of cardCount, e.g. 1 of 10.
    m_progress->setText(text(Text::CardOf).arg(m_game.position() + 1).arg(m_game.cardCount()));
    m_phrase->setText(phrase.phrase);
    const bool revealed = m_game.isRevealed();
    m_translation->setText(revealed ? phrase.translation : QString());
    m_translation2->setText(revealed ? phrase.translation2 : QString());
    // Before turning only the hint and turn button show; after turning the known and not-yet
    // buttons replace them, so the screen offers no way to mark an unturned card.
    m_turnHint->setVisible(!revealed);
    m_turn->setVisible(!revealed);
    m_known->setVisible(revealed);
    m_notYet->setVisible(revealed);
    // The card as a screen reader hears it: which card, its phrase, and once
    // turned what is on its back.
    QStringList card{text(Text::Labelled).arg(m_progress->text(), phrase.phrase)};
    if (revealed) {
        // Empty translations are left out so the reader speaks no blank lines.
        for (const QString &back : {phrase.translation, phrase.translation2})
            if (!back.isEmpty())
                card << back;
    }
    ui::Set_Accessible_Texts(m_card, card.join(QLatin1Char('\n')), revealed ? QString() : text(Text::TapToTurn));
    setAccessibleFocus(m_card);
}

void FlashcardsWindow::turnCard()
{
    // isRevealed() is checked first so a second Space or click on a turned card neither redraws
    // nor moves focus.
    if (isFinished() || m_game.isRevealed() || !m_game.reveal())
        return;
    showCard();
}

void FlashcardsWindow::markCard(bool known)
{
    // mark() refuses an unturned card, so an early Right or Known key does nothing.
    if (isFinished() || !m_game.mark(known))
        return;
    if (m_game.isFinished()) {
        sounds().stop();
        finishRun(Percent_Score(m_game.knownCount(), m_game.cardCount()), m_game.result(),
                  text(Text::FlashcardsResult).arg(m_game.knownCount()).arg(m_game.cardCount()), m_game.outcomes());
        return;
    }
    showCard();
    replay();
}

void FlashcardsWindow::replay()
{
    if (m_game.currentPhrase() >= 0)
        sounds().play(m_game.currentPhrase());
}

bool FlashcardsWindow::gameKey(QKeyEvent *event)
{
    // The language's known key is tested before the switch, so it takes precedence over Space, R
    // or N should it equal one of them.
    if (event->key() == Known_Key(language())) {
        markCard(true);
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        turnCard();
        return true;
    case Qt::Key_Right:
        markCard(true);
        return true;
    case Qt::Key_N:
    case Qt::Key_Left:
        markCard(false);
        return true;
    case Qt::Key_R:
        replay();
        return true;
    default:
        return false;
    }
}

} // namespace lumi::activity
