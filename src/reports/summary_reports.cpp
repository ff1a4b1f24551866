/*
 * Defines the four summary reports: for each, the SQL that sums a period's records, the number of
 * period parameters it takes, the title prefix and a band layout that groups, prints and totals
 * the rows. summaryReportInfo and summaryReportLayout map a SummaryReport value to these.
 * loadSummaryReport runs the query with periodParams and attaches the kind filter, and
 * summaryReportPages lays the rows out with the title as the "title" parameter. In the layouts,
 * c.sum reads totals of the fields listed in sumFields, while c.number reads per-row values that
 * the SQL repeats on every line of a group, such as a worker's f_sum7.
 */
#include "reports/summary_reports.h"

#include "data/worker_match.h"

namespace tabel::report {

namespace {

// Colours of the bands.
constexpr Rgb kTitleGrey = 0xF4F4F4;
constexpr Rgb kGroupGrey = 0xE0E0E0;
// Fill of total cells inside footers, applied through shaded.
constexpr Rgb kSumShade = 0xEFEFEF;
constexpr Rgb kSummaryGrey = 0xDCDCDC;

// Kept as text and parsed where used, so the division runs in Decimal.
const QString kRk = u"1.2"_qs; // the coefficient the headings call "Р/К"

// The month's records are summed per worker, nomenclature group, operation
// type, kind and colour (the report's lines) before they meet the names,
// and the worker's maintenance and average piecework once per worker and
// group: the sums joined to the lines, not looked up per line. Lines tied on
// the order the report prints in come by kind, colour and worker.
QString workerSummarySql()
{
    // Takes eight parameters: data1 and data2 bound the fatigue sums, data3 and data4 the shift
    // records, data5 to data8 the two report-wide totals. periodParams gives every odd one the
    // start and every even one the end, so all parts cover one period. %1 becomes the
    // person-to-worker condition from workerByCode. f_sum78 sums each worker's fatigue records
    // over all id_o values, and the two _all columns are scalar subqueries repeated on every row.
    return uR"(with maintenance as (
select f.id_p, f.id_nom,
sum(f.cnt*f.price) filter (where f.id_o=7777) f_sum7,
sum(f.cnt*f.price) filter (where f.id_o=7778) f_sum8
from accounts_dep.fatigue f where f.d_date<:data2 and f.d_date>=:data1 and f.id_o in (7777,7778)
group by f.id_p, f.id_nom),
worker as (
select f.id_p, sum(f.cnt*f.price) f_sum78 from accounts_dep.fatigue f where f.d_date<:data2 and f.d_date>=:data1
group by f.id_p),
work as (
select smena.w_id, izdel.id_nom, izdel.nom, oper.vid, oper.naimen, smena.color, sum(smena.kol_vo-smena.brak) good,
sum((kol_vo-brak)*smena.cena) money
from accounts_dep.smena, accounts_dep.izdel, accounts_dep.oper
where izdel.id=smena.i_id and oper.id=smena.o_id and smena.data<:data4 and smena.data>=:data3
group by smena.w_id, izdel.id_nom, izdel.nom, oper.vid, oper.naimen, smena.color),
line as (
select person.s_caption fio, sum(work.good)::numeric(10,2) as kolvo, vid_oper.vid, sum(work.money)::numeric(10,2) as summa,
work.nom, work.naimen, work.color, work.w_id, work.id_nom
from cmn_contractor.person person, work, accounts_dep.vid_oper
where %1 and vid_oper.id=work.vid
group by fio, work.nom, vid_oper.vid, work.w_id, work.id_nom, work.naimen, work.color)
select line.fio, line.kolvo, line.vid, line.summa, line.nom, line.naimen, line.color,
coalesce(m.f_sum7,0)::numeric(10,2) f_sum7, coalesce(m.f_sum8,0)::numeric(10,2) f_sum8,
coalesce(w.f_sum78,0)::numeric(10,2) f_sum78,
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) from accounts_dep.fatigue f where f.d_date<:data6 and f.d_date>=:data5 and f.id_o=7777) f_sum7_all,
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) from accounts_dep.fatigue f where f.d_date<:data8 and f.d_date>=:data7 and f.id_o=7778) f_sum8_all
from line left join maintenance m on m.id_p=line.w_id and m.id_nom=line.id_nom
left join worker w on w.id_p=line.w_id
order by line.fio, line.nom, line.vid, line.naimen, line.color, line.w_id, line.id_nom)"_qs
        .arg(workerByCode(u"person"_qs, u"work.w_id"_qs));
}

