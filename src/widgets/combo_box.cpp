/*
 * Installs the accessibility factory before any interface is asked for this box.
 */
#include "widgets/combo_box.h"

#include "widgets/accessibility.h"

namespace tabel {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    installAccessibility();
}

} // namespace tabel
