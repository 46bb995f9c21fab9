#include "ActivityWindow.h"

#include "Accessible.h"
#include "Platform.h"
#include "Tiles.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>

#include <memory>

namespace lumi::activity
{
namespace
{

// The looks of the labels, by their names: pixel size, bold, colour.
struct TextLook {
    const char *name;
    int pixels;
    bool bold;
    QColor color;
};

const TextLook TextLooks[] = {
    {"lblActivity", 22, true, Qt::white},
    {"lblSubject", 15, true, colors::Gold},
    {"lblHint", 13, false, colors::MidBlue},
    {"lblProgress", 15, true, colors::DeepBlue},
    {"lblWellDone", 34, true, colors::DarkAmber},
    {"lblSentence", 20, false, colors::DeepBlue},
    {"lblResult", 18, true, colors::DeepBlue},
    {"lblSaveStatus", 14, false, QColor()},
    {"lblTypedCaption", 15, false, colors::MidBlue},
    {"lblExpectedCaption", 15, false, colors::MidBlue},
    {"lblLetters", 14, false, colors::MidBlue},
};

// The labels of a page in their looks.
void Set_Text_Looks(QWidget *page)
{
    for (QLabel *label : page->findChildren<QLabel *>()) {
        const QString name = label->objectName();
        for (const TextLook &look : TextLooks) {
            if (name == QLatin1String(look.name)) {
                Set_Text_Look(label, look.pixels, look.bold, look.color);
                break;
            }
        }
    }
}

// The band at the top: deep blue, shading downwards, on an amber line.
class Header : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        constexpr int Line = 3;
        QPainter painter(this);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, colors::HeaderBlue);
        shade.setColorAt(1, colors::DeepBlue);
        painter.fillRect(rect(), shade);
        painter.fillRect(0, height() - Line, width(), Line, colors::Amber);
    }
};

} // namespace

QPushButton *Make_Button(const QString &text, QWidget *parent, bool primary)
{
    return new ActivityButton(text, primary ? ActivityButton::Look::Primary : ActivityButton::Look::Plain, parent);
}

