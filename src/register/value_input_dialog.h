#pragma once

#include "core/decimal.h"

#include <QDialog>

#include <optional>

class QLabel;

namespace tabel {

class DigitsEdit;

// "Ввод данных (132)": asks for one whole number (a helper's hours) about
// the worker whose name it shows.
class ValueInputDialog : public QDialog {
    Q_OBJECT
public:
    explicit ValueInputDialog(QWidget* parent = nullptr);

    // Shows the dialog over `opener` for `fio`; the hours typed, or nothing
    // when cancelled or refused.
    std::optional<Decimal> ask(QWidget* opener, const QString& fio);

    DigitsEdit* valueBox() const { return m_value; }

private:
    void record();

    QLabel* m_name;
    DigitsEdit* m_value;
    std::optional<Decimal> m_hours;
};

} // namespace tabel
