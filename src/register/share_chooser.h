#pragma once

#include "register/painting_store.h"
#include "widgets/data_grid.h"
#include "widgets/modal.h"

#include <QDialog>

namespace tabel {

// "Выбор операции (134)": the day's output of the shift, one row per
// worker, operation type, product kind and colour; the chosen row is what
// a share is taken from.
class ShareChooser : public QDialog, public Activatable {
    Q_OBJECT
public:
    ShareChooser(PaintingStore& store, QWidget* parent = nullptr);

    // Nothing when closed with "Выход".
    std::optional<ShareSource> choose(int shift, const QDate& date, ShareMode mode, QWidget* opener);
    void activate() override {}

    DataGrid* grid() const { return m_grid; }
    static QList<ColumnSpec> columns();

private:
    void chooseCurrent();

    PaintingStore& m_store;
    DataGrid* m_grid;
    std::optional<ShareSource> m_chosen;
};

} // namespace tabel