// Takes two parameters; kolvo counts good pieces, kol_vo minus brak, and mass is izdel.massa times
// those pieces rounded to two places. Rows are ordered by nom, so each nom group arrives together.
const QString kProductSummarySql = uR"(select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,
izdel.nom, oper.naimen, color,  round((izdel.massa*sum(smena.kol_vo-smena.brak))::numeric,2) as mass
from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper where izdel.id=smena.i_id and vid_oper.id=oper.vid
and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 
group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by izdel.nom)"_qs;

// The worker's maintenance and average piecework are summed once per worker
// in `maintenance` and joined to each of the worker's lines: a sum looked up
// per printed line costs as many passes over the records as there are lines.
// The records are summed per worker, product, operation and colour before
// they meet the names: a plant enters the same line many times a month.
// Lines tied on the order the report prints in come by colour and worker.
QString detailedWorkerSql()
{
    // Unlike the summary query, the fatigue sums here are grouped by worker only and split by
    // i_night into day and night money (cnt*price) and hours (cnt), eight sums in all. sum_time,
    // kolvo and brk count every piece made and rejected, while summa and s_prize are on good
    // pieces only. The eight parameters follow the same odd and even pattern.
    return uR"(with maintenance as (
select f.id_p,
sum(f.cnt*f.price) filter (where f.id_o=7777 and f.i_night=0) f_sum7,
sum(f.cnt*f.price) filter (where f.id_o=7777 and f.i_night=1) f_sum7_n,
sum(f.cnt*f.price) filter (where f.id_o=7778 and f.i_night=0) f_sum8,
sum(f.cnt*f.price) filter (where f.id_o=7778 and f.i_night=1) f_sum8_n,
sum(f.cnt) filter (where f.id_o=7777 and f.i_night=0) f_sum7h,
sum(f.cnt) filter (where f.id_o=7777 and f.i_night=1) f_sum7h_n,
sum(f.cnt) filter (where f.id_o=7778 and f.i_night=0) f_sum8h,
sum(f.cnt) filter (where f.id_o=7778 and f.i_night=1) f_sum8h_n
from accounts_dep.fatigue f where f.d_date<:data2 and f.d_date>=:data1 and f.id_o in (7777,7778)
group by f.id_p),
work as (
select smena.w_id, smena.i_id, smena.o_id, smena.color, sum(time) t, sum(smena.kol_vo) made, sum(smena.brak) brk,
sum((kol_vo-brak)*smena.cena) money, sum(prize*(kol_vo-brak)*cena/100) prize
from accounts_dep.smena where smena.data<:data4 and smena.data>=:data3
group by smena.w_id, smena.i_id, smena.o_id, smena.color),
line as (
select s_caption fio, izdel.marka, vid_oper.vid, oper.naimen, sum(work.t)::bigint as sum_time,
sum(work.made)::numeric(10,2) as kolvo, sum(work.brk)::bigint as brk, sum(work.money)::numeric(10,2) as summa,
work.color, sum(work.prize)::numeric(10,2) as s_prize, work.w_id
from cmn_contractor.person person,accounts_dep.izdel,accounts_dep.oper,work,accounts_dep.vid_oper
where work.o_id=oper.id and %1 and work.i_id=izdel.id and oper.vid=vid_oper.id
group by fio, marka,vid_oper.vid, oper.naimen, work.color, work.w_id)
select line.fio, line.marka, line.vid, line.naimen, line.sum_time, line.kolvo, line.brk, line.summa, line.color, line.s_prize,
coalesce(m.f_sum7,0)::numeric(10,2) f_sum7, coalesce(m.f_sum7_n,0)::numeric(10,2) f_sum7_n,
coalesce(m.f_sum8,0)::numeric(10,2) f_sum8, coalesce(m.f_sum8_n,0)::numeric(10,2) f_sum8_n,
coalesce(m.f_sum7h,0)::numeric(10,2) f_sum7h, coalesce(m.f_sum7h_n,0)::numeric(10,2) f_sum7h_n,
coalesce(m.f_sum8h,0)::numeric(10,2) f_sum8h, coalesce(m.f_sum8h_n,0)::numeric(10,2) f_sum8h_n,
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) from accounts_dep.fatigue f where f.d_date<:data6 and f.d_date>=:data5 and f.id_o=7777) f_sum7_all,
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) from accounts_dep.fatigue f where f.d_date<:data8 and f.d_date>=:data7 and f.id_o=7778) f_sum8_all
from line left join maintenance m on m.id_p=line.w_id
order by line.fio, line.marka, line.vid, line.naimen, line.color, line.w_id)"_qs
        .arg(workerByCode(u"person"_qs, u"work.w_id"_qs));
}

