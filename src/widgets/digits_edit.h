#pragma once

#include <QLineEdit>

namespace tabel {

// A number box that takes the digits 0-9 and Backspace from the keyboard;
// every other printable key is swallowed. Caret keys, Delete and shortcuts
// work as usual. Pasted text is not filtered: whoever reads the box checks
// it (and says so to the operator) before using it.
class DigitsEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DigitsEdit(QWidget* parent = nullptr);

Q_SIGNALS:
    // Focus left the box (the position dialog recalculates then).
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace tabel
