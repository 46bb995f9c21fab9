#include "Accessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace lumi::ui {

namespace {

// What we tell screen readers about one widget, kept as its child.
class Traits final : public QObject {
public:
    explicit Traits(QWidget *widget) : QObject(widget) { setObjectName(Name()); }
    static QString Name() { return QStringLiteral("lumiAccessibleTraits"); }

    bool hasRole = false;
    QAccessible::Role role = QAccessible::Client;
    std::function<void()> press;
    bool hidden = false;
    QPointer<QWidget> focus;  // of a window: the control its keys work on
};

Traits *Traits_Of(const QWidget *widget)
{
    return widget ? widget->findChild<Traits *>(Traits::Name(), Qt::FindDirectChildrenOnly) : nullptr;
}

Traits *Make_Traits(QWidget *widget)
{
    Traits *traits = Traits_Of(widget);
    return traits ? traits : new Traits(widget);
}

// The role Qt would give a widget we hide, so that what is reported stays
// true apart from its being out of sight.
QAccessible::Role Plain_Role(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text().isEmpty() ? QAccessible::Graphic : QAccessible::StaticText;
    return QAccessible::Client;
}

class ControlInterface final : public QAccessibleWidget {
public:
    ControlInterface(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto *label = qobject_cast<const QLabel *>(widget()); label && !label->text().isEmpty())
                return label->text();
            if (const auto *button = qobject_cast<const QAbstractButton *>(widget()); button && !button->text().isEmpty())
                return button->text();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const Traits *traits = Traits_Of(widget());
        if (traits && traits->hidden) {
            state.invisible = true;
            state.focusable = false;
            return state;
        }
        const QWidget *window = widget()->window();
        if (window != widget() && Accessible_Focus(window) == widget()) {
            state.focusable = true;
            state.focused = window->isActiveWindow();
        }
        return state;
    }

    QAccessibleInterface *focusChild() const override
    {
        if (QWidget *control = Accessible_Focus(widget()); control && control->isVisible())
            return QAccessible::queryAccessibleInterface(control);
        // A window whose focus it passes on to a control (a focus proxy)
        // has the focus itself to Qt; the control is what is focused.
        if (QWidget *focus = widget()->focusWidget(); focus && focus != widget() && widget()->isAncestorOf(focus))
            return QAccessible::queryAccessibleInterface(focus);
        return QAccessibleWidget::focusChild();
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        const Traits *traits = Traits_Of(widget());
        if (traits && traits->press && widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        const Traits *traits = Traits_Of(widget());
        if (action == pressAction() && traits && traits->press) {
            if (widget()->isEnabled()) {
                // Copied: the press may change what the widget does next.
                const std::function<void()> press = traits->press;
                press();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == pressAction())
            return {};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

QAccessibleInterface *Factory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    const Traits *traits = Traits_Of(widget);
    if (!traits || (!traits->hasRole && !traits->hidden))
        return nullptr;
    return new ControlInterface(widget, traits->hasRole ? traits->role : Plain_Role(widget));
}

void Install_Factory()
{
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

// An interface Qt made before the widget had its traits is replaced by
// ours: Qt makes one for any event a widget sends while it is built (a
// button made the default one), whether a screen reader listens or not.
void Renew_Interface(QWidget *widget)
{
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<ControlInterface *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace

void Set_Accessible_Role(QWidget *widget, QAccessible::Role role, std::function<void()> press)
{
    Install_Factory();
    Traits *traits = Make_Traits(widget);
    traits->hasRole = true;
    traits->role = role;
    traits->press = std::move(press);
    Renew_Interface(widget);
}

void Set_Accessible_Texts(QWidget *widget, const QString &name, const QString &description)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

void Hide_From_Screen_Readers(QWidget *widget)
{
    Install_Factory();
    Make_Traits(widget)->hidden = true;
    Renew_Interface(widget);
}

void Set_Accessible_Focus(QWidget *window, QWidget *control)
{
    Install_Factory();
    Make_Traits(window)->focus = control;
    Announce_Accessible_Focus(window);
}

QWidget *Accessible_Focus(const QWidget *window)
{
    const Traits *traits = Traits_Of(window);
    return traits ? traits->focus.data() : nullptr;
}

void Announce_Accessible_Focus(QWidget *window)
{
    if (!window || !window->isActiveWindow() || !QAccessible::isActive())
        return;
    QWidget *control = Accessible_Focus(window);
    if (!control || !control->isVisible())
        control = window->focusWidget() ? window->focusWidget() : window;
    QAccessibleEvent event(control, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

}  // namespace lumi::ui