// Takes two parameters; kolvo and mass count every piece made, rejects included, while summa is on
// good pieces only.
const QString kDetailedProductSql = uR"(select izdel.marka, vid_oper.vid vid, oper.naimen, izdel.nom,
sum(smena.kol_vo)::numeric as kolvo, sum(smena.brak) as brk, 
sum((kol_vo-brak)*smena.cena) as summa, color, round((izdel.massa*sum(smena.kol_vo))::numeric,2) as mass 
from accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper where smena.o_id=oper.id and smena.i_id=izdel.id 
and smena.o_id=oper.id and oper.vid=vid_oper.id and smena.data<:data2 and 
smena.data>=:data1 group by izdel.nom, marka, vid_oper.vid, oper.naimen, color,massa 
order by izdel.nom,marka, vid_oper.vid, oper.naimen)"_qs;

// An amount without the coefficient, to the mask's places.
Decimal withoutRk(const Decimal& amount, Mask mask)
{
    // Divides by 1.2 to the mask's decimal places, so 120.00 becomes 100.00; a failed division
    // gives a zero Decimal.
    return amount.divided(*Decimal::parse(kRk), placesOf(mask)).value_or(Decimal{});
}

QString noRk(const Decimal& amount, Mask mask)
{
    return formatNumber(withoutRk(amount, mask), mask);
}

Cell shaded(Cell c)
{
    // The cell is taken by value, so only the returned copy is shaded.
    c.fill = kSumShade;
    return c;
}

// The report header: the title label on light grey, headings below it when
// the layout has any, and a thin empty spacer.
Band titleBand(qreal width, const QList<Cell>& headings = {})
{
    Band b;
    // The text comes from the "title" parameter that summaryReportParams supplies.
    Cell title = exprCell(QRectF(0, 0, width, 7), [](const BandContext& c) { return c.param(u"title"_qs).toString(); });
    title.bold = true;
    title.fill = kTitleGrey;
    title.pointSize = 11;
    b.cells << title;
    for (Cell h : headings) {
        // Headings are given at y 0 and moved below the title's 7 units.
        h.rect.translate(0, 7);
        h.bold = true;
        b.cells << h;
    }
    // 9 units without headings and 14 with them, the last 2 being the spacer.
    b.height = (headings.isEmpty() ? 7 : 12) + 2;
    return b;
}

Band groupHeader(const QString& field, const QRectF& rect, const QList<Cell>& more = {})
{
    Band b;
    b.height = 6;
    b.fill = kGroupGrey;
    b.bold = true;
    // Extra cells follow the field so they share the header's grey and bold.
    b.cells << fieldCell(rect, field) << more;
    return b;
}

Band summaryBand(qreal height)
{
    Band b;
    b.height = height;
    b.fill = kSummaryGrey;
    b.bold = true;
    b.lineAbove = true;
    b.lineBelow = true;
    return b;
}

Cell kindCell(const QRectF& rect)
{
    // Uses kindText, so any naimen other than 0 prints as blanks.
    return exprCell(rect, [](const BandContext& c) { return kindText(c.value(u"naimen"_qs)); });
}

