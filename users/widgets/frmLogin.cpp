/*
 * Builds and runs the login dialog: a list of the user store's profiles, a password prompt that
 * appears only for profiles with a password, and buttons to log in, create a profile or change
 * one. Each list item keeps its profile's fields under custom data roles, so Entry_Of rebuilds a
 * LoginEntry from any item, and the profile window reads and updates the list through Entries,
 * Add_Entry and Update_Entry. Create runs the load step before the window is shown; Open then
 * shows it. The selection step ties the current item to the prompt and the focus. Closing without
 * a successful login asks the main window to close.
 */
#include "frmLogin.h"

#include "Accessible.h"
#include "Artwork.h"
#include "FocusRing.h"
#include "Captions.h"
#include "Globals.h"
#include "Platform.h"
#include "Tiling.h"
#include "Twips.h"
#include "Widgets.h"
#include "frmNewUser.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace lumi::users {

// Twips and fonts as every window of the centre measures them.
using ui::Named_Font;
using ui::Twips;
using ui::Twips_Rect;

namespace {

// Data roles under which each list item stores its profile; starting at Qt::UserRole keeps them
// apart from Qt's own roles, and Fill_Item and Entry_Of must use the same role for each field.
enum Role {
    IdRole = Qt::UserRole,
    FirstNameRole,
    LastNameRole,
    HasPasswordRole,
    IconRole,
    AdministratorRole,
};

// Entries sort by their text, letter case ignored (ties by exact text).
class LoginItem final : public QListWidgetItem {
public:
    // For "anna" and "Anna" the case-blind compare gives 0, so the exact compare decides and
    // "Anna" comes first, since 'A' sorts before 'a'; for "bob" and "Anna" the case-blind order
    // already puts "Anna" first.
    bool operator<(const QListWidgetItem &other) const override
    {
        const int order = text().compare(other.text(), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : text() < other.text();
    }
};

// Reads back what Fill_Item stored; a role that was never set yields an invalid QVariant, which
// converts to 0, an empty string or false.
LoginEntry Entry_Of(const QListWidgetItem *item)
{
    LoginEntry entry;
    entry.id = item->data(IdRole).toLongLong();
    entry.firstName = item->data(FirstNameRole).toString();
    entry.lastName = item->data(LastNameRole).toString();
    entry.hasPassword = item->data(HasPasswordRole).toBool();
    entry.icon = item->data(IconRole).toInt();
    entry.administrator = item->data(AdministratorRole).toBool();
    return entry;
}

// White text keeps the labels readable on the dark blue window background set in the constructor.
void White_Label(QLabel *label, const QFont &font)
{
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
}

}  // namespace

// Builds every child widget at fixed twip positions; the visible texts are set later in
// FrmLogin_Load, so the window is loaded before it is shown.
frmLogin::frmLogin(MainWindowLink *link, QWidget *owner) : QDialog(owner), m_link(link)
{
    Ensure_Artwork();
    setObjectName(QStringLiteral("frmLogin"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Twips(7005), Twips(3810));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(palette);

    lblInstructions = new QLabel(this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setGeometry(Twips_Rect(150, 150, 6750, 375));
    lblInstructions->setWordWrap(true);
    White_Label(lblInstructions, Named_Font(QStringLiteral("Arial"), 8.25, true));

    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(Twips_Rect(210, 525, 4500, 2880));
    ListView1->setViewMode(QListView::ListMode);
    ListView1->setIconSize(QSize(32, 32));
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setUniformItemSizes(true);

    // Tops in twips of the log in, new profile and change profile buttons; the index also picks
    // the action in btnLogin_Click, so this order must match that switch.
    const int buttonTops[3] = {525, 2400, 2925};
    for (int index = 0; index < 3; ++index) {
        QPushButton *button = ui::Make_Picture_Button(this, QStringLiteral("btnLogin_%1").arg(index), QString(), 4950,
                                                      buttonTops[index], 1815, 320);
        button->setFont(Named_Font(QStringLiteral("MS Sans Serif"), 8.25, true));
        ui::Click_On_Press_And_Release(button);
        // The index is captured by value, so each button reports its own position.
        connect(button, &QPushButton::clicked, this, [this, index] { btnLogin_Click(index); });
        btnLogin[index] = button;
    }

    lblPassword = new QLabel(this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblPassword->setGeometry(Twips_Rect(4950, 1125, 1830, 225));
    lblPassword->setAlignment(Qt::AlignCenter);
    White_Label(lblPassword, Named_Font(QStringLiteral("Arial"), 8.25, true));
    // The prompt starts hidden; the selection step shows it only for a profile with a password.
    lblPassword->hide();

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setGeometry(Twips_Rect(4950, 1350, 1770, 360));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // Fifteen characters, the same limit as the password boxes of the profile window, so any
    // password saved there can be typed here.
    txtPassword->setMaxLength(15);
    txtPassword->setFont(Named_Font(QStringLiteral("Arial"), 15.75, true));
    txtPassword->hide();
    lblPassword->setBuddy(txtPassword);  // names the box to a screen reader

    // A hidden default button would not take Enter, so this one stays
    // visible but lies outside the window. Enter reaches it from the list and
    // the password box; the focus never does, since nobody could see it.
    btnNull = new QPushButton(this);
    btnNull->setObjectName(QStringLiteral("btnNull"));
    // A left edge of 9000 twips lies beyond the window's width of 7005 twips, so the button is
    // never seen.
    btnNull->setGeometry(Twips_Rect(9000, 3600, 375, 375));
    btnNull->setDefault(true);
    btnNull->setFocusPolicy(Qt::NoFocus);
    ui::Hide_From_Screen_Readers(btnNull);
    connect(btnNull, &QPushButton::clicked, this, &frmLogin::btnNull_Click);

    // Tab goes from the list to the password box (when shown) and on to the
    // buttons; typing in the list goes to the password box.
    setTabOrder(ListView1, txtPassword);
    setTabOrder(txtPassword, btnLogin[0]);
    setTabOrder(btnLogin[0], btnLogin[1]);
    setTabOrder(btnLogin[1], btnLogin[2]);
    // The filter on the list forwards typed characters to the password box; see eventFilter.
    ListView1->installEventFilter(this);

    // Moving through the list with the keys keeps the focus there; a click
    // on an entry is the selection step with its focus rule.
    connect(ListView1, &QListWidget::currentItemChanged, this, [this] { Selection_Step(false); });
    ui::Follow_Accessible_Selection(ListView1);
    connect(ListView1, &QListWidget::itemClicked, this, &frmLogin::ListView1_Click);
    connect(ListView1, &QListWidget::itemDoubleClicked, this, &frmLogin::ListView1_DblClick);
    ui::Show_Focus_Ring(this);
}

frmLogin::~frmLogin() = default;

// The unique_ptr deletes the window if the load step throws; release hands it to Qt's
// delete-on-close only after loading finished.
frmLogin *frmLogin::Create(MainWindowLink *link, QWidget *owner)
{
    auto window = std::make_unique<frmLogin>(link, owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->FrmLogin_Load();
    return window.release();
}

frmLogin *frmLogin::Open(MainWindowLink *link, QWidget *owner)
{
    frmLogin *window = Create(link, owner);
    window->Show_Login();
    return window;
}

// ProgramEnded is rethrown unchanged so the std::exception handler below does not report it; any
// other std::exception is shown in an error box and ends the program with code 1.
void frmLogin::FrmLogin_Load()
{
    try {
        update();
        // A fresh load starts without a login, so a close before one ends the program.
        LoginSucceeded = false;
        Get_Users();
        setWindowTitle(Caption(29) + QLatin1Char(' ') + G().ProductTitle);
        lblInstructions->setText(Caption(26));
        ListView1->setAccessibleName(Caption(26));
        lblPassword->setText(Caption(37));
        btnLogin[0]->setText(Caption(28));
        btnLogin[1]->setText(Caption(27));
        btnLogin[2]->setText(Caption(44));
        // With entries, the selection step sets the prompt for the current entry without moving
        // the focus; with none, no profile is selected and the prompt is hidden.
        if (ListView1->count() > 0)
            Selection_Step(false);
        else
            Set_Prompt_Visible(false);
        ListView1->setFocus();
    } catch (const ProgramEnded &) {
        throw;
    } catch (const std::exception &error) {
        Show_Error_Box(QStringLiteral("FrmLogin_Load"), QString::fromUtf8(error.what()), windowTitle());
        End_Program(1);
    }
}

// The owner's frame is used only while the owner is visible, else the primary screen's available
// area; with neither, the window keeps its position. Example: an area centred at (640,400) and a
// window whose rect centre is (233,126) moves to (407,274).
void frmLogin::Show_Login()
{
    const QWidget *owner = parentWidget();
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
    show();
    raise();
    activateWindow();
}

// Signals are blocked while the list is rebuilt, so neither clear nor the row change runs the
// selection step on a half-built list; the load step runs it afterwards.
void frmLogin::Get_Users()
{
    const QList<LoginEntry> entries = users::Get_Users();
    const QSignalBlocker blocker(ListView1);
    ListView1->clear();
    for (const LoginEntry &entry : entries)
        ListView1->addItem(Make_Item(entry));
    // The list selects the first entry added: the administrator's.
    if (ListView1->count() > 0)
        ListView1->setCurrentRow(0);
    // The current row is chosen before sorting, so it is the first entry in the store's order, not
    // the first in sorted order.
    Sort();
}

QListWidgetItem *frmLogin::Make_Item(const LoginEntry &entry) const
{
    // A LoginItem, so sortItems orders it with the case-blind comparison above.
    auto *item = new LoginItem;
    Fill_Item(item, entry);
    return item;
}

void frmLogin::Fill_Item(QListWidgetItem *item, const LoginEntry &entry) const
{
    item->setText(entry.text());
    item->setIcon(Face_Icon(entry.icon));
    item->setData(IdRole, entry.id);
    item->setData(FirstNameRole, entry.firstName);
    item->setData(LastNameRole, entry.lastName);
    item->setData(HasPasswordRole, entry.hasPassword);
    item->setData(IconRole, entry.icon);
    item->setData(AdministratorRole, entry.administrator);
    // Starts from the list's font so that only boldness differs; administrator entries show bold.
    QFont font = ListView1->font();
    font.setBold(entry.administrator);
    item->setFont(font);
    // What the bold mark and the password prompt show, said.
    QStringList about;
    if (entry.administrator)
        about << Caption(603);
    if (entry.hasPassword)
        about << Caption(604);
    // Both parts are joined with a comma when both apply; neither gives an empty description.
    item->setData(Qt::AccessibleDescriptionRole, about.join(QStringLiteral(", ")));
}

// Sorting can move the current item out of view, so the list scrolls back to it.
void frmLogin::Sort()
{
    ListView1->sortItems(Qt::AscendingOrder);
    if (QListWidgetItem *current = ListView1->currentItem())
        ListView1->scrollToItem(current);
}

QList<LoginEntry> frmLogin::Entries() const
{
    QList<LoginEntry> entries;
    for (int row = 0; row < ListView1->count(); ++row)
        entries.append(Entry_Of(ListView1->item(row)));
    return entries;
}

// Empty when the list has no current item.
std::optional<LoginEntry> frmLogin::Selected_Entry() const
{
    const QListWidgetItem *item = ListView1->currentItem();
    if (!item)
        return std::nullopt;
    return Entry_Of(item);
}

// Signals are blocked so the selection step runs once, after sorting, through ListView1_Click,
// which moves the focus as a click does.
void frmLogin::Add_Entry(const LoginEntry &entry)
{
    QListWidgetItem *item = Make_Item(entry);
    {
        // The new profile is selected: its owner logs in next.
        const QSignalBlocker blocker(ListView1);
        ListView1->addItem(item);
        ListView1->setCurrentItem(item);
    }
    Sort();
    ListView1_Click();
}

// Matches by id; the first matching row is refilled and the loop stops. The stored administrator
// flag replaces the incoming one, so the bold mark stays. With no match nothing is refilled, yet
// the list is still sorted and the selection step still runs.
void frmLogin::Update_Entry(const LoginEntry &entry)
{
    for (int row = 0; row < ListView1->count(); ++row) {
        QListWidgetItem *item = ListView1->item(row);
        if (item->data(IdRole).toLongLong() != entry.id)
            continue;
        LoginEntry updated = entry;
        updated.administrator = item->data(AdministratorRole).toBool();
        Fill_Item(item, updated);
        break;
    }
    Sort();
    ListView1_Click();
}

void frmLogin::Set_Prompt_Visible(bool visible)
{
    lblPassword->setVisible(visible);
    txtPassword->setVisible(visible);
}

void frmLogin::ListView1_Click()
{
    Selection_Step(true);
}

// The password box is emptied on every run, so a password typed for one profile never carries over
// to another; with an empty list or no current item the step stops there.
void frmLogin::Selection_Step(bool moveFocus)
{
    txtPassword->clear();
    if (ListView1->count() == 0)
        return;
    const std::optional<LoginEntry> entry = Selected_Entry();
    if (!entry)
        return;
    // Enter logs in from the list and from the password box alike (the
    // default button takes it), so the focus goes where the keys are needed.
    Set_Prompt_Visible(entry->hasPassword);
    if (moveFocus)
        (entry->hasPassword ? static_cast<QWidget *>(txtPassword) : ListView1)->setFocus();
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    // Only while the prompt is shown: a printable key without Ctrl, Alt or Meta moves the focus to
    // the password box and a copy of the event goes there, so the first character is kept;
    // returning true keeps the list from using it for its own search. Enter, arrows and shortcuts
    // pass on to the list.
    if (watched == ListView1 && event->type() == QEvent::KeyPress && !txtPassword->isHidden()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint()
                            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (typing) {
            txtPassword->setFocus();
            QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                                key->count());
            QCoreApplication::sendEvent(txtPassword, &forwarded);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogin::ListView1_DblClick()
{
    Log_In();
}

// Enter with an empty list does nothing.
void frmLogin::btnNull_Click()
{
    if (ListView1->count() > 0)
        Log_In();
}

void frmLogin::btnLogin_Click(int index)
{
    switch (index) {
    case 0: Log_In(); break;
    case 1: New_Profile(); break;
    case 2: Change_Profile(); break;
    default: break;
    }
}

bool frmLogin::Password_Accepted(const LoginEntry &entry)
{
    QString error;
    // Only Match accepts; Failed carries the message filled in by Check_Password and is shown in
    // an error box.
    switch (Check_Password(entry, txtPassword->text(), &error)) {
    case LoginCheck::Match: return true;
    case LoginCheck::Mismatch: {
        Notice message;
        message.title = G().ProductTitle;
        message.text = Caption(39);
        platform().messages->Show_Message(message);
        // Typed again, the password replaces the wrong one.
        if (!txtPassword->isHidden()) {
            txtPassword->setFocus();
            txtPassword->selectAll();
        }
        return false;
    }
    case LoginCheck::Failed: Show_Error_Box(QStringLiteral("Log_In"), error, windowTitle()); return false;
    }
    // Reached only for a result outside the three handled cases.
    return false;
}

void frmLogin::Log_In()
{
    if (ListView1->count() == 0)
        return;
    const std::optional<LoginEntry> entry = Selected_Entry();
    // Without a current item or with a rejected password the window stays open.
    if (!entry || !Password_Accepted(*entry))
        return;
    // Set before Complete_Login and close, so closeEvent sees it and leaves the main window open.
    LoginSucceeded = true;
    Complete_Login(*entry, *m_link);
    close();
}

void frmLogin::Run_Profile_Window(frmNewUser &window)
{
    if (Show_Profile_Window)
        Show_Profile_Window(window);
    else
        window.exec();
    // Back to this window, which the window manager need not pick among the
    // centre's windows; the profile window ran the selection step while it
    // was open, so the focus goes where that step puts it, not back to the
    // button that opened it.
    raise();
    activateWindow();
    // Accepted means the profile window already added or updated an entry in this list.
    if (window.result() == QDialog::Accepted)
        Selection_Step(true);
    else
        ListView1->setFocus();  // cancelled: back to the names
}

void frmLogin::New_Profile()
{
    // The profile window lives on the stack with this window as parent and is destroyed when the
    // method returns.
    frmNewUser window(this);
    Run_Profile_Window(window);
}

void frmLogin::Change_Profile()
{
    if (ListView1->count() == 0)
        return;
    const std::optional<LoginEntry> entry = Selected_Entry();
    // Changing a profile needs its password, the same check as logging in.
    if (!entry || !Password_Accepted(*entry))
        return;
    frmNewUser window(this);
    window.Prepare_Change(*entry);
    Run_Profile_Window(window);
}

bool frmLogin::event(QEvent *event)
{
    // Each activation clears the flag, so a success from an earlier activation does not stop a
    // later close from closing the main window.
    if (event->type() == QEvent::WindowActivate)
        LoginSucceeded = false;
    return QDialog::event(event);
}

void frmLogin::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The fill goes first so any area the tiling leaves uncovered shows the dark blue.
    painter.fillRect(rect(), palette().window());
    ui::TileBackground(painter, size(), QStringLiteral(":/backgrounds/login.svg"));
}

void frmLogin::closeEvent(QCloseEvent *event)
{
    // The close is accepted in every case; m_closing stops a repeated close from calling
    // Close_Main_Window a second time.
    event->accept();
    if (LoginSucceeded || m_closing)
        return;
    // Closed without a login: the main window unloads and the program ends.
    m_closing = true;
    if (m_link)
        m_link->Close_Main_Window();
}

void frmLogin::reject()
{
    // Escape does not close the login window; only the close box does.
}

}  // namespace lumi::users
