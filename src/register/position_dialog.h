#pragma once

#include "register/position_entry.h"
#include "widgets/modal.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tabel {

class DataGrid;
class DigitsEdit;
class PriceList;
class ValueInputDialog;
class WorkerList;

// "Заведение новой позиции (11)" / "Изменение данных о позиции (11)": one
// shift record, and after its save the helper workers of it. Shows and
// collects; PositionEntry decides and writes.
class PositionDialog : public QDialog, public Activatable {
    Q_OBJECT
public:
    // What the dialog reads of the main register window when it opens.
    struct Register {
        std::function<QDate()> workDate;
        std::function<bool()> dayOff;
    };

    PositionDialog(DataModule& dm, ShiftRegister& reg, WorkerList& workers, PriceList& prices,
                   Register mainWindow, QWidget* parent);

    // "Добавить", "Изменить" and "Копия" of the main register window.
    void openAdd();
    void openChange(bool copy);

    void activate() override;
    PositionEntry& entry() { return m_entry; }
    ValueInputDialog* valueInput() const { return m_valueInput; }

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseWorker();
    void chooseOperation();
    void recalculate();
    void save();
    void startNew();
    void helpersTicked(bool on);
    void addHelper();
    void removeHelper();
    void saveHelpers(bool keepOpen);
    void setColorEnabled(bool on);
    void setPositionEnabled(bool on);
    void setHelpersEnabled(bool on);
    void clearInputs();
    PositionInput input() const;
    int showOver(QDialog* dialog);

    PositionEntry m_entry;
    ShiftRegister& m_reg;
    WorkerList& m_workers;
    PriceList& m_prices;
    Register m_main;
    ValueInputDialog* m_valueInput;

    QLineEdit* m_worker;    // Edit1
    QLineEdit* m_operation; // Edit2
    DigitsEdit* m_kolVo;    // Edit3
    DigitsEdit* m_brak;     // Edit4
    DigitsEdit* m_color;    // Edit5
    DigitsEdit* m_time;     // Edit6
    QLineEdit* m_cena;      // Edit7
    QLineEdit* m_base;      // Edit8
    QLineEdit* m_summa;     // Edit9
    QLabel* m_colorLabel;   // Label6
    QDateEdit* m_date;      // DTimeP
    QPushButton* m_record;  // Button1
    QPushButton* m_new;     // Button8
    QPushButton* m_exit;    // Button2
    QPushButton* m_pickWorker;    // Button3
    QPushButton* m_pickOperation; // Button4
    QCheckBox* m_helpersBox;      // CheckBox1
    DataGrid* m_helperGrid;       // DBGrid1
    QPushButton* m_helperAdd;     // Button5
    QPushButton* m_helperRemove;  // Button7
    QPushButton* m_helperSave;    // Button6
    bool m_helperPicking = false;
};

} // namespace tabel