// Worker summary: per worker and nomenclature group.
Layout workerSummary()
{
    Layout l;
    const qreal w = l.contentWidth();
    // Columns: kind, type, pieces, amount, amount without the coefficient.
    const qreal kind = 4, vid = 44, kolvo = 100, summa = 125, net = 155;
    const auto at = [](qreal x, qreal y, qreal width) { return QRectF(x, y, width, 5); };

    l.title = titleBand(w);
    // groups[0] groups by fio and groups[1] by nom, matching the SQL's order by fio, then nom; the
    // worker header carries the heading of the last column.
    l.groups << Group{u"fio"_qs,
                      groupHeader(u"fio"_qs, QRectF(0, 0.5, net, 5),
                                  {textCell(at(net, 0.5, w - net), u"Сумма без Р/К"_qs, kRight)}),
                      {}};
    l.groups << Group{u"nom"_qs, groupHeader(u"nom"_qs, QRectF(kind, 0.5, w - kind, 5)), {}};

    // The detail line shows kind, type, pieces and amount; the amount without the coefficient
    // appears only in footers and the summary.
    l.detail.cells << kindCell(at(kind, 0, vid - kind)) << fieldCell(at(vid, 0, kolvo - vid), u"vid"_qs, Mask::None, kCentre)
                   << fieldCell(at(kolvo, 0, summa - kolvo), u"kolvo"_qs, Mask::None, kCentre)
                   << fieldCell(at(summa, 0, net - summa), u"summa"_qs, Mask::Three, kRight);

    // Footer of a nomenclature group: maintenance and average piecework of
    // the group beside the piecework sums, then the group's total.
    Band nomFooter;
    nomFooter.height = 11;
    nomFooter.bold = true;
    // The SQL repeats f_sum7 and f_sum8 on every line of a worker and group, so one line's value
    // is the group's. A summa total of 1200 with f_sum7 60 and f_sum8 0 gives 1260, and 1050
    // without Р/К.
    const auto nomTotal = [](const BandContext& c) {
        return c.sum(u"summa"_qs) + c.number(u"f_sum7"_qs) + c.number(u"f_sum8"_qs);
    };
    // Row y 0 holds the two labelled amounts on the left and the group's sums on the right; row y
    // 5 holds the total with and without the coefficient, filling the 11-unit height.
    nomFooter.cells << textCell(at(kind, 0, 15), u"Хоз.р.:"_qs) << fieldCell(at(kind + 15, 0, 24), u"f_sum7"_qs)
                    << textCell(at(kind + 40, 0, 17), u"Ср. сд.:"_qs) << fieldCell(at(kind + 57, 0, 24), u"f_sum8"_qs)
                    << shaded(sumCell(at(kolvo, 0, summa - kolvo), u"kolvo"_qs, Mask::None, kCentre))
                    << shaded(sumCell(at(summa, 0, net - summa), u"summa"_qs, Mask::Three, kRight))
                    << shaded(exprCell(at(net, 0, w - net),
                                       [](const BandContext& c) { return noRk(c.sum(u"summa"_qs), Mask::Three); }, kRight))
                    << textCell(at(kolvo, 5, summa - kolvo), u"Итого:"_qs, kRight)
                    << shaded(exprCell(at(summa, 5, net - summa),
                                       [nomTotal](const BandContext& c) { return formatNumber(nomTotal(c), Mask::Three); }, kRight))
                    << shaded(exprCell(at(net, 5, w - net),
                                       [nomTotal](const BandContext& c) { return noRk(nomTotal(c), Mask::Three); }, kRight));
    l.groups[1].footer = nomFooter;

    // Footer of a worker: piecework, then with all maintenance and average
    // piecework of the worker.
    Band fioFooter;
    fioFooter.height = 11;
    fioFooter.bold = true;
    fioFooter.lineBelow = true;
    // f_sum78 repeats on each of the worker's lines, so it is added once per worker rather than
    // once per group.
    const auto fioTotal = [](const BandContext& c) { return c.sum(u"summa"_qs) + c.number(u"f_sum78"_qs); };
    // The first row shows piecework only, to two places; the second shows piecework plus f_sum78,
    // to three.
    fioFooter.cells << shaded(sumCell(at(summa, 0, net - summa), u"summa"_qs, Mask::Two, kRight))
                    << shaded(exprCell(at(net, 0, w - net),
                                       [](const BandContext& c) { return noRk(c.sum(u"summa"_qs), Mask::Two); }, kRight))
                    << shaded(exprCell(at(summa, 5, net - summa),
                                       [fioTotal](const BandContext& c) { return formatNumber(fioTotal(c), Mask::Three); }, kRight))
                    << shaded(exprCell(at(net, 5, w - net),
                                       [fioTotal](const BandContext& c) { return noRk(fioTotal(c), Mask::Three); }, kRight));
    l.groups[0].footer = fioFooter;

    // Four rows 5 high at y 0.5, 5.5, 10.5 and 15.5 end at 20.5, inside the 21-unit band.
    Band summary = summaryBand(21);
    // Each call adds an amount and the amount without Р/К on row y, with the label to their left
    // when one is given.
    const auto line = [&](qreal y, const QString& label, std::function<Decimal(const BandContext&)> amount) {
        if (!label.isEmpty())
            summary.cells << textCell(at(kolvo, y, summa - kolvo), label, kRight);
        summary.cells << exprCell(at(summa, y, net - summa),
                                  [amount](const BandContext& c) { return formatNumber(amount(c), Mask::Two); }, kRight)
                      << exprCell(at(net, y, w - net),
                                  [amount](const BandContext& c) { return noRk(amount(c), Mask::Two); }, kRight);
    };
    line(0.5, {}, [](const BandContext& c) { return c.sum(u"summa"_qs); });
    // The _all columns are the same on every row, so any row gives the period's total.
    line(5.5, u"Хоз.р.:"_qs, [](const BandContext& c) { return c.number(u"f_sum7_all"_qs); });
    line(10.5, u"Ср.сд.:"_qs, [](const BandContext& c) { return c.number(u"f_sum8_all"_qs); });
    line(15.5, u"Итого:"_qs, [](const BandContext& c) {
        return c.sum(u"summa"_qs) + c.number(u"f_sum7_all"_qs) + c.number(u"f_sum8_all"_qs);
    });
    l.summary = summary;
    l.pageFooter = pageNumberFooter(w);
    // The fields whose totals the footers and summary read through c.sum.
    l.sumFields = {u"kolvo"_qs, u"summa"_qs};
    return l;
}

