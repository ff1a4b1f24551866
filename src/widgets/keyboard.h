#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QAbstractButton;
class QShortcut;
class QWidget;

namespace tabel::keys {

// Enter on a focused push button presses that button, default or not;
// Enter anywhere else is left to the window (its default button, if it has
// one). Qt's autoDefault gives the first half only in windows that have a
// default button: in one without, the first button that ever had the focus
// becomes the default for good, and Enter in a grid or a box would press
// it. Safe to call again for the same window.
void pressFocusedButtonOnEnter(QWidget* window);

// A key that presses `button` as a click would, only while the button can
// be clicked (shown and enabled: a role that disables "Удалить" disables
// its key too). The key is named in the button's tooltip.
// `scope` is where the key works: the button's window unless given (a
// grid, say, with Qt::WidgetShortcut).
QShortcut* pressOn(const QKeySequence& keys, QAbstractButton* button, QWidget* scope = nullptr,
                   Qt::ShortcutContext context = Qt::WindowShortcut);

// How a key reads in a tooltip: "Insert", "Delete", "Ctrl+2".
QString keyName(const QKeySequence& keys);

// Adds "keys" to what the widget's tooltip says, once.
void addKeysToTip(QWidget* widget, const QString& keys);

// F4 or Alt+Down in `box` runs `open` (a read-only box whose value comes
// from a chooser: the keyboard's way to the click that opens it).
void opensChooser(QWidget* box, std::function<void()> open);
inline const QString kChooserKeys = QStringLiteral("F4, Alt+Down");

// What is typed in `from` (a list's grid) goes on to `to` (its search box)
// while that is shown: letters, digits and Backspace; the arrows, Enter and
// Esc stay with the grid and the window.
void typingGoesTo(QWidget* from, QWidget* to);

} // namespace tabel::keys
