/*
 * Builds the profile dialog the login window opens to create a profile or change one: name boxes,
 * a face picker, and an optional password typed twice. The constructor sets up create mode;
 * Prepare_Change, called before the dialog runs, switches to change mode and fills the fields from
 * the chosen entry. Confirm collects the fields with Form, checks them against the login list with
 * Check_Profile, saves through Save_Profile, then updates or adds the entry in the login window
 * and accepts. Two local widget classes draw the check box with wrapped text and the face picker
 * without its item texts.
 */
#include "frmNewUser.h"

#include "Artwork.h"
#include "FocusRing.h"
#include "Captions.h"
#include "Globals.h"
#include "Platform.h"
#include "Tiling.h"
#include "Twips.h"
#include "Widgets.h"
#include "frmLogin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace lumi::users {

// Twips and fonts as every window of the centre measures them.
using ui::Named_Font;
using ui::Twips;
using ui::Twips_Rect;

namespace {

// Vertical centring is added to the given horizontal alignment; the text is white for the dark
// background.
QLabel *Make_Label(QWidget *parent, const QString &name, const QRect &place, Qt::Alignment alignment,
                   const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// Password boxes start hidden; chkPassword_Click shows them when the check box is ticked.
QLineEdit *Make_Box(QWidget *parent, const QString &name, const QRect &place, int maxLength, bool password)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(place);
    box->setMaxLength(maxLength);
    box->setFont(Named_Font(QStringLiteral("Arial"), 12));
    if (password) {
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        box->hide();
    }
    return box;
}

// A check box whose text wraps inside its own height, as the tall box of this
// window expects.
class WrappingCheckBox final : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Draws the parts itself instead of the style's check box: the indicator is centred in the
    // full height, so a 13-pixel indicator in a 49-pixel box gets top (49-13)/2 = 18, and the text
    // wraps in the remaining width, 5 pixels right of the indicator.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        indicator.moveTop((height() - indicator.height()) / 2);
        QStyleOptionButton box = option;
        box.rect = indicator;
        painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
        const QRect textArea = rect().adjusted(indicator.right() + 5, 0, 0, 0);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The focus frame fits the drawn text rather than the whole widget.
            focus.rect = painter.boundingRect(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
    // Any point in the widget toggles it, including the wrapped text and the space around it.
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }
};

// The faces show without their names ("Picture 12"), which only a screen
// reader says: the chosen one is the box's value, each one an entry of its
// list.
class FaceCombo final : public QComboBox {
public:
    // The delegate is parented to the combo, which deletes it with itself.
    explicit FaceCombo(QWidget *parent) : QComboBox(parent) { setItemDelegate(new FacesOnly(this)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Only the current text is cleared, so the icon still draws and the item texts stay in the
        // model.
        option.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

private:
    class FacesOnly final : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;

    protected:
        void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
        {
            QStyledItemDelegate::initStyleOption(option, index);
            // The popup list likewise draws icons only; the texts stay in the model.
            option->text.clear();
        }
    };
};

}  // namespace

