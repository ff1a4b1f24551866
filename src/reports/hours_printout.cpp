/*
 * Produces the monthly hours printout in three steps. The SQL sums the day columns d1..d31 of
 * h_tabel for the given month and year, one row per person name. The layout draws a landscape
 * page: a header with the period label, the day numbers and a total column, then one line per row
 * with the name, each day's sum and a bold total computed while laying out. loadHoursPrintout
 * binds the month and year. hoursPrintoutPages lays the rows out and passes the label on as a band
 * parameter.
 */
#include "reports/hours_printout.h"

#include "data/worker_match.h"
#include "reports/report_query.h"

namespace tabel::report {

namespace {

constexpr int kDays = 31;
constexpr qreal kNameWidth = 50;
constexpr qreal kDayWidth = 6.8;
constexpr qreal kRowHeight = 5;

// Day 1 starts right after the 50 mm name column. Day 31 starts at 50 + 30 × 6.8 = 254 mm, and
// dayLeft(32) = 260.8 mm is where the total column begins.
qreal dayLeft(int day)
{
    return kNameWidth + (day - 1) * kDayWidth;
}

} // namespace

QString hoursPrintoutSql()
{
    // Grouping and ordering by the fio alias gives one line per name in name order, summed over
    // all timesheet rows that match that person through the %1 condition.
    return uR"(select person.s_caption fio,sum(d1) as sd1,sum(d2) as sd2,sum(d3) as sd3,sum(d4) as sd4,
sum(d5) as sd5,sum(d6) as sd6,sum(d7) as sd7,sum(d8) as sd8,sum(d9) as sd9,
sum(d10) as sd10,sum(d11) as sd11,sum(d12) as sd12,sum(d13) as sd13,
sum(d14) as sd14,sum(d15) as sd15,sum(d16) as sd16,sum(d17) as sd17,
sum(d18) as sd18,sum(d19) as sd19,sum(d20) as sd20,sum(d21) as sd21,
sum(d22) as sd22,sum(d23) as sd23,sum(d24) as sd24,sum(d25) as sd25,
sum(d26) as sd26,sum(d27) as sd27,sum(d28) as sd28,sum(d29) as sd29,
sum(d30) as sd30,sum(d31) as sd31 from accounts_dep.h_tabel, cmn_contractor.person person where
%1 and month=:mnth and
year=:yea group by fio order by fio)"_qs.arg(workerByCode(u"person"_qs, u"h_tabel.w_id"_qs));
}

Layout hoursPrintoutLayout()
{
    Layout l;
    l.orientation = Orientation::Landscape;
    l.pointSize = 8;
    const qreal w = l.contentWidth();
    // The total column runs from 260.8 mm to the content width w, whatever that width is for this
    // paper and orientation.
    const qreal total = dayLeft(kDays + 1);

    Band header;
    header.height = 7;
    header.lineAbove = true;
    header.lineBelow = true;
    header.bold = true;
    header.cells << exprCell(QRectF(0, 1, kNameWidth, kRowHeight), [](const BandContext& c) {
        // An empty or missing label parameter falls back to kHoursPrintoutLabel.
        const QString label = c.param(u"label"_qs).toString();
        return label.isEmpty() ? kHoursPrintoutLabel : label;
    });
    for (int day = 1; day <= kDays; ++day)
        header.cells << textCell(QRectF(dayLeft(day), 1, kDayWidth, kRowHeight), QString::number(day), kCentre);
    header.cells << textCell(QRectF(total, 1, w - total, kRowHeight), u"Итого"_qs, kCentre);
    l.pageHeader = header;

    l.detail.height = kRowHeight;
    l.detail.lineAbove = true;
    l.detail.lineBelow = true;
    l.detail.cells << fieldCell(QRectF(1, 0, kNameWidth - 1, kRowHeight), u"fio"_qs);
    for (int day = 1; day <= kDays; ++day) {
        // The field names sd1..sd31 must match the aliases in hoursPrintoutSql().
        l.detail.cells << fieldCell(QRectF(dayLeft(day), 0, kDayWidth, kRowHeight), u"sd"_qs + QString::number(day),
                                    Mask::None, kCentre);
    }
    // A day without hours is empty on paper and 0 in the total.
    Cell sum = exprCell(QRectF(total, 0, w - total - 1, kRowHeight), [](const BandContext& c) {
        Decimal s;
        for (int day = 1; day <= kDays; ++day)
            s = s + c.number(u"sd"_qs + QString::number(day));
        return formatNumber(s, Mask::None);
    }, kRight);
    sum.bold = true;
    l.detail.cells << sum;
    l.pageFooter = pageNumberFooter(w);
    return l;
}

ReportData loadHoursPrintout(Database& db, int month, int year)
{
    // The names mnth and yea must match the :mnth and :yea placeholders in the SQL.
    return loadReportData(db, hoursPrintoutSql(), {{u"mnth"_qs, month}, {u"yea"_qs, year}});
}

PageModel hoursPrintoutPages(const ReportData& data, const QString& label)
{
    // The label reaches the header only through this parameter, which the header's expression cell
    // reads.
    return layOut(hoursPrintoutLayout(), data, {{u"label"_qs, label}});
}

} // namespace tabel::report
