#include "PlatformWidgets.h"

#include "Globals.h"
#include "Wave.h"
#include "frmMsgBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>

namespace lumi::ui {

namespace {
QWidget *Owner()
{
    return QApplication::activeWindow();
}

// The students' way of writing dates and sizes.
QLocale Students_Locale()
{
    if (G().NativeLanguage == QLatin1String("Spanish"))
        return QLocale(QLocale::Spanish, QLocale::Spain);
    return QLocale::system();
}

// The file list of the save dialog in the students' language: Qt's file
// model writes the type, the size and the date for the desktop's language.
class StudentsFileList final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo file = files->fileInfo(mapToSource(index));
        const QLocale locale = Students_Locale();
        switch (index.column()) {
        case 1: return file.isDir() ? QString() : locale.formattedDataSize(file.size());
        case 2:
            if (file.isDir())
                return Caption(391);
            return file.suffix().isEmpty() ? Caption(393) : Caption(392).arg(file.suffix());
        default: return locale.toString(file.lastModified(), QLocale::ShortFormat);
        }
    }
};

// Qt's own dialog, not the desktop's: it speaks the students' language (the
// desktop's speaks the desktop's).
QString Run_File_Dialog(const QString &title, const QString &path, const QString &filter, bool save)
{
    QFileDialog dialog(Owner(), title, path, filter);
    dialog.setObjectName(save ? QStringLiteral("dlgSave") : QStringLiteral("dlgOpen"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without the suggested name's suffix gets it before the
    // dialog asks whether to replace a file of that name.
    if (save)
        dialog.setDefaultSuffix(QFileInfo(path).suffix());
    dialog.setProxyModel(new StudentsFileList(&dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
}  // namespace

Answer WidgetMessages::Message_Box(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    QMessageBox box(Owner());
    // Exactly the title asked for; callers pass Default_Title() for the
    // product's name, and an empty title stays empty.
    box.setWindowTitle(title);
    box.setText(text);
    // Read out with its text when it shows; one without a title is named
    // after the product.
    box.setAccessibleName(title.isEmpty() ? Default_Title() : QString());
    box.setAccessibleDescription(text);
    switch (icon) {
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    if (buttons != Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(buttons == Buttons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}

void WidgetMessages::Show_Notice(const Notice &notice)
{
    if (!m_notice)
        m_notice = new frmMsgBox(Owner());
    m_notice->setAttribute(Qt::WA_DeleteOnClose);
    m_notice->Prepare(notice);
    m_notice->show();
    m_notice->raise();
    QCoreApplication::processEvents();
}

void WidgetMessages::Set_Notice_Text(const QString &text)
{
    if (m_notice)
        m_notice->Set_Text(text);
}

void WidgetMessages::Set_Notice_Title(const QString &title)
{
    if (m_notice)
        m_notice->setWindowTitle(title);
}

bool WidgetMessages::Notice_Visible() const
{
    return m_notice && m_notice->isVisible();
}

void WidgetMessages::Close_Notice()
{
    if (m_notice)
        m_notice->close();
}

void WidgetMessages::Show_Message(const Notice &message)
{
    frmMsgBox box(Owner());
    Notice full = message;
    full.heightTwips = 3195;  // tall enough to show the OK button
    box.Prepare(full);
    box.exec();
}

ModuleSound::ModuleSound() = default;

ModuleSound::~ModuleSound() = default;

SoundOutput *ModuleSound::Output()
{
    if (!m_tried) {
        m_tried = true;
        m_output = Make_Sound_Output();
    }
    return m_output.get();
}

void ModuleSound::Play_Resource_Sound(const QString &name)
{
    if (name.compare(QLatin1String("click"), Qt::CaseInsensitive) != 0)
        return;
    if (SoundOutput *output = Output())
        output->Play_Click();
}

void ModuleSound::Play_Sound_File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const std::optional<WaveInfo> wave = Read_Wave_Info(file.readAll());
    file.close();
    if (!wave)
        return;
    if (SoundOutput *output = Output())
        output->Play_File(path, int(wave->seconds() * 1000));
}

QSize DesktopScreen::Screen_Size()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

namespace {

// The user's documents folder; where there is none, a dialog would open in
// whatever folder the program was started from.
QString Documents_Folder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() || !QFileInfo(folder).isDir() ? QDir::homePath() : folder;
}

}  // namespace

QString FileDialogs::Save_File_Name(const QString &title, const QString &suggestedName, const QString &filter)
{
    return Run_File_Dialog(title, QDir(Documents_Folder()).filePath(suggestedName), filter, true);
}

QString FileDialogs::Open_File_Name(const QString &title, const QString &filter)
{
    return Run_File_Dialog(title, Documents_Folder(), filter, false);
}

WidgetPlatform::WidgetPlatform() : m_previous(platform())
{
    Platform &current = platform();
    current.dialogs = &m_dialogs;
    current.messages = &m_messages;
    current.sound = &m_sound;
    current.screen = &m_screen;
}

WidgetPlatform::~WidgetPlatform()
{
    platform() = m_previous;
}

}  // namespace lumi::ui
