#include "ActivityMain.h"

#include "FontWarmUp.h"
#include "Modules.h"
#include "Platform.h"
#include "QtTexts.h"
#include "SessionBus.h"
#include "Settings.h"
#include "Store.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QRandomGenerator>

#include <thread>

namespace lumi::activity
{

Answer BoxMessages::Message_Box(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    box.setAccessibleDescription(text);  // read out with the box
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (buttons != Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(buttons == Buttons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}

void BoxMessages::Show_Message(const Notice &message)
{
    Message_Box(message.text, message.title, Buttons::Ok, Icon::Information);
}

int Run_Activity(int argc, char **argv, ActivityId id, const WindowFactory &makeWindow)
{
    FontConfigurationWarmUp fonts;
    Skip_Unreachable_Session_Bus();
    QApplication app(argc, argv);
    QApplication::setApplicationName(Activity_File_Name(id));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    QApplication::setFont(font);
    // The window's family is looked up beside the reading of the hand-off.
    QFont bold = font;
    bold.setBold(true);
    std::jthread fontLookUp([&fonts, font, bold] {
        fonts.Wait();
        Look_Up_Fonts({font, bold});
    });

    // The sound module lies in the program folder, above "Activities".
    Set_Module_Folder(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath());

    static BoxMessages boxes;
    if (qEnvironmentVariable(NonInteractiveVariable) != QLatin1String("1"))
        platform().messages = &boxes;

    // Qt's own texts (the buttons of the message boxes) follow the student's
    // language: the desktop's until the hand-off names it.
    Load_Qt_Translations(System_Language() == Language::Spanish ? QStringLiteral("Spanish") : QStringLiteral("English"));
    QString error;
    const std::optional<HandOff> handOff = Read_Hand_Off(QApplication::arguments().value(1), &error);
    if (handOff)
        Load_Qt_Translations(handOff->nativeLanguage);
    if (!handOff) {
        Message_Box(error, Activity_Display_Name(id, System_Language()), Buttons::Ok, Icon::Critical);
        return 2;
    }
    Load_Store_Passwords(handOff->programCode);
    store::StoreTexts storeTexts;
    storeTexts.missing = Tr(Text::StoreMissing, handOff->language());
    storeTexts.notRegular = Tr(Text::StoreNotAFile, handOff->language());
    store::Set_Store_Texts(storeTexts);

    fontLookUp.join();
    std::unique_ptr<ActivityWindow> window = makeWindow(*handOff, QRandomGenerator::system()->generate());
    if (!window)
        return 2;
    // The icon (a drawing made at every size the window system takes, by a
    // plugin of its own) once the window is on the screen.
    QObject::connect(window.get(), &ActivityWindow::onScreen, [] {
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/activity/icon.svg")));
    });
    window->show();
    window->raise();
    window->activateWindow();
    return QApplication::exec();
}

} // namespace lumi::activity
