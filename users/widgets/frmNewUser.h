#pragma once
// The profile window: creates a profile, or changes the one selected in the
// login list, and brings that list up to date in place.

#include "Profile.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumi::users {

class frmLogin;

class frmNewUser : public QDialog {
    Q_OBJECT
public:
    // Runs the load step; the window starts in create mode.
    explicit frmNewUser(frmLogin *login);
    ~frmNewUser() override;

    // Change mode for a listed profile: texts, names and face of the entry.
    // A profile with a password gets "use a password" ticked and both boxes
    // empty: left empty, the password stays as it is.
    void Prepare_Change(const LoginEntry &entry);
    bool Change_Mode() const { return m_changed.has_value(); }

    // The entries as they stand.
    ProfileForm Form() const;

    QFrame *Shape1 = nullptr;
    QLabel *lblfirst = nullptr;
    QLineEdit *txtFirst = nullptr;
    QLabel *lblLast = nullptr;
    QLineEdit *txtLast = nullptr;
    QLabel *lblIcon = nullptr;
    QComboBox *imageCombo1 = nullptr;
    QCheckBox *chkPassword = nullptr;
    QLabel *lblTypePass = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLabel *lblRetypePass = nullptr;
    QLineEdit *txtPassword2 = nullptr;
    QPushButton *btnEdit[2] = {};  // confirm, cancel

public slots:
    void chkPassword_Click();
    // 0 confirms (validate, save, update the login list, close); 1 cancels.
    void btnEdit_Click(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Confirm();
    void Show_Caption_Message(int caption, double fontSize = 9.75);

    frmLogin *m_login;
    std::optional<LoginEntry> m_changed;
};

}  // namespace lumi::users
