#pragma once

#include "reference/choice.h"
#include "register/painting_store.h"
#include "register/shift_register.h"
#include "widgets/data_grid.h"
#include "widgets/modal.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tabel {

class ShareChooser;

// The painting operator dialog: a painting operator ("Покраска") or a
// brigade helper ("Бригада") is paid by shares of the day's output of the
// shift; the dialog collects the shares and his hours and saves his one
// shift record.
class PaintingDialog : public QDialog, public Activatable {
    Q_OBJECT
public:
    // The worker list opened as a chooser.
    using PainterChooser = std::function<std::optional<Choice>()>;

    PaintingDialog(Database& db, ShiftRegister& reg, std::function<QDate()> workDate, QWidget* parent = nullptr);

    void setPainterChooser(PainterChooser chooser) { m_choosePainter = std::move(chooser); }
    // "Покраска" or "Бригада" of the main register window: shows the dialog
    // modally, then reads the register's current shift again.
    void open(ShareMode mode, QWidget* opener);
    void activate() override;

    PaintingStore& store() { return m_store; }
    ShareChooser* chooser() const { return m_chooser; }
    ShareMode mode() const { return m_mode; }
    static QList<ColumnSpec> columns();

    void done(int result) override;

private:
    void choosePainter();
    void addShare();
    void removeShare();
    void save();
    void showTotals();
    std::optional<int> workedHours() const;

    PaintingStore m_store;
    ShiftRegister& m_reg;
    std::function<QDate()> m_workDate;
    PainterChooser m_choosePainter;
    ShareChooser* m_chooser;
    ShareMode m_mode = ShareMode::Painting;

    QLineEdit* m_fio;
    QLineEdit* m_money;
    QLineEdit* m_hours;
    QLineEdit* m_worked;
    QLabel* m_perHour;
    QLabel* m_total;
    DataGrid* m_grid;
    QPushButton* m_add;
    QPushButton* m_remove;
};

} // namespace tabel
