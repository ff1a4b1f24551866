/*
 * Helpers that read a query whole into ReportData, turn month and date text into the half-open
 * periods and named parameters the report queries take, and filter loaded rows by product kind.
 */
#include "reports/report_query.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

namespace tabel::report {

ReportData loadReportData(Database& db, const QString& sql, const Params& params)
{
    ReportData data;
    auto q = db.exec(sql, params);
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i) {
        // Names are lowercased so layouts can name columns in lower case whatever case the driver
        // reports.
        data.fields << record.fieldName(i).toLower();
        // A column counts as numeric only for the metatypes listed; any other type gets false.
        switch (record.field(i).metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
            data.numeric << true;
            break;
        default:
            data.numeric << false;
        }
    }
    const int columns = int(data.fields.size());
    while (q.next()) {
        ReportData::Row row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << q.value(i);
        data.rows << row;
    }
    return data;
}

Period defaultPeriod(const QDate& today)
{
    const QDate first(today.year(), today.month(), 1);
    // Any day of March gives the first of February up to, not including, the first of March.
    return Period{first.addMonths(-1), first};
}

std::optional<Period> monthPeriod(const QString& text)
{
    static const QRegularExpression re(u"^(\\d{1,2})\\.(\\d{4})$"_qs);
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // "3.2024" gives the first of March 2024 up to the first of April; "13.2024" makes an invalid
    // date and yields nothing.
    const QDate first(m.captured(2).toInt(), m.captured(1).toInt(), 1);
    if (!first.isValid())
        return std::nullopt;
    return Period{first, first.addMonths(1)};
}

QString dateText(const QDate& date)
{
    return date.toString(u"dd.MM.yyyy"_qs);
}

std::optional<QDate> parseDate(const QString& text)
{
    static const QRegularExpression re(u"^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"_qs);
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // A day missing from its month, such as 31.02 in any year, fails isValid and yields nothing.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

Params periodParams(int count, const Period& period)
{
    Params p;
    for (int n = 1; n <= count; ++n)
        p.insert(u"data"_qs + QString::number(n), n % 2 == 1 ? period.from : period.to);
    return p;
}

std::function<bool(const ReportData::Row&)> kindFilter(ProductKind kind, const ReportData& data)
{
    if (kind == ProductKind::All)
        return {};
    const int column = data.fieldIndex(u"naimen"_qs);
    // Finished keeps rows whose naimen is 0 and Blanks rows whose naimen is 1; a row with a null
    // naimen is never kept.
    const int wanted = kind == ProductKind::Finished ? 0 : 1;
    return [column, wanted](const ReportData::Row& row) {
        const QVariant v = row.value(column);
        return !v.isNull() && v.toInt() == wanted;
    };
}

QString kindText(const QVariant& naimen)
{
    // A null naimen also gets "Заготовки".
    return !naimen.isNull() && naimen.toInt() == 0 ? u"Готовая продукция"_qs : u"Заготовки"_qs;
}

} // namespace tabel::report