ActivityWindow::ActivityWindow(ActivityId id, const HandOff &handOff, QWidget *parent)
    : QWidget(parent), m_id(id), m_handOff(handOff)
{
    QList<QByteArray> sounds;
    for (const StudyPhrase &phrase : m_handOff.phrases)
        sounds.append(phrase.sound);
    m_sounds = new PhraseSounds(sounds, this);

    setObjectName(QStringLiteral("frmActivity"));
    ui::Set_Accessible_Role(this, QAccessible::Window);
    QPalette background = palette();
    background.setColor(QPalette::Window, colors::Background);
    setPalette(background);
    setAutoFillBackground(true);
    setWindowTitle(displayName());
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(760, 540);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new Header(this);
    header->setObjectName(QStringLiteral("header"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(20, 12, 20, 12);
    auto *title = new QLabel(displayName(), header);
    title->setObjectName(QStringLiteral("lblActivity"));
    auto *subject = new QLabel(text(Text::SubjectLabel).arg(m_handOff.subjectName()), header);
    subject->setObjectName(QStringLiteral("lblSubject"));
    subject->setWordWrap(true);
    subject->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headerLayout->addWidget(title);
    headerLayout->addSpacing(16);
    headerLayout->addWidget(subject, 1);
    layout->addWidget(header);

    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblHint"));
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setContentsMargins(16, 6, 16, 10);
    layout->addWidget(m_hint);
    Set_Text_Looks(this);
}

ActivityWindow::~ActivityWindow()
{
    // A save under way ends before the window goes: its row is never lost.
    if (m_saveThread)
        m_saveThread->wait();
}

QString ActivityWindow::resultText() const
{
    if (!m_finishedPage)
        return QString();
    return m_sentence->text() + QLatin1Char('\n') + m_resultLine->text() + QLatin1Char('\n') + m_saveStatus->text();
}

QString ActivityWindow::finishedTitle() const
{
    return m_finishedPage ? m_finishedTitle->text() : QString();
}

void ActivityWindow::setGamePage(QWidget *page)
{
    Set_Text_Looks(page);
    // Shown into the stack, the page would be laid out now, at a size it
    // never has, and again when the window first shows (each time every
    // text measured): before that, its layout waits for the window's.
    QLayout *pageLayout = isVisible() ? nullptr : page->layout();
    if (pageLayout)
        pageLayout->setEnabled(false);
    m_pages->insertWidget(0, page);
    m_pages->setCurrentWidget(page);
    if (pageLayout)
        pageLayout->setEnabled(true);
}

void ActivityWindow::makeFinishedPage()
{
    m_finishedPage = new QWidget(m_pages);
    auto *finished = new QVBoxLayout(m_finishedPage);
    finished->setContentsMargins(40, 30, 40, 30);
    finished->setSpacing(14);
    m_finishedTitle = new QLabel(m_finishedPage);
    m_finishedTitle->setObjectName(QStringLiteral("lblWellDone"));
    m_sentence = new QLabel(m_finishedPage);
    m_sentence->setObjectName(QStringLiteral("lblSentence"));
    m_resultLine = new QLabel(m_finishedPage);
    m_resultLine->setObjectName(QStringLiteral("lblResult"));
    m_saveStatus = new QLabel(m_finishedPage);
    m_saveStatus->setObjectName(QStringLiteral("lblSaveStatus"));
    for (QLabel *label : {m_finishedTitle, m_sentence, m_resultLine, m_saveStatus}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    // What a screen reader reads out when the run ends.
    ui::Set_Accessible_Role(m_resultLine, QAccessible::StaticText);
    m_close = Make_Button(text(Text::CloseButton), m_finishedPage, true);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setMinimumWidth(160);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    finished->addStretch(1);
    finished->addWidget(m_finishedTitle);
    finished->addWidget(m_sentence);
    finished->addWidget(m_resultLine);
    finished->addWidget(m_saveStatus);
    finished->addSpacing(10);
    finished->addWidget(m_close, 0, Qt::AlignHCenter);
    finished->addStretch(1);
    Set_Text_Looks(m_finishedPage);
    m_pages->addWidget(m_finishedPage);
}

void ActivityWindow::setKeysHint(const QString &hint)
{
    m_hint->setText(hint);
}

void ActivityWindow::finishRun(int numberScore, const QString &textScore, const QString &sentence,
                               const QList<PhraseOutcome> &outcomes)
{
    if (m_finished)
        return;
    m_finished = true;
    m_finishedAt = platform().clock->Now();
    m_row = Score_Row(m_handOff.userName, displayName(), m_handOff.subject, numberScore, textScore, m_finishedAt);
    m_row.phrases = Phrase_Result_Rows(outcomes, m_handOff.sources, m_handOff.userName, displayName(), m_finishedAt);
    makeFinishedPage();
    // Praise that fits the score: no "well done" for a run that went badly.
    m_finishedTitle->setText(text(Finished_Title_For(m_row.numberScore)));
    m_sentence->setText(sentence);
    m_resultLine->setText(text(Text::ResultLine).arg(textScore));
    m_hint->setText(text(Text::CloseHint));
    m_pages->setCurrentWidget(m_finishedPage);
    m_resultLine->setAccessibleDescription(m_finishedTitle->text() + QLatin1Char('\n') + sentence);
    setAccessibleFocus(m_resultLine);
    save();
}

void ActivityWindow::setAccessibleFocus(QWidget *control)
{
    ui::Set_Accessible_Focus(this, control);
}

void ActivityWindow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Back in the window: the control the keys work on is said again.
    ui::Announce_Accessible_Focus(this);
}

void ActivityWindow::save()
{
    m_saving = true;
    m_saveStatus->setText(text(Text::SavingResult));
    Set_Text_Color(m_saveStatus, colors::MidBlue);
    auto outcome = std::make_shared<SaveOutcome>();
    const QString path = m_handOff.userStorePath;
    const ScoreRow row = m_row;
    // One try: the store's own busy wait is the short wait the student sees
    // as "saving"; the question comes after it.
    m_saveThread = QThread::create([outcome, path, row] { *outcome = Save_Score(path, row, 1); });
    connect(m_saveThread, &QThread::finished, this, [this, outcome] {
        m_saveThread->deleteLater();
        m_saveThread = nullptr;
        saved(*outcome);
    });
    m_saveThread->start();
}

void ActivityWindow::saved(const SaveOutcome &outcome)
{
    if (outcome.saved) {
        m_saving = false;
        m_saved = true;
        m_saveStatus->setText(text(Text::ResultSaved));
        Set_Text_Color(m_saveStatus, colors::Green);
        m_resultLine->setAccessibleDescription(m_finishedTitle->text() + QLatin1Char('\n') + m_sentence->text()
                                               + QLatin1Char('\n') + m_saveStatus->text());
    } else {
        const QString store = QDir::toNativeSeparators(m_handOff.userStorePath);
        const QString question =
            outcome.busy ? text(Text::StoreBusy).arg(store) : text(Text::SaveFailed).arg(store, outcome.error);
        if (Message_Box(question, displayName(), Buttons::YesNo, Icon::Exclamation) == Answer::Yes) {
            save();
            return;
        }
        m_saving = false;
        m_saveStatus->setText(text(Text::ResultNotSaved));
        Set_Text_Color(m_saveStatus, colors::Red);
    }
    if (m_closeWhenSaved)
        close();
}

void ActivityWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_finished) {
        // The key that finished the run may still be held down or pressed a
        // second time: the result stays on screen for a held key's repeats
        // and for the first half second.
        const qint64 shown = m_finishedAt.msecsTo(platform().clock->Now());
        if (event->isAutoRepeat() || (shown >= 0 && shown < ResultGuardMilliseconds)) {
            event->accept();
            return;
        }
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Escape:
            close();
            return;
        default:
            break;
        }
    } else if (event->key() == Qt::Key_Escape) {
        close();
        return;
    } else if (gameKey(event)) {
        return;
    }
    QWidget::keyPressEvent(event);
}

