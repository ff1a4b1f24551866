#pragma once

#include "core/decimal.h"
#include "widgets/result_set_model.h"

#include <QTableView>

#include <optional>

namespace tabel {

// How a grouped grid groups: consecutive rows with the same `keyField`
// form a group, headed by a row with its `captionField` and closed by a
// bold footer row with `footerLabel` in `labelField` and, under each of
// `sumFields`, the sum of that column over the group's rows.
struct Grouping {
    QString keyField;
    QString captionField;
    QString labelField;
    QStringList sumFields;
    QString footerLabel = QStringLiteral("ИТОГО:");
};

// The rows of a result set with a header and a footer row per group.
class GroupedModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Header, Line, Footer };

    GroupedModel(ResultSet& rs, QList<ColumnSpec> columns, Grouping grouping, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    Kind kind(int row) const { return m_items.at(row).kind; }
    // The result set's row (0-based) of a line; -1 for headers and footers.
    int sourceRow(int row) const { return m_items.at(row).kind == Kind::Line ? m_items.at(row).source : -1; }
    int groupCount() const { return int(m_groups.size()); }
    // The footer's sum of a field for a group (0-based, in order).
    Decimal groupSum(int group, const QString& field) const;
    QString groupCaption(int group) const { return m_groups.at(group).caption; }
    const QList<ColumnSpec>& columns() const { return m_columns; }

    // Text colour of a column's cells and of its title; nothing: default.
    void setColumnColors(int column, std::optional<QColor> text, std::optional<QColor> title);

private:
    struct Item {
        Kind kind;
        int source; // the result set's row for a line, the group for others
    };
    struct Group {
        QString caption;
        QList<Decimal> sums; // one per sum field
    };
    void rebuild();

    ResultSet& m_rs;
    QList<ColumnSpec> m_columns;
    Grouping m_grouping;
    QList<Item> m_items;
    QList<Group> m_groups;
    QHash<int, std::pair<std::optional<QColor>, std::optional<QColor>>> m_colors;
};

// A read-only grid that groups the rows of a result set (see Grouping):
// whole-row selection, centred bold titles, group captions across the
// grid, bold footers.
class GroupedGrid : public QTableView {
    Q_OBJECT
public:
    explicit GroupedGrid(QWidget* parent = nullptr);

    void setSource(ResultSet* rs, const QList<ColumnSpec>& columns, const Grouping& grouping);
    GroupedModel* groupedModel() const { return m_model; }

protected:
    // Screen readers hear of the current cell by its place among the shown
    // columns (QTableView would count the hidden ones too).
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void spanHeaders();

    GroupedModel* m_model = nullptr;
};

} // namespace tabel
