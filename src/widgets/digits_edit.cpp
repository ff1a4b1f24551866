#include "widgets/digits_edit.h"

#include <QKeyEvent>

namespace tabel {

DigitsEdit::DigitsEdit(QWidget* parent) : QLineEdit(parent) {}

void DigitsEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (!text.isEmpty() && event->key() != Qt::Key_Backspace) {
        const QChar c = text.at(0);
        if (c.isPrint() && !(c >= u'0' && c <= u'9')) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DigitsEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Only a move to another control of the same window counts; another
    // window or a pop-up coming up does not.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit left();
}

} // namespace tabel