// " (грунт)" for primer, " (RAL: n)" for a colour, a blank otherwise.
QString colourNote(const QVariant& color)
{
    // A null or non-numeric colour converts to 0 and gets the blank; 1 gives " (грунт)" and 5
    // gives " (RAL: 5)".
    const int c = color.toInt();
    if (c == 1)
        return u" (грунт)"_qs;
    if (c > 1)
        return u" (RAL: "_qs + QString::number(c) + u")"_qs;
    return u" "_qs;
}

// Product summary: good pieces and their mass per nomenclature group.
Layout productSummary()
{
    Layout l;
    const qreal w = l.contentWidth();
    const qreal kind = 4, vid = 40, note = 90, mass = 130, kolvo = 160;
    const auto at = [](qreal x, qreal y, qreal width) { return QRectF(x, y, width, 5); };

    // The column headings sit in the title band, since the one group header prints only nom.
    l.title = titleBand(w, {textCell(at(mass, 0, kolvo - mass), u"Коробки"_qs, kCentre),
                            textCell(at(kolvo, 0, w - kolvo), u"Количество"_qs, kCentre)});
    l.groups << Group{u"nom"_qs, groupHeader(u"nom"_qs, QRectF(0, 0.5, w, 5)), {}};
    l.detail.cells << kindCell(at(kind, 0, vid - kind)) << fieldCell(at(vid, 0, note - vid), u"vid"_qs, Mask::None, kCentre)
                   << exprCell(at(note, 0, mass - note), [](const BandContext& c) { return colourNote(c.value(u"color"_qs)); })
                   << fieldCell(at(mass, 0, kolvo - mass), u"mass"_qs, Mask::None, kCentre)
                   << fieldCell(at(kolvo, 0, w - kolvo), u"kolvo"_qs, Mask::None, kCentre);
    Band footer;
    footer.height = 6;
    footer.bold = true;
    // Per-group totals of mass and pieces, on the shaded fill.
    footer.cells << shaded(sumCell(at(mass, 0.5, kolvo - mass), u"mass"_qs, Mask::None, kCentre))
                 << shaded(sumCell(at(kolvo, 0.5, w - kolvo), u"kolvo"_qs, Mask::None, kCentre));
    l.groups[0].footer = footer;

    Band summary = summaryBand(6);
    summary.cells << textCell(at(kind, 0.5, vid - kind), u"Итого:"_qs)
                  << sumCell(at(mass, 0.5, kolvo - mass), u"mass"_qs, Mask::Whole, kCentre)
                  << sumCell(at(kolvo, 0.5, w - kolvo), u"kolvo"_qs, Mask::None, kCentre);
    l.summary = summary;
    l.pageFooter = pageNumberFooter(w);
    l.sumFields = {u"mass"_qs, u"kolvo"_qs};
    return l;
}