// The parent must be the login window, since Confirm reads and updates its list.
frmNewUser::frmNewUser(frmLogin *login) : QDialog(login), m_login(login)
{
    Ensure_Artwork();
    setObjectName(QStringLiteral("frmNewUser"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Twips(6210), Twips(2940));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(palette);

    // The dark band behind the labels; made first so it lies beneath them.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // A left edge of -120 and a height of 4935 twips reach past the window's edges, whose height
    // is 2940, so the band covers the whole left side.
    Shape1->setGeometry(Twips_Rect(-120, 0, 2175, 4935));
    Shape1->setAutoFillBackground(true);
    QPalette black = Shape1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Shape1->setPalette(black);

    const QFont labelFont = Named_Font(QStringLiteral("MS Sans Serif"), 9.75);
    lblfirst = Make_Label(this, QStringLiteral("lblfirst"), Twips_Rect(135, 240, 1800, 255), Qt::AlignRight, labelFont);
    txtFirst = Make_Box(this, QStringLiteral("txtFirst"), Twips_Rect(2160, 240, 1665, 390), 20, false);
    lblLast = Make_Label(this, QStringLiteral("lblLast"), Twips_Rect(135, 840, 1800, 255), Qt::AlignRight, labelFont);
    txtLast = Make_Box(this, QStringLiteral("txtLast"), Twips_Rect(2160, 840, 1665, 390), 20, false);
    lblIcon = Make_Label(this, QStringLiteral("lblIcon"), Twips_Rect(135, 1440, 1800, 255), Qt::AlignRight, labelFont);

    imageCombo1 = new FaceCombo(this);
    imageCombo1->setObjectName(QStringLiteral("imageCombo1"));
    imageCombo1->setGeometry(Twips_Rect(2160, 1440, 1335, 330));
    imageCombo1->setIconSize(QSize(20, 20));

    chkPassword = new WrappingCheckBox(this);
    chkPassword->setObjectName(QStringLiteral("chkPassword"));
    chkPassword->setGeometry(Twips_Rect(360, 2160, 1575, 735));
    chkPassword->setFont(Named_Font(QStringLiteral("Arial"), 9));
    chkPassword->setAutoFillBackground(true);
    QPalette check = chkPassword->palette();
    // Window and Button both black and the text roles white, so the box blends with the band
    // beneath it whichever roles the style paints with.
    for (const auto role : {QPalette::Window, QPalette::Button})
        check.setColor(role, Qt::black);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText})
        check.setColor(role, Qt::white);
    chkPassword->setPalette(check);

    const QFont smallFont = Named_Font(QStringLiteral("MS Sans Serif"), 8.25);
    lblTypePass = Make_Label(this, QStringLiteral("lblTypePass"), Twips_Rect(2160, 2160, 1680, 255), Qt::AlignHCenter,
                             smallFont);
    lblTypePass->hide();
    // Fifteen characters, the same limit as the login window's password box.
    txtPassword = Make_Box(this, QStringLiteral("txtPassword"), Twips_Rect(2145, 2400, 1665, 390), 15, true);
    lblRetypePass = Make_Label(this, QStringLiteral("lblRetypePass"), Twips_Rect(4260, 2160, 1680, 255),
                               Qt::AlignHCenter, smallFont);
    lblRetypePass->hide();
    txtPassword2 = Make_Box(this, QStringLiteral("txtPassword2"), Twips_Rect(4260, 2400, 1665, 390), 15, true);

    // Button 0 confirms and button 1 cancels; see btnEdit_Click.
    const int buttonTops[2] = {225, 825};
    for (int index = 0; index < 2; ++index) {
        QPushButton *button = ui::Make_Picture_Button(this, QStringLiteral("btnEdit_%1").arg(index), QString(), 4125,
                                                      buttonTops[index], 1815, 320);
        button->setFont(Named_Font(QStringLiteral("MS Sans Serif"), 8.25, true));
        ui::Click_On_Press_And_Release(button);
        connect(button, &QPushButton::clicked, this, [this, index] { btnEdit_Click(index); });
        btnEdit[index] = button;
    }
    // toggled fires for setChecked as well as for clicks, which Prepare_Change relies on.
    connect(chkPassword, &QCheckBox::toggled, this, &frmNewUser::chkPassword_Click);
    ui::Show_Focus_Ring(this);

    // The load step.
    setWindowTitle(Caption(30));
    lblfirst->setText(Caption(31));
    lblLast->setText(Caption(32));
    lblIcon->setText(Caption(33));
    btnEdit[1]->setText(Caption(9));
    chkPassword->setText(Caption(35));
    lblTypePass->setText(Caption(37));
    lblRetypePass->setText(Caption(38));
    // Faces are numbered from 1 and each is added in order, so index = number - 1; Form and
    // Prepare_Change rely on that mapping.
    for (int number = 1; number <= Face_Count; ++number)
        imageCombo1->addItem(Face_Icon(number, 32), Caption(605).arg(number), number);
    // Labels name their boxes to a screen reader.
    lblfirst->setBuddy(txtFirst);
    lblLast->setBuddy(txtLast);
    lblIcon->setBuddy(imageCombo1);
    lblTypePass->setBuddy(txtPassword);
    lblRetypePass->setBuddy(txtPassword2);
    imageCombo1->setCurrentIndex(0);
    // Create mode until Prepare_Change; OK as Qt's own boxes say it.
    btnEdit[0]->setText(Caption(370));
    // The window opens on the first name, whatever is created first.
    txtFirst->setFocus();
}

frmNewUser::~frmNewUser() = default;

