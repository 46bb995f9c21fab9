#pragma once
// What a move of the pointer does over each area of the main window: the
// side menu slides back over the main areas and comes out over its strip,
// the activity buttons go back to normal, the ticker text loses its
// underline. The areas' own effects stay with their classes.

#include <QObject>

namespace lumi::ui {

class frmMain;

class MouseOverRules : public QObject {
    Q_OBJECT
public:
    explicit MouseOverRules(frmMain &main);

    // The window background and the subject tree.
    void Over_Main_Area();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmMain &m_main;
};

}  // namespace lumi::ui