// Detailed worker report: per worker, product and operation, with the
// worker's maintenance and average piecework by day and night.
Layout detailedWorkers()
{
    Layout l;
    const qreal w = l.contentWidth();
    // Left edges of the detail columns.
    const qreal marka = 2, vid = 44, kind = 70, hours = 106, brk = 120, kolvo = 132, summa = 160;
    // The money block of the footer: label, hours, with and without "р/к".
    const qreal label = 2, fHours = 60, fWith = 95, fWithout = 145;
    const auto at = [](qreal x, qreal y, qreal width) { return QRectF(x, y, width, 5); };

    l.title = titleBand(w);
    // The worker header carries the column headings for hours, rejects, pieces and amount.
    l.groups << Group{u"fio"_qs,
                      groupHeader(u"fio"_qs, QRectF(0, 0.5, hours, 5),
                                  {textCell(at(hours, 0.5, brk - hours), u"Часы"_qs, kCentre),
                                   textCell(at(brk, 0.5, kolvo - brk), u"Брак"_qs, kCentre),
                                   textCell(at(kolvo, 0.5, summa - kolvo), u"Количество"_qs, kCentre),
                                   textCell(at(summa, 0.5, w - summa), u"Сумма"_qs, kCentre)}),
                      {}};
    l.detail.cells << fieldCell(at(marka, 0, vid - marka), u"marka"_qs)
                   << fieldCell(at(vid, 0, kind - vid), u"vid"_qs, Mask::None, kCentre)
                   << kindCell(at(kind, 0, hours - kind))
                   << fieldCell(at(hours, 0, brk - hours), u"sum_time"_qs, Mask::None, kCentre)
                   << fieldCell(at(brk, 0, kolvo - brk), u"brk"_qs, Mask::None, kCentre)
                   << fieldCell(at(kolvo, 0, summa - kolvo), u"kolvo"_qs, Mask::None, kCentre)
                   << fieldCell(at(summa, 0, w - summa), u"summa"_qs, Mask::Two, kCentre);

    Band footer;
    footer.bold = true;
    // Row y 0 holds the worker's sums of rejects, pieces and amount; row y 5 holds the headings of
    // the money block below.
    footer.cells << shaded(sumCell(at(brk, 0, kolvo - brk), u"brk"_qs, Mask::None, kCentre))
                 << shaded(sumCell(at(kolvo, 0, summa - kolvo), u"kolvo"_qs, Mask::None, kCentre))
                 << shaded(sumCell(at(summa, 0, w - summa), u"summa"_qs, Mask::Two, kCentre))
                 << textCell(at(fHours, 5, fWith - fHours), u"Часы"_qs, kCentre)
                 << textCell(at(fWith, 5, fWithout - fWith), u"Сумма с р/к (р.)"_qs, kCentre)
                 << textCell(at(fWithout, 5, w - fWithout), u"Сумма без р/к (р.)"_qs, kCentre);
    // The money block starts at y 10, and each line call moves y down 5.
    qreal y = 10;
    using Amount = std::function<Decimal(const BandContext&)>;
    // Captures y by reference, so each call lays its row under the previous one.
    const auto line = [&](const QString& text, const Amount& hoursOf, const Amount& amount) {
        footer.cells << textCell(at(label, y, fHours - label), text)
                     << shaded(exprCell(at(fHours, y, fWith - fHours),
                                        [hoursOf](const BandContext& c) { return formatNumber(hoursOf(c), Mask::Two); }, kCentre))
                     << shaded(exprCell(at(fWith, y, fWithout - fWith),
                                        [amount](const BandContext& c) { return formatNumber(amount(c), Mask::Two); }, kCentre))
                     << shaded(exprCell(at(fWithout, y, w - fWithout),
                                        [amount](const BandContext& c) { return noRk(amount(c), Mask::Two); }, kCentre));
        y += 5;
    };
    // Builds an amount that reads a per-row value the SQL repeats on all of the worker's lines.
    const auto field = [](const QString& name) -> Amount {
        return [name](const BandContext& c) { return c.number(name); };
    };
    line(u"Хоз. раб. (дн.)"_qs, field(u"f_sum7h"_qs), field(u"f_sum7"_qs));
    line(u"Хоз. раб. (нч.)"_qs, field(u"f_sum7h_n"_qs), field(u"f_sum7_n"_qs));
    line(u"Ср. сд. (дн.)"_qs, field(u"f_sum8h"_qs), field(u"f_sum8"_qs));
    line(u"Ср. сд. (нч.)"_qs, field(u"f_sum8h_n"_qs), field(u"f_sum8_n"_qs));
    // The piecework row takes hours and money from the worker's totals over the detail lines.
    line(u"Сдел."_qs, [](const BandContext& c) { return c.sum(u"sum_time"_qs); },
         [](const BandContext& c) { return c.sum(u"summa"_qs); });
    // The total adds the four day and night amounts to the piecework, hours to hours and money to
    // money.
    line(u"Итого:"_qs,
         [](const BandContext& c) {
             return c.sum(u"sum_time"_qs) + c.number(u"f_sum7h"_qs) + c.number(u"f_sum7h_n"_qs)
                 + c.number(u"f_sum8h"_qs) + c.number(u"f_sum8h_n"_qs);
         },
         [](const BandContext& c) {
             return c.sum(u"summa"_qs) + c.number(u"f_sum7"_qs) + c.number(u"f_sum7_n"_qs)
                 + c.number(u"f_sum8"_qs) + c.number(u"f_sum8_n"_qs);
         });
    // The piecework price of an hour; with no piecework hours there is no
    // price to speak of and 0,00 prints rather than an infinity.
    const auto perHour = [](const BandContext& c, const Decimal& divisor) {
        // Divided to two places: a summa of 600 over 50 hours gives 12.00.
        return formatNumber(c.sum(u"summa"_qs).divided(divisor, 2).value_or(Decimal{}), Mask::Two);
    };
    footer.cells << textCell(at(label, y, fWith - label), u"Цена ср. сд. за 1 ч.:"_qs)
                 << shaded(exprCell(at(fWith, y, fWithout - fWith),
                                    [perHour](const BandContext& c) { return perHour(c, c.sum(u"sum_time"_qs)); }, kCentre))
                 << shaded(exprCell(at(fWithout, y, w - fWithout),
                                    [perHour](const BandContext& c) {
                                        // Divides by hours times 1.2, so 600 over 50 hours gives
                                        // 600 / 60 = 10.00 in the column without р/к.
                                        return perHour(c, c.sum(u"sum_time"_qs) * *Decimal::parse(kRk));
                                    },
                                    kCentre));
    // Six line calls leave y at 40 for the price row, so the footer is 46 units high.
    footer.height = y + 6;
    footer.lineBelow = true;
    l.groups[0].footer = footer;

    // Row y 0.5 holds the grand sums of pieces and amount; the three totals follow at 5.5, 10.5
    // and 15.5.
    Band summary = summaryBand(21);
    summary.cells << sumCell(at(kolvo, 0.5, summa - kolvo), u"kolvo"_qs, Mask::None, kCentre)
                  << sumCell(at(summa, 0.5, w - summa), u"summa"_qs, Mask::Two, kCentre);
    // The same y as the footer, reset for the summary rows.
    y = 5.5;
    const auto total = [&](const QString& text, const Amount& amount) {
        summary.cells << textCell(at(label, y, fWith - label), text)
                      << exprCell(at(fWith, y, fWithout - fWith),
                                  [amount](const BandContext& c) { return formatNumber(amount(c), Mask::Two); }, kCentre)
                      << exprCell(at(fWithout, y, w - fWithout),
                                  [amount](const BandContext& c) { return noRk(amount(c), Mask::Two); }, kCentre);
        y += 5;
    };
    total(u"Хоз.р.:"_qs, field(u"f_sum7_all"_qs));
    total(u"Ср.сд.:"_qs, field(u"f_sum8_all"_qs));
    total(u"Итого:"_qs, [](const BandContext& c) {
        return c.sum(u"summa"_qs) + c.number(u"f_sum7_all"_qs) + c.number(u"f_sum8_all"_qs);
    });
    l.summary = summary;
    l.pageFooter = pageNumberFooter(w);
    l.sumFields = {u"sum_time"_qs, u"brk"_qs, u"kolvo"_qs, u"summa"_qs};
    return l;
}

