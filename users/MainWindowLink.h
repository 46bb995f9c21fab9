#pragma once
// What the login window asks of the main window. The main window implements
// it; tests use a fake.

#include <QString>

namespace lumi::users {

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    // After a successful login (CurrentUserName is already set): enable
    // btnAdmin and mnuOption only for the administrator, set mnuEdit to
    // caption 111 and mnuListenToPhrase to caption 112, set lblMsg to
    // Welcome_Text at font size Welcome_Font_Size, the title to
    // Main_Window_Title, show the main window and start the ticker.
    virtual void Apply_Login(const QString &currentUserName, bool administrator) = 0;
    // The login window was closed without a login: unload the main window,
    // which ends the program.
    virtual void Close_Main_Window() = 0;
};

// Caption 62, the product title and the student's full name, one blank apart.
QString Welcome_Text(const QString &currentUserName);
inline constexpr double Welcome_Font_Size = 12;
// The product title, two blanks and the full name in square brackets.
QString Main_Window_Title(const QString &currentUserName);

}  // namespace lumi::users
