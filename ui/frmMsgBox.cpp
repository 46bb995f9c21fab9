#include "frmMsgBox.h"

#include "Accessible.h"
#include "FocusRing.h"
#include "Globals.h"
#include "Tiling.h"
#include "Twips.h"
#include "Widgets.h"
#include "WindowSystem.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace lumi::ui {

frmMsgBox::frmMsgBox(QWidget *owner) : QDialog(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmMsgBox"));
    // Read out as an alert with its text when it shows.
    Set_Accessible_Role(this, QAccessible::AlertMessage);
    setWindowTitle(QString());
    setFixedSize(Twips(5790), Twips(3195));
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    Place(lblMsg, 360, 240, 5055, 2355);
    lblMsg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMsg->setWordWrap(true);
    lblMsg->setFont(Named_Font(QStringLiteral("Arial"), 9.75));
    lblMsg->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The OK of Qt's own boxes in the students' language.
    btnOK = Make_Picture_Button(this, QStringLiteral("btnOK"), Caption(370), 1920, 2640, 1890, 320);
    btnOK->setFont(Named_Font(QStringLiteral("MS Sans Serif"), 8.25, true));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    Show_Focus_Ring(this);
}

void frmMsgBox::Prepare(const Notice &notice)
{
    setWindowTitle(notice.title);
    setAccessibleName(notice.title.isEmpty() ? Default_Title() : QString());
    QFont font = lblMsg->font();
    font.setPointSizeF(notice.fontSize);
    lblMsg->setFont(font);
    Set_Text(notice.text);
    setFixedSize(Twips(5790), Twips(notice.heightTwips));
    // Below a notice's height the button is out of sight: it takes no focus
    // there, and a screen reader does not offer it.
    btnOK->setVisible(btnOK->geometry().bottom() < height());
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.center() - rect().center());
    }
}

void frmMsgBox::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        Keep_Out_Of_Task_Bar(this);
    }
    QDialog::showEvent(event);
}

void frmMsgBox::Set_Text(const QString &text)
{
    lblMsg->setText(text);
    setAccessibleDescription(text);
}

void frmMsgBox::changeEvent(QEvent *event)
{
    // A window without a title is named after the product to a screen reader.
    if (event->type() == QEvent::WindowTitleChange)
        setAccessibleName(windowTitle().isEmpty() ? Default_Title() : QString());
    QDialog::changeEvent(event);
}

void frmMsgBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Bgr(0x00800000));
    TileBackground(painter, size(), QStringLiteral(":/backgrounds/msgbox.svg"));
}

}  // namespace lumi::ui
