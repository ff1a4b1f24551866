/*
 * Adds keyboard behaviour to widgets through event filters and shortcuts that are parented to the
 * widgets they serve, so they are deleted with them. FocusedButtonEnter sits on a window,
 * ChooserKeys on a chooser box and TypingForward on a grid. The rest are tooltip and shortcut
 * helpers.
 */
#include "widgets/keyboard.h"

#include "widgets/guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace tabel::keys {
namespace {

bool isEnter(const QKeyEvent* e)
{
    // Enter on either keyboard, with no modifier other than keypad or Shift.
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
           && !(e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
}

// Sees the Enter that the focused button let through to its window.
class FocusedButtonEnter : public QObject {
public:
    using QObject::QObject;
    static constexpr const char* kName = "tabel_focused_button_enter";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(event)))
            return false;
        // The button must have the focus and belong to the watched window, so a filter on an outer
        // window does not press buttons of a dialog it owns.
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!button || button->window() != watched || !button->isVisible() || !button->isEnabled())
            return false;
        // A button with a menu opens its menu, as a click would.
        if (button->menu())
            button->showMenu();
        else
            button->click();
        // The Enter is consumed, so the window's default button is not pressed as well.
        return true;
    }
};

class ChooserKeys : public QObject {
public:
    ChooserKeys(QWidget* box, std::function<void()> open) : QObject(box), m_open(std::move(open)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* e = static_cast<QKeyEvent*>(event);
        const bool f4 = e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier;
        const bool altDown = e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier);
        if (!f4 && !altDown)
            return false;
        // A disabled box still eats F4 and Alt+Down, but runs nothing; errors from the chooser end
        // in the error display.
        if (static_cast<QWidget*>(watched)->isEnabled())
            runGuarded(m_open);
        return true;
    }

private:
    std::function<void()> m_open;
};

class TypingForward : public QObject {
public:
    TypingForward(QWidget* from, QWidget* to) : QObject(from), m_to(to) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !m_to || !m_to->isVisible() || !m_to->isEnabled())
            return false;
        const auto* e = static_cast<QKeyEvent*>(event);
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        // Printable text counts as typing, except Space, which stays with the grid; keys that
        // carry Ctrl, Alt or Meta are never forwarded.
        const bool typed = !e->text().isEmpty() && e->text().at(0).isPrint() && e->key() != Qt::Key_Space;
        if (!typed && e->key() != Qt::Key_Backspace)
            return false;
        // The focus moves first, so the search box receives the keys that follow directly; this
        // key is sent as a copy because the original is consumed here.
        m_to->setFocus(Qt::OtherFocusReason);
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
        QApplication::sendEvent(m_to, &copy);
        return true;
    }

private:
    QPointer<QWidget> m_to;
};

} // namespace

void typingGoesTo(QWidget* from, QWidget* to)
{
    from->installEventFilter(new TypingForward(from, to));
}

void pressFocusedButtonOnEnter(QWidget* window)
{
    // The object name marks a window that already has the filter, so a second call adds nothing.
    if (!window || window->findChild<FocusedButtonEnter*>(QString::fromLatin1(FocusedButtonEnter::kName),
                                                           Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new FocusedButtonEnter(window);
    filter->setObjectName(QString::fromLatin1(FocusedButtonEnter::kName));
    window->installEventFilter(filter);
}

QString keyName(const QKeySequence& keys)
{
    // The portable text is rewritten so tooltips use the full key names, Ins to Insert, Del to
    // Delete and Return to Enter.
    QString name = keys.toString(QKeySequence::PortableText);
    name.replace(u"Ins"_qs, u"Insert"_qs);
    name.replace(u"Del"_qs, u"Delete"_qs);
    name.replace(u"Return"_qs, u"Enter"_qs);
    return name;
}

QShortcut* pressOn(const QKeySequence& keys, QAbstractButton* button, QWidget* scope, Qt::ShortcutContext context)
{
    // Without a scope, the key works anywhere in the button's window.
    auto* shortcut = new QShortcut(keys, scope ? scope : button->window(), nullptr, nullptr, context);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        // The check runs on every press, so a button hidden or disabled later also disables its
        // key.
        if (button->isVisible() && button->isEnabled())
            button->click();
    });
    addKeysToTip(button, keyName(keys));
    return shortcut;
}

void addKeysToTip(QWidget* widget, const QString& keys)
{
    const QString tip = widget->toolTip();
    // This is a substring check, so keys already named anywhere in the tip are not added twice.
    if (tip.contains(keys))
        return;
    widget->setToolTip(tip.isEmpty() ? keys : tip + u", "_qs + keys);
}

void opensChooser(QWidget* box, std::function<void()> open)
{
    box->installEventFilter(new ChooserKeys(box, std::move(open)));
    addKeysToTip(box, kChooserKeys);
}

} // namespace tabel::keys
