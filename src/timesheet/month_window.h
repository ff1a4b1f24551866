#pragma once

#include "spreadsheet/excel_export.h"
#include "timesheet/month_sheet.h"
#include "widgets/modal.h"

#include <QColor>
#include <QDialog>

#include <memory>
#include <optional>

class QComboBox;
class QPushButton;
class QTableView;

namespace tabel {

class ResultSetModel;

// What the month windows draw alike.
namespace month_look {
QColor weekend();
QColor silver();
QColor paleGreen();
// A day column's title: silver past the month's end, red on a day off.
std::optional<QColor> dayTitle(const DayColumn& day);
} // namespace month_look

// The frame every month window shares: the month and year lists, the
// sheet's "Excel" button with the rows written in its caption, the workbook
// export behind it, and the day titles coloured for the month shown. Each
// window lays these out, connects the lists as it reloads and reads its
// month in load().
class MonthWindow : public QDialog, public Activatable {
    Q_OBJECT
public:
    int year() const;
    int month() const;
    // Reads the month the lists show.
    virtual void load() = 0;

    ExcelExport& excel() { return m_excel; }

protected:
    // `yearName` is the year list's object name. `excel` is the export the
    // window writes through, shared with other windows; without one the
    // window has its own.
    MonthWindow(const QString& yearName, ExcelExport* excel, QWidget* parent);
    ~MonthWindow() override;

    QComboBox* monthBox() const { return m_month; }
    QComboBox* yearBox() const { return m_year; }
    QPushButton* excelButton() const { return m_excelButton; }

    // Replaces the years offered, then selects `wanted` (the first year
    // when it is not offered); emits no change.
    void setYears(const QList<int>& years, int wanted);
    // Selects a month and an offered year without loading; false when the
    // year is not offered (the year list then stays as it is).
    bool selectMonth(int year, int month);
    // "Ноябрь 2026", as the lists show the month.
    QString shownMonth() const;

    // The export button's caption counting the rows written.
    SheetProgress exportProgress() const;
    // Gives the export button its own caption back.
    void resetExcelCaption();

    // Widens the window so that every column of `grid` shows without a
    // horizontal scroll bar, as far as the screen allows.
    void widenToShow(QTableView* grid);

    // Colours the titles of the day columns (day d in firstDayColumn + d - 1).
    static void colourDayTitles(ResultSetModel* model, int firstDayColumn, const QList<DayColumn>& days);

private:
    std::unique_ptr<ExcelExport> m_ownExcel;
    ExcelExport& m_excel;
    QComboBox* m_month;
    QComboBox* m_year;
    QPushButton* m_excelButton;
};

} // namespace tabel
