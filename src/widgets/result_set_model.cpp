/*
 * Shows a result set through column specs and works out, on construction and on every reset, how
 * many decimals each column shows. Cell colours and bold type come from an optional styler hook,
 * and title colours come from a table set per column.
 */
#include "widgets/result_set_model.h"

#include "core/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QFont>

namespace tabel {

ResultSetModel::ResultSetModel(ResultSet& rs, QList<ColumnSpec> columns, QObject* parent)
    : QAbstractTableModel(parent), m_rs(rs), m_columns(std::move(columns))
{
    countDecimals();
    connect(&m_rs, &ResultSet::reset, this, [this] {
        beginResetModel();
        countDecimals();
        endResetModel();
    });
}

void ResultSetModel::countDecimals()
{
    m_decimals.clear();
    for (const ColumnSpec& column : std::as_const(m_columns)) {
        int places = column.decimals;
        // Widening only happens when maxDecimals is above the fixed decimals and the result set is
        // open; otherwise the column keeps its fixed count, which may be -1.
        if (column.maxDecimals > column.decimals && m_rs.isOpen()) {
            // The scan stops early once a column reaches its maximum.
            for (int row = 0; row < m_rs.rowCount() && places < column.maxDecimals; ++row) {
                const QVariant v = m_rs.value(row, column.field);
                if (v.isNull())
                    continue;
                const std::optional<Decimal> d = v.typeId() == QMetaType::Double ? Decimal::fromDouble(v.toDouble())
                                                                                  : Decimal::parse(v.toString());
                // Places only grow, so the column ends up with what its most precise value needs.
                // With decimals 0, maxDecimals 3 and the values 1.5 and 2.25, 1.5 raises places to
                // 1 and 2.25 raises it to 2. Text that does not parse is skipped.
                while (d && places < column.maxDecimals && d->rounded(places) != *d)
                    ++places;
            }
        }
        // There is one entry per column in column order, which decimalsOf relies on.
        m_decimals << places;
    }
}

int ResultSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rs.rowCount();
}

int ResultSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString ResultSetModel::displayText(const QVariant& value, int decimals)
{
    // Null shows empty; dates are day first, and floating numbers are rounded to the given
    // decimals with a comma.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(u"dd.MM.yyyy"_qs);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(u"dd.MM.yyyy hh:mm"_qs);
    case QMetaType::Double:
    case QMetaType::Float: {
        const Decimal d = Decimal::fromDouble(value.toDouble());
        return d.toString(decimals).replace(u'.', u',');
    }
    default:
        return value.toString();
    }
}

QVariant ResultSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const ColumnSpec& column = m_columns[index.column()];
    switch (role) {
    case Qt::ToolTipRole: // narrow columns cut long texts off
    case Qt::DisplayRole: {
        const QVariant v = m_rs.value(index.row(), column.field);
        // Exact numbers from the server come as text: show them with the
        // decimal comma like the floating ones.
        if (v.typeId() == QMetaType::QString && m_rs.fieldType(column.field).id() == QMetaType::Double) {
            if (const auto d = Decimal::parse(v.toString()))
                return d->toString(decimalsOf(index.column())).replace(u'.', u',');
        }
        return displayText(v, decimalsOf(index.column()));
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: {
        // The styler is called once for each of the three roles, so it should not depend on being
        // called only once per cell.
        if (!m_styler)
            return {};
        CellStyle style;
        m_styler(m_rs, index.row(), column.field, style);
        if (role == Qt::ForegroundRole && style.foreground)
            return *style.foreground;
        if (role == Qt::BackgroundRole && style.background)
            return *style.background;
        if (role == Qt::FontRole && style.bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    default:
        return {};
    }
}

void ResultSetModel::setTitleColor(int column, std::optional<QColor> color)
{
    // A colour of none removes the entry, so the header goes back to its own colour.
    if (color)
        m_titleColors.insert(column, *color);
    else
        m_titleColors.remove(column);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

QVariant ResultSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::ForegroundRole && m_titleColors.contains(section))
        return m_titleColors.value(section);
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

} // namespace tabel
