#include "frmSplash.h"

#include "Accessible.h"
#include "Captions.h"
#include "Globals.h"
#include "Platform.h"
#include "Startup.h"
#include "Tiling.h"
#include "Twips.h"
#include "WindowSystem.h"
#include "Widgets.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace lumi::ui {

QPixmap Logo_Pixmap(int logoNumber, const QSize &size, qreal ratio)
{
    return Svg_Pixmap(QStringLiteral(":/logos/logo%1.svg").arg(logoNumber), size, ratio);
}

namespace {
QLabel *Make_Label(QWidget *parent, const QString &name, int l, int t, int w, int h, const QColor &colour,
                   const QFont &font, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    Place(label, l, t, w, h);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(colour.name()));
    return label;
}
}  // namespace

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    Set_Accessible_Role(this, QAccessible::Window);
    setFixedSize(Twips(4725), Twips(4050));
    setAttribute(Qt::WA_DeleteOnClose, false);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    Place(imgLogo, 480, 360, 3750, 1200);
    lblVersion = Make_Label(this, QStringLiteral("lblVersion"), 2160, 1350, 1845, 450, Bgr(0x00E0E0E0),
                            Named_Font(QStringLiteral("Arial"), 8.25), Qt::AlignRight | Qt::AlignBottom);
    // The shadow lies under the slogan, 15 twips lower and to the right. Its
    // label is 120 twips taller; that much is kept free below its text, so
    // both texts sit at the same height within their labels.
    lblCatchyWord[0] = Make_Label(this, QStringLiteral("lblCatchyWord0"), 375, 1650, 3885, 1200, Bgr(0x00404040),
                                  Named_Font(QStringLiteral("Arial"), 15.75, true), Qt::AlignRight | Qt::AlignVCenter);
    lblCatchyWord[0]->setContentsMargins(0, 0, 0, Twips(1200) - Twips(1080));
    Hide_From_Screen_Readers(lblCatchyWord[0]);  // read once, not with its shadow
    lblCatchyWord[1] = Make_Label(this, QStringLiteral("lblCatchyWord1"), 360, 1635, 3885, 1080, Qt::white,
                                  Named_Font(QStringLiteral("Arial"), 15.75, true), Qt::AlignRight | Qt::AlignVCenter);
    lblLoading = Make_Label(this, QStringLiteral("lblLoading"), 480, 2520, 3765, 225, Qt::white,
                            Named_Font(QStringLiteral("Arial"), 8.25, true), Qt::AlignLeft | Qt::AlignVCenter);
    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    Place(txtStatus, 420, 2760, 3840, 870);
    txtStatus->setReadOnly(true);
    txtStatus->setFocusPolicy(Qt::NoFocus);
    txtStatus->setTextInteractionFlags(Qt::NoTextInteraction);
    txtStatus->setFont(Named_Font(QStringLiteral("Arial"), 9, true));
    txtStatus->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; border: 1px solid #404040; }"));
    txtStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lblCopyRight = Make_Label(this, QStringLiteral("lblCopyRight"), 0, 3720, 4695, 210, Qt::white,
                              Named_Font(QStringLiteral("Arial"), 9), Qt::AlignHCenter | Qt::AlignVCenter);
    setFocusPolicy(Qt::StrongFocus);
    m_logFrame.setSingleShot(true);
    m_logFrame.setInterval(LogFrameMs);
    connect(&m_logFrame, &QTimer::timeout, this, [this] { txtStatus->setUpdatesEnabled(true); });
}

void frmSplash::Load()
{
    // The window has no title; a screen reader names it after the product.
    setAccessibleName(G().ProductTitle);
    imgLogo->setAccessibleName(G().ProductTitle);
    txtStatus->setAccessibleName(Caption(610));
    lblVersion->setText(Version_Text());
    lblCopyRight->setText(Legal_Notice());
    const int logo = G().LogoPicture;
    Picture_On_First_Show(imgLogo, [logo](const QLabel &label) {
        return Logo_Pixmap(logo, label.size(), label.devicePixelRatioF());
    });
    const QString slogan = Splash_Slogan();
    lblCatchyWord[0]->setText(slogan);
    lblCatchyWord[1]->setText(slogan);
    lblLoading->setText(Caption(53));
}

void frmSplash::Show_Without_Waiting()
{
    m_showPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_showPending)
                return;
            m_showPending = false;
            show();
            raise();
        },
        Qt::QueuedConnection);
}

bool frmSplash::Showing() const
{
    return m_showPending || isVisible();
}

void frmSplash::closeEvent(QCloseEvent *event)
{
    m_showPending = false;
    QWidget::closeEvent(event);
}

void frmSplash::Set_Status_Text(const QString &text)
{
    txtStatus->setPlainText(text);
}

void frmSplash::Add_Status_Line(const QString &line)
{
    // The newest line on top; put in front of the others rather than the
    // whole log set again, which lays out every line anew each time.
    QTextCursor top(txtStatus->document());
    top.movePosition(QTextCursor::Start);
    top.insertText(txtStatus->document()->isEmpty() ? line : line + QLatin1Char('\n'));
    // Painting the log for every line cost more than all the steps that
    // write the lines: after a paint the log waits for the frame to end.
    QCoreApplication::processEvents();
    Hold_Log_For_A_Frame();
}

void frmSplash::Hold_Log_For_A_Frame()
{
    if (!m_logFrame.isActive()) {
        txtStatus->setUpdatesEnabled(false);
        m_logFrame.start();
    }
}

QString frmSplash::Status_Text() const
{
    return txtStatus->toPlainText();
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Bgr(0x00C00000));
    QString error;
    if (!TileBackground(painter, size(), QStringLiteral(":/backgrounds/splash.svg"), &error) && !m_tilingReported) {
        m_tilingReported = true;
        emit tilingFailed(error);
    }
}

void frmSplash::showEvent(QShowEvent *event)
{
    // Centred on the screen and kept out of the task bar, both settled
    // before the window system first maps it.
    if (!m_placed) {
        m_placed = true;
        Keep_Out_Of_Task_Bar(this);
        Centre_On_Screen(this);
    }
    QWidget::showEvent(event);
}

void frmSplash::keyPressEvent(QKeyEvent *)
{
    // Any key closes the splash at once; the start-up goes on.
    close();
}

}  // namespace lumi::ui