// Detailed product report: per nomenclature group, product and operation.
Layout detailedProducts()
{
    Layout l;
    const qreal w = l.contentWidth();
    // Eight columns across a portrait page: a point smaller than the others.
    l.pointSize = 8;
    // Left edges of the eight columns.
    const qreal marka = 2, vid = 40, color = 70, kind = 80, brk = 114, mass = 124, kolvo = 148, summa = 162;
    const auto at = [](qreal x, qreal y, qreal width) { return QRectF(x, y, width, 5); };

    l.title = titleBand(w, {textCell(at(brk, 0, mass - brk), u"Брак"_qs, kCentre),
                            textCell(at(mass, 0, kolvo - mass), u"Коробки"_qs, kCentre),
                            textCell(at(kolvo, 0, summa - kolvo), u"Кол-во"_qs, kCentre),
                            textCell(at(summa, 0, w - summa), u"Сумма"_qs, kRight)});
    l.groups << Group{u"nom"_qs, groupHeader(u"nom"_qs, QRectF(0, 0.5, w, 5)), {}};
    l.detail.cells << fieldCell(at(marka, 0, vid - marka), u"marka"_qs) << fieldCell(at(vid, 0, color - vid), u"vid"_qs)
                   << fieldCell(at(color, 0, kind - color), u"color"_qs, Mask::None, kCentre)
                   << kindCell(at(kind, 0, brk - kind))
                   << fieldCell(at(brk, 0, mass - brk), u"brk"_qs, Mask::None, kCentre)
                   << fieldCell(at(mass, 0, kolvo - mass), u"mass"_qs, Mask::None, kCentre)
                   << fieldCell(at(kolvo, 0, summa - kolvo), u"kolvo"_qs, Mask::None, kCentre)
                   << fieldCell(at(summa, 0, w - summa), u"summa"_qs, Mask::Three, kRight);
    // Builds the four sum cells on row y, shaded for group footers and plain on the grey summary.
    const auto sums = [&](Band& b, qreal y, bool shade) {
        // Mass sums print to two places here, while detail lines print mass unmasked.
        const QList<Cell> cells = {sumCell(at(brk, y, mass - brk), u"brk"_qs, Mask::None, kCentre),
                                   sumCell(at(mass, y, kolvo - mass), u"mass"_qs, Mask::Two, kCentre),
                                   sumCell(at(kolvo, y, summa - kolvo), u"kolvo"_qs, Mask::None, kCentre),
                                   sumCell(at(summa, y, w - summa), u"summa"_qs, Mask::Two, kRight)};
        for (const Cell& c : cells)
            b.cells << (shade ? shaded(c) : c);
    };
    Band footer;
    footer.height = 6;
    footer.bold = true;
    sums(footer, 0.5, true);
    l.groups[0].footer = footer;

    Band summary = summaryBand(6);
    summary.cells << textCell(at(marka, 0.5, vid - marka), u"Итого:"_qs);
    sums(summary, 0.5, false);
    l.summary = summary;
    l.pageFooter = pageNumberFooter(w);
    l.sumFields = {u"brk"_qs, u"mass"_qs, u"kolvo"_qs, u"summa"_qs};
    return l;
}

} // namespace