void frmNewUser::Prepare_Change(const LoginEntry &entry)
{
    // Holds the entry being changed; Form reads its password flag and Confirm passes it to
    // Save_Profile as the original.
    m_changed = entry;
    btnEdit[0]->setText(Caption(44));
    setWindowTitle(Caption(45));
    txtFirst->setText(entry.firstName);
    txtLast->setText(entry.lastName);
    // The result of Face_Number is taken as 1-based: face 5 selects index 4.
    imageCombo1->setCurrentIndex(Face_Number(entry.icon) - 1);
    // Without a password the box stays unticked as the constructor left it.
    if (entry.hasPassword)
        chkPassword->setChecked(true);  // its handler empties and shows both boxes
}

ProfileForm frmNewUser::Form() const
{
    ProfileForm form;
    form.changeMode = Change_Mode();
    // False in create mode, where no entry is held.
    form.hadPassword = m_changed && m_changed->hasPassword;
    form.firstName = txtFirst->text();
    form.lastName = txtLast->text();
    // Index 4 gives face 5, the inverse of Prepare_Change.
    form.icon = imageCombo1->currentIndex() + 1;
    form.usePassword = chkPassword->isChecked();
    form.password = txtPassword->text();
    form.password2 = txtPassword2->text();
    return form;
}

void frmNewUser::chkPassword_Click()
{
    const bool ticked = chkPassword->isChecked();
    // Both boxes are emptied on any change, so ticking again never restores an old password, and
    // in change mode no stored password is ever shown.
    txtPassword->clear();
    txtPassword2->clear();
    txtPassword->setVisible(ticked);
    txtPassword2->setVisible(ticked);
    if (ticked)
        txtPassword->setFocus();
    lblTypePass->setVisible(ticked);
    lblRetypePass->setVisible(ticked);
}

void frmNewUser::btnEdit_Click(int index)
{
    // Any index but 0 cancels.
    if (index == 0)
        Confirm();
    else
        reject();
}

void frmNewUser::Show_Caption_Message(int caption, double fontSize)
{
    Notice message;
    message.title = G().ProductTitle;
    message.text = Caption(caption);
    message.fontSize = fontSize;
    platform().messages->Show_Message(message);
}

void frmNewUser::Confirm()
{
    const ProfileForm form = Form();
    const ProfileVerdict verdict = Check_Profile(form, m_login->Entries());
    // On any problem the dialog stays open; Empty only moves the focus to the named field, without
    // a message.
    switch (verdict.problem) {
    case ProfileProblem::None: break;
    case ProfileProblem::Empty:
        switch (verdict.field) {
        case ProfileField::FirstName: txtFirst->setFocus(); break;
        case ProfileField::LastName: txtLast->setFocus(); break;
        case ProfileField::Password: txtPassword->setFocus(); break;
        case ProfileField::Password2: txtPassword2->setFocus(); break;
        case ProfileField::None: break;
        }
        return;
    case ProfileProblem::PasswordsDiffer:
        Show_Caption_Message(36);
        // Both typed again, from the first.
        txtPassword->clear();
        txtPassword2->clear();
        txtPassword->setFocus();
        return;
    // The focus stays where it was; the names are kept for editing.
    case ProfileProblem::NameTaken: Show_Caption_Message(42); return;
    }

    LoginEntry saved;
    try {
        // The original entry in change mode, null in create mode.
        saved = Save_Profile(form, m_changed ? &*m_changed : nullptr);
    } catch (const store::StoreError &error) {
        // Nothing was saved: the login list stays as it is and this window
        // keeps its entries, so the student can try again or cancel.
        Show_Error_Box(QStringLiteral("Save_Profile"), error.message() + QStringLiteral("\n") + error.file(),
                       windowTitle());
        return;
    } catch (const std::exception &error) {
        Show_Error_Box(QStringLiteral("Save_Profile"), QString::fromUtf8(error.what()), windowTitle());
        return;
    }

    if (Change_Mode()) {
        m_login->Update_Entry(saved);
    } else {
        // The first profile of an empty list is the administrator's.
        saved.administrator = m_login->Entries().isEmpty();
        m_login->Add_Entry(saved);
        if (saved.administrator)
            Show_Caption_Message(43, 10);
    }
    // Accepting makes Run_Profile_Window run the selection step for the added or updated entry.
    accept();
}

void frmNewUser::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The fill goes first so any area the tiling leaves uncovered shows the dark blue.
    painter.fillRect(rect(), palette().window());
    ui::TileBackground(painter, size(), QStringLiteral(":/backgrounds/newuser.svg"));
}

}  // namespace lumi::users
