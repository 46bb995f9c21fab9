#pragma once
// The real seams of the centre: message boxes and the message window, sound
// through the sound module, and the screen.

#include "Modules.h"
#include "Platform.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace lumi::ui {

class frmMsgBox;

class WidgetMessages final : public MessageSeam {
public:
    Answer Message_Box(const QString &text, const QString &title, Buttons buttons, Icon icon) override;
    void Show_Notice(const Notice &notice) override;
    void Set_Notice_Text(const QString &text) override;
    void Set_Notice_Title(const QString &title) override;
    bool Notice_Visible() const override;
    void Close_Notice() override;
    void Show_Message(const Notice &message) override;

private:
    QPointer<frmMsgBox> m_notice;
};

// The sound module is loaded and the audio output opened when the first
// sound plays, not at start-up: the sound libraries and, on a machine
// without sound, trying the output cost time before the first window.
// Without the module the program stays silent (the user is told once).
class ModuleSound final : public SoundSeam {
public:
    ModuleSound();
    ~ModuleSound() override;
    void Play_Resource_Sound(const QString &name) override;
    void Play_Sound_File(const QString &path) override;

private:
    SoundOutput *Output();
    std::unique_ptr<SoundOutput> m_output;
    bool m_tried = false;
};

class DesktopScreen final : public ScreenSeam {
public:
    QSize Screen_Size() override;
};

class FileDialogs final : public DialogSeam {
public:
    QString Save_File_Name(const QString &title, const QString &suggestedName, const QString &filter) override;
    QString Open_File_Name(const QString &title, const QString &filter) override;
};

// Installs the real seams; keeps them alive while it lives.
class WidgetPlatform {
public:
    WidgetPlatform();
    ~WidgetPlatform();

private:
    WidgetMessages m_messages;
    ModuleSound m_sound;
    DesktopScreen m_screen;
    FileDialogs m_dialogs;
    Platform m_previous;
};

}  // namespace lumi::ui