const SummaryReportInfo& summaryReportInfo(SummaryReport report)
{
    // Each is built on the first call only; C++ makes function-local static initialisation happen
    // once even across threads. The number is how many dataN parameters periodParams makes for the
    // query.
    static const SummaryReportInfo workers{workerSummarySql(), 8, u"   Отчет по рабочим за период с "_qs};
    static const SummaryReportInfo products{kProductSummarySql, 2, u"   Отчет по продукции за период с "_qs};
    static const SummaryReportInfo workersDetailed{detailedWorkerSql(), 8,
                                                   u"   Детальный отчет по рабочим за период с "_qs};
    static const SummaryReportInfo productsDetailed{kDetailedProductSql, 2,
                                                    u"   Детальный отчет по продукции за период с "_qs};
    // ProductsDetailed, and any value not listed, falls through to the detailed product report.
    switch (report) {
    case SummaryReport::Workers:
        return workers;
    case SummaryReport::Products:
        return products;
    case SummaryReport::WorkersDetailed:
        return workersDetailed;
    case SummaryReport::ProductsDetailed:
        break;
    }
    return productsDetailed;
}

QString summaryReportTitle(SummaryReport report, const Period& period)
{
    // Both period bounds are printed through dateText, the end exactly as the period holds it.
    return summaryReportInfo(report).titlePrefix + dateText(period.from) + u" по "_qs + dateText(period.to);
}

Layout summaryReportLayout(SummaryReport report)
{
    switch (report) {
    case SummaryReport::Workers:
        return workerSummary();
    case SummaryReport::Products:
        return productSummary();
    case SummaryReport::WorkersDetailed:
        return detailedWorkers();
    case SummaryReport::ProductsDetailed:
        break;
    }
    // The same fall-through as summaryReportInfo: ProductsDetailed and any unlisted value get the
    // detailed product layout.
    return detailedProducts();
}

ReportData loadSummaryReport(Database& db, SummaryReport report, const Period& period, ProductKind kind)
{
    const SummaryReportInfo& info = summaryReportInfo(report);
    // The query returns every kind; the choice is applied afterwards through data.filter, which
    // kindFilter leaves empty for All.
    ReportData data = loadReportData(db, info.sql, periodParams(info.periodParams, period));
    data.filter = kindFilter(kind, data);
    return data;
}

QVariantMap summaryReportParams(const QString& title)
{
    // The title band reads its text from this "title" entry.
    return {{u"title"_qs, title}};
}

PageModel summaryReportPages(SummaryReport report, const ReportData& data, const QString& title)
{
    // Builds a fresh layout on each call and returns the laid-out pages at once, whereas
    // ReportPreview::showLayout lays pages out on another thread.
    return layOut(summaryReportLayout(report), data, summaryReportParams(title));
}

} // namespace tabel::report