void ActivityWindow::showEvent(QShowEvent *event)
{
    if (!m_begun)
        centreOnScreen();
    QWidget::showEvent(event);
    if (!m_begun) {
        m_begun = true;
        // The sound module (Qt Multimedia and the sound server's libraries)
        // and the audio output come after the window is on the screen: when
        // it is first exposed, or a second later whatever happens.
        if (QWindow *window = windowHandle())
            window->installEventFilter(this);
        QTimer::singleShot(1000, m_sounds, &PhraseSounds::open);
        begin();
    }
}

bool ActivityWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        // Queued: the window paints this exposure first.
        QTimer::singleShot(0, m_sounds, &PhraseSounds::open);
        QTimer::singleShot(0, this, &ActivityWindow::onScreen);
    }
    return QWidget::eventFilter(watched, event);
}

void ActivityWindow::centreOnScreen()
{
    // Whole and in the middle of the screen, wherever the window system
    // would have put it.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = frameGeometry().size().boundedTo(area.size());
    if (size != frameGeometry().size())
        resize(size - (frameGeometry().size() - this->size()));
    move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void ActivityWindow::closeEvent(QCloseEvent *event)
{
    if (m_saving) {
        // The window goes once the result is saved (or the student gave up).
        m_closeWhenSaved = true;
        event->ignore();
        return;
    }
    if (!m_finished && !m_stopConfirmed) {
        // No is the default: Esc followed by Enter must not throw the run away.
        if (Message_Box(text(Text::StopQuestion), displayName(), Buttons::YesNoDefaultNo, Icon::Question)
            != Answer::Yes) {
            event->ignore();
            return;
        }
        m_stopConfirmed = true;
    }
    m_sounds->stop();
    event->accept();
}

} // namespace lumi::activity
