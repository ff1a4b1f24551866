/*
 * Lays a result set out as groups: for each run of consecutive rows with equal key text,
 * GroupedModel keeps a header item, one line item per result-set row and a footer item with the
 * group's sums, and data() renders each item by its kind. The model rebuilds this item list on
 * construction and on every ResultSet::reset, between beginResetModel and endResetModel.
 * GroupedGrid makes and owns the model in setSource. It applies the column widths and hiding, then
 * spans each header row across the shown columns again after every model reset, since spans belong
 * to row numbers that a rebuild changes.
 */
#include "widgets/grouped_grid.h"

#include "widgets/accessibility.h"

#include <QFont>
#include <QHeaderView>

namespace tabel {

namespace {

// Null gives a default Decimal, doubles and floats convert through fromDouble, and anything else
// is parsed from its text; text that does not parse also falls back to a default Decimal, so one
// bad value does not stop the group's sum.
Decimal exact(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Decimal::fromDouble(v.toDouble());
    return Decimal::parse(v.toString()).value_or(Decimal());
}

QFont boldFont()
{
    QFont f;
    f.setBold(true);
    return f;
}

} // namespace

GroupedModel::GroupedModel(ResultSet& rs, QList<ColumnSpec> columns, Grouping grouping, QObject* parent)
    : QAbstractTableModel(parent), m_rs(rs), m_columns(std::move(columns)), m_grouping(std::move(grouping))
{
    rebuild();
    connect(&m_rs, &ResultSet::reset, this, [this] {
        beginResetModel();
        rebuild();
        endResetModel();
    });
}

void GroupedModel::rebuild()
{
    m_items.clear();
    m_groups.clear();
    // The key column is looked up once by name and then read by index for every row; the caption
    // and sum fields are read by name.
    const int key = m_rs.fieldIndex(m_grouping.keyField);
    QVariant current;
    for (int row = 0; row < m_rs.rowCount(); ++row) {
        const QVariant k = m_rs.value(row, key);
        if (m_groups.isEmpty() || k.toString() != current.toString()) {
            // The previous group is closed with its footer before the next header, so each footer
            // sits right after its own lines.
            if (!m_groups.isEmpty())
                m_items << Item{Kind::Footer, int(m_groups.size()) - 1};
            Group g;
            g.caption = m_rs.value(row, m_grouping.captionField).toString().trimmed();
            // One sum slot per sum field, in the same order, so sums[s] always belongs to
            // sumFields[s].
            g.sums.resize(m_grouping.sumFields.size());
            m_groups << g;
            m_items << Item{Kind::Header, int(m_groups.size()) - 1};
            current = k;
        }
        Group& g = m_groups.last();
        for (int s = 0; s < m_grouping.sumFields.size(); ++s)
            g.sums[s] = g.sums[s] + exact(m_rs.value(row, m_grouping.sumFields[s]));
        m_items << Item{Kind::Line, row};
    }
    // The last group gets its footer here because no key change follows it; an empty result set
    // leaves both lists empty.
    if (!m_groups.isEmpty())
        m_items << Item{Kind::Footer, int(m_groups.size()) - 1};
}

Decimal GroupedModel::groupSum(int group, const QString& field) const
{
    const qsizetype s = m_grouping.sumFields.indexOf(field);
    // A field that is not a sum field gives a default Decimal; the group index is only checked by
    // at().
    return s < 0 ? Decimal() : m_groups.at(group).sums.at(s);
}

void GroupedModel::setColumnColors(int column, std::optional<QColor> text, std::optional<QColor> title)
{
    // Both colours are stored together; a missing text colour leaves line cells in the default
    // colour, and a missing title colour does the same for the header.
    m_colors[column] = {text, title};
    // With no items, index(-1, column) would be invalid, so only the title change is announced.
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0, column), index(int(m_items.size()) - 1, column), {Qt::ForegroundRole});
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

int GroupedModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int GroupedModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GroupedModel::data(const QModelIndex& index, int role) const
{
    // The row check matters while a reset is under way and the view may still ask about rows that
    // no longer exist.
    if (!index.isValid() || index.row() >= m_items.size() || index.column() >= m_columns.size())
        return {};
    const Item& item = m_items[index.row()];
    const ColumnSpec& column = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (item.kind) {
        case Kind::Header:
            return m_groups[item.source].caption;
        case Kind::Footer: {
            // The footer label goes into whichever column shows the label, key or caption field,
            // so it sits where a line shows its name.
            if (column.field == m_grouping.labelField || column.field == m_grouping.keyField
                || column.field == m_grouping.captionField)
                return m_grouping.footerLabel;
            const qsizetype s = m_grouping.sumFields.indexOf(column.field);
            if (s < 0)
                return {};
            // Footers use two decimals when the column fixes none, and the point becomes the
            // decimal comma used elsewhere in the grid.
            return m_groups[item.source].sums[s].toString(column.decimals < 0 ? 2 : column.decimals).replace(u'.', u',');
        }
        case Kind::Line: {
            const QVariant v = m_rs.value(item.source, column.field);
            // Lines format like ResultSetModel, but with the column's fixed decimals and without
            // the per-column widening to maxDecimals.
            if (v.typeId() == QMetaType::QString && m_rs.fieldType(column.field).id() == QMetaType::Double) {
                if (const auto d = Decimal::parse(v.toString()))
                    return d->toString(column.decimals).replace(u'.', u',');
            }
            return ResultSetModel::displayText(v, column.decimals);
        }
        }
        return {};
    case Qt::TextAlignmentRole:
        // Captions are left-aligned whatever the column's alignment, because the header cell is
        // spanned across the grid.
        if (item.kind == Kind::Header)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    case Qt::FontRole:
        if (item.kind != Kind::Line)
            return boldFont();
        return {};
    case Qt::BackgroundRole:
        // Header rows get a grey fill and footers a paler one, so the groups stand apart from the
        // plain lines.
        if (item.kind == Kind::Header)
            return QColor(0xE8, 0xE8, 0xE8);
        if (item.kind == Kind::Footer)
            return QColor(0xF4, 0xF4, 0xF4);
        return {};
    case Qt::ForegroundRole:
        if (item.kind == Kind::Line) {
            // Only line cells take the column's text colour; headers and footers keep the default.
            if (auto it = m_colors.find(index.column()); it != m_colors.end() && it->first)
                return *it->first;
        }
        return {};
    default:
        return {};
    }
}

QVariant GroupedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[section].title;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::FontRole:
        return boldFont();
    case Qt::ForegroundRole:
        if (auto it = m_colors.find(section); it != m_colors.end() && it->second)
            return *it->second;
        return {};
    default:
        return {};
    }
}

GroupedGrid::GroupedGrid(QWidget* parent) : QTableView(parent)
{
    installAccessibility();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Tab and Shift+Tab go on to the next control; the arrows move inside.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // The rows are kept a little taller than the font, 6 pixels over its height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultSectionSize(64);
    // Day columns of a month sheet are two digits wide.
    horizontalHeader()->setMinimumSectionSize(16);
    QPalette p = palette();
    // The inactive highlight is set to the active one, so the selected row stays visible after the
    // grid loses focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

void GroupedGrid::setSource(ResultSet* rs, const QList<ColumnSpec>& columns, const Grouping& grouping)
{
    // The old model is taken before setModel, because the view forgets it then; it is deleted only
    // if the grid is its parent, and only later, once the current event has finished.
    QAbstractItemModel* old = model();
    // A null result set leaves the grid with no model and no columns.
    m_model = rs ? new GroupedModel(*rs, columns, grouping, this) : nullptr;
    setModel(m_model);
    if (old && old->parent() == this)
        old->deleteLater();
    if (!m_model)
        return;
    for (int i = 0; i < columns.size(); ++i) {
        // Only positive widths are applied; -1 keeps the header's default size of 64 pixels.
        if (columns[i].width > 0)
            setColumnWidth(i, columns[i].width);
        setColumnHidden(i, columns[i].hidden);
    }
    // A new connection comes with each new model; the old model's connection goes away when that
    // model is deleted.
    connect(m_model, &QAbstractItemModel::modelReset, this, &GroupedGrid::spanHeaders);
    spanHeaders();
}

void GroupedGrid::spanHeaders()
{
    clearSpans();
    if (!m_model)
        return;
    // The caption reads across the grid from the first shown column.
    int first = 0;
    // The span starts at the first column that is not hidden, so the caption is not lost inside a
    // hidden column.
    while (first < m_model->columnCount() && isColumnHidden(first))
        ++first;
    // With five columns and column 0 hidden, first is 1 and the span is 4; hidden columns to the
    // right of first stay inside the span.
    const int span = m_model->columnCount() - first;
    // A single shown column needs no span, and setSpan rejects a span of 1 by 1.
    if (span < 2)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->kind(row) == GroupedModel::Kind::Header)
            setSpan(row, first, 1, span);
    }
}

void GroupedGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The screen reader hears of the cell before the base class handles the move.
    announceCurrent(this, current);
    QAbstractItemView::currentChanged(current, previous); // past QTableView's own word
}

void GroupedGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    announceSelection(this, selected, deselected);
    QAbstractItemView::selectionChanged(selected, deselected);
}

} // namespace tabel
