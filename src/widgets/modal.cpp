/*
 * Opens a dialog modally between two activation steps, the dialog's and then its opener's, and
 * guards both.
 */
#include "widgets/modal.h"

#include "widgets/guard.h"
#include "widgets/keyboard.h"

#include <QDialog>
#include <QPointer>

namespace tabel {

int showModal(QDialog* dialog, QWidget* opener)
{
    // The QPointer becomes null if the opener is deleted while the dialog runs, so its activation
    // is skipped instead of touching a deleted window.
    QPointer<QWidget> back(opener);
    keys::pressFocusedButtonOnEnter(dialog);
    if (auto* a = dynamic_cast<Activatable*>(dialog))
        runGuarded([a] { a->activate(); });
    const int result = dialog->exec();
    if (back) {
        if (auto* a = dynamic_cast<Activatable*>(back.data()))
            runGuarded([a] { a->activate(); });
    }
    return result;
}

} // namespace tabel
