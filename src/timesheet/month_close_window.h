#pragma once

#include "widgets/modal.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QComboBox;
class QPushButton;

namespace tabel {

class DataGrid;
class Database;
class ResultSet;

// "Закрытие месяца": the months of a year with their state, who closed each
// and when; the administrator closes and opens them, every other role only
// sees the state.
class MonthCloseWindow : public QDialog, public Activatable {
    Q_OBJECT
public:
    MonthCloseWindow(Database& db, QWidget* parent);
    ~MonthCloseWindow() override;

    // Whether "Закрыть" and "Открыть" are offered (the login's role).
    void setMayChange(bool mayChange);
    // From the menu: the year and row of last month, then modal.
    void open(const QDate& today);
    void activate() override;

    int year() const;
    // Chooses a year and a month row.
    void choose(int year, int month);
    int month() const; // the current row's month, 0 when none

    // The commands of the buttons, for the current row.
    void changeMonth(bool close);
    void load();

    DataGrid* grid() const { return m_grid; }

private:
    void updateButtons();

    Database& m_db;
    std::unique_ptr<ResultSet> m_months;
    QComboBox* m_year = nullptr;
    DataGrid* m_grid = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_reopen = nullptr;
    bool m_mayChange = false;
};

} // namespace tabel
