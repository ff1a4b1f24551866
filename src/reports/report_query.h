#pragma once

#include "data/database.h"
#include "reports/report_engine.h"

#include <QDate>

namespace tabel::report {

// Reads a query whole into the rows a report or a sheet prints.
ReportData loadReportData(Database& db, const QString& sql, const Params& params = {});

// A report period: records from `from` inclusive to `to` exclusive.
struct Period {
    QDate from;
    QDate to;
};

// The whole previous month; in January, December of the previous year.
Period defaultPeriod(const QDate& today);
// The month MM.YYYY as a period; nothing when the text is not a month.
std::optional<Period> monthPeriod(const QString& text);
// Dates as the office writes them, day first.
QString dateText(const QDate& date);
std::optional<QDate> parseDate(const QString& text);

// The period's parameters data1 ... dataN: odd numbers take the start,
// even numbers the end.
Params periodParams(int count, const Period& period);

// The product kind choice: all, finished products (naimen 0) or blanks
// (naimen 1), applied to the loaded rows.
enum class ProductKind { All = 0, Finished = 1, Blanks = 2 };
std::function<bool(const ReportData::Row&)> kindFilter(ProductKind kind, const ReportData& data);

// "Готовая продукция" for naimen 0, "Заготовки" otherwise.
QString kindText(const QVariant& naimen);

} // namespace tabel::report
