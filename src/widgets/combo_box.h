#pragma once

#include <QComboBox>

namespace tabel {

// A combo box that a screen reader names by its label (or its accessible
// name), not by the entry it shows.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
};

} // namespace tabel
