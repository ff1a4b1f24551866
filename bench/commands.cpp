/*
 * Builds the list of timed commands that main runs and the command made from an .sql file. Each
 * entry pairs a run function with optional untimed set-up and tear-down and a statements function
 * for EXPLAIN. Commands reach the program only through the Context's connection and data module.
 * State that must outlive one call lives in file-scope pointers (the wage lines, the laid-out
 * pages, the preview run, the painting store) or in a function-local static, so a command's
 * set-up, runs and tear-down share it. The list is built once, on the first call to commands(),
 * and withAnchors then attaches bare .sql files by command name.
 */
#include "bench.h"

#include "timesheet/group_timesheet.h"
#include "maintenance_work/maintenance_store.h"
#include "timesheet/wage_timesheet.h"
#include "register/painting_store.h"
#include "register/position_entry.h"
#include "register/shift_register.h"
#include "reports/hours_printout.h"
#include "spreadsheet/xlsx_book.h"
#include "reports/page_painter.h"
#include "reports/summary_reports.h"
#include "timesheet/cell_upkeep.h"
#include "timesheet/hours_timesheet.h"
#include "timesheet/month_rebuild.h"
#include "timesheet/piecework_timesheet.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

// The heavy commands of the program, each as the program runs it: through
// the same classes, the same statement texts and the same parameters.
// Add a command by adding an entry to the list below.

namespace tabel::bench {
namespace {

int registerReread(Context& c)
{
    // As after the login and after every dialog: all four shifts of a day,
    // records marked "ta" left out.
    ShiftRegister reg(c.dm);
    // Records marked "ta" are left out, and the load fills the data module's four shift result
    // sets, which the query(shift) calls below count.
    reg.setHiddenMark(u"ta"_qs);
    reg.load(c.busy);
    int rows = 0;
    // The count is the sum over the four shifts, so a busy day of 2,000 records per shift gives
    // 8,000 if none are hidden.
    for (int shift = 1; shift <= 4; ++shift)
        rows += reg.query(shift).rowCount();
    return rows;
}

QList<Statement> registerStatements(Context& c)
{
    // Loading first leaves each smena(shift) result set in the data module holding the text and
    // the parameters the load bound, and these are what get explained.
    registerReread(c);
    QList<Statement> out;
    for (int shift = 1; shift <= 4; ++shift) {
        const ResultSet& q = c.dm.smena(shift);
        out << Statement{q.sql(), q.params()};
    }
    return out;
}

// The shift hours timesheet's three tabs of the busy month, as a load does.
int hoursTabs(Context& c)
{
    // One parameter set serves all three tabs; only the result set changes with the shift.
    const Params p = hoursTabParams(c.monthStart.year(), c.monthStart.month());
    int rows = 0;
    for (int shift = 1; shift <= 3; ++shift) {
        ResultSet& q = c.dm.hTabel(shift);
        // The set is closed before its parameters are changed and then opened again, so every run
        // re-executes the three queries rather than reusing an open result.
        q.close();
        for (auto it = p.begin(); it != p.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        rows += q.rowCount();
    }
    return rows;
}

QList<Statement> hoursTabStatements(Context& c)
{
    // Running the load first leaves each hTabel(shift) holding the parameters it was opened with.
    hoursTabs(c);
    QList<Statement> out;
    for (int shift = 1; shift <= 3; ++shift)
        out << Statement{c.dm.hTabel(shift).sql(), c.dm.hTabel(shift).params()};
    return out;
}

// A piecework window's load: the mode's sheet and the totals panel.
Command pieceworkSheetCommand(const QString& name, PieceworkMode mode)
{
    // Each run builds a new "sheet" result set. The totals are loaded and timed, but only the
    // sheet's rows are counted.
    const auto run = [mode](Context& c) {
        ResultSet rs(c.db, u"sheet"_qs, pieceworkSql(mode));
        openPieceworkSheet(rs, mode, c.monthStart.year(), c.monthStart.month());
        loadPieceworkTotals(c.db, c.monthStart.year(), c.monthStart.month());
        return rs.rowCount();
    };
    const auto statements = [mode](Context& c) {
        // The totals statement takes its two dates from the month's bounds in the order shown, so
        // EXPLAIN sees the same values the run binds.
        const MonthBounds b = MonthBounds::of(c.monthStart.year(), c.monthStart.month());
        return QList<Statement>{{pieceworkSql(mode), pieceworkParams(mode, c.monthStart.year(), c.monthStart.month())},
                                {pieceworkTotalsSql(), {{u"d_date1"_qs, b.upper}, {u"d_date2"_qs, b.lower}}}};
    };
    // The description carries the mode as a number, and the two empty entries leave the command
    // with no set-up or tear-down.
    return Command{name, u"sheet of mode %1 and the totals panel, busy month"_qs.arg(int(mode)), run, {}, {}, statements};
}

// An export as the "Excel" button runs it, the workbook saved to a file.
int saveExport(const std::function<int(XlsxBook&)>& write)
{
    XlsxBook book;
    // The callback fills the book and returns the count that becomes the command's rows. Saving is
    // timed as part of the run.
    const int rows = write(book);
    QTemporaryDir dir;
    // The file goes into a temporary folder that is removed when the function returns. A non-empty
    // string from saveAs is an error, and throwing it makes main report the command as failed.
    const QString failed = book.saveAs(dir.filePath(u"bench.xlsx"_qs));
    if (!failed.isEmpty())
        throw std::runtime_error(failed.toStdString());
    return rows;
}

// A grouped month sheet's rows, bound as its window binds them.
std::unique_ptr<ResultSet> groupSheet(Context& c, int kind)
{
    // The result set is returned unopened: sheetCommand's run opens it, and its statements
    // function reads the bound text and parameters without executing anything.
    auto rs = std::make_unique<ResultSet>(c.db, u"H_Tabel"_qs, group_timesheet::sql(kind));
    group_timesheet::bindMonth(*rs, c.monthStart.year(), c.monthStart.month());
    return rs;
}

std::unique_ptr<ResultSet> wageSheet(Context& c)
{
    auto rs = std::make_unique<ResultSet>(c.db, u"H_Tabel"_qs, wage_timesheet::sql());
    wage_timesheet::bindMonth(*rs, c.monthStart.year(), c.monthStart.month());
    return rs;
}

// The rows the export command writes, read once before it is timed.
std::unique_ptr<ResultSet> thousandWageLines;

int openRows(ResultSet& rs)
{
    rs.open();
    return rs.rowCount();
}

Command sheetCommand(const QString& name, const QString& what, std::function<std::unique_ptr<ResultSet>(Context&)> make)
{
    // The factory is called anew on every run, so each run opens a fresh result set on the
    // command's connection.
    return {name, what, [make](Context& c) { return openRows(*make(c)); }, {}, {},
            [make](Context& c) {
                auto rs = make(c);
                return QList<Statement>{{rs->sql(), rs->params()}};
            }};
}

// A period report's query over the month, as its window button runs it.
Command reportQuery(const QString& name, const QString& what, report::SummaryReport which)
{
    // The period runs from the first day of the month up to the first day of the next month.
    const auto month = [](Context& c) { return report::Period{c.monthStart, c.monthEnd}; };
    Command cmd;
    cmd.name = name;
    cmd.what = what;
    cmd.run = [which, month](Context& c) {
        // The count is the number of rows the report's data holds after loading.
        return int(report::loadSummaryReport(c.db, which, month(c), report::ProductKind::All).rows.size());
    };
    cmd.statements = [which, month](Context& c) {
        return QList<Statement>{{report::summaryReportInfo(which).sql,
                                 report::periodParams(report::summaryReportInfo(which).periodParams, month(c))}};
    };
    return cmd;
}

// The detailed worker report of the month from the query to the laid-out
// pages (the count comes back), and on to the PDF file (the rows).
int detailedWorkers(Context& c, bool toPdf)
{
    const report::SummaryReport which = report::SummaryReport::WorkersDetailed;
    const report::Period month{c.monthStart, c.monthEnd};
    const QString title = report::summaryReportTitle(which, month);
    const report::ReportData data = report::loadSummaryReport(c.db, which, month, report::ProductKind::All);
    const report::PageModel pages = report::summaryReportPages(which, data, title);
    // Without the PDF the result is the page count. With it, the result is the row count, so the
    // rows column of the two detailed-report commands measures different things.
    if (!toPdf)
        return int(pages.pages.size());
    QTemporaryDir dir;
    // The PDF goes into a temporary folder that is removed on return. A non-empty string is an
    // error and is thrown.
    const QString failed = report::writePdf(pages, dir.filePath(u"report.pdf"_qs), title);
    if (!failed.isEmpty())
        throw std::runtime_error(failed.toStdString());
    return int(data.rows.size());
}

// The detailed worker report's pages, laid out once before a PDF command
// is timed: the writers alone, libharu's and Qt's, on the same pages.
std::unique_ptr<report::PageModel> monthPages;

void layOutMonth(Context& c)
{
    const report::SummaryReport which = report::SummaryReport::WorkersDetailed;
    const report::Period month{c.monthStart, c.monthEnd};
    const report::ReportData data = report::loadSummaryReport(c.db, which, month, report::ProductKind::All);
    // The pages are replaced on every set-up and kept until the next one, so each PDF command
    // writes pages laid out on its own connection.
    monthPages = std::make_unique<report::PageModel>(
        report::summaryReportPages(which, data, report::summaryReportTitle(which, month)));
}

Command pdfWrite(const QString& name, const QString& what,
                 QString (*write)(const report::PageModel&, const QString&, const QString&))
{
    Command cmd;
    cmd.name = name;
    cmd.what = what;
    // Layout happens once, untimed, before the first run. Every run then writes the same pages, so
    // the runs compare the two writers alone.
    cmd.setUp = layOutMonth;
    cmd.run = [write](Context&) {
        QTemporaryDir dir;
        // The title passed to the writer is "bench", not the report's title. The result is the
        // page count.
        const QString failed = write(*monthPages, dir.filePath(u"report.pdf"_qs), u"bench"_qs);
        if (!failed.isEmpty())
            throw std::runtime_error(failed.toStdString());
        return int(monthPages->pages.size());
    };
    return cmd;
}

// The preview of the detailed worker report as the summary reports window
// opens it: the query, the layout started on a thread of its own, and the
// first page drawn at the page width of a 1400-dot screen as soon as the
// layout hands it over. What is timed ends there: the operator sees the
// page. The untimed tear-down waits for the rest of the layout, so the
// peak memory is that of the whole report laid out with a page on screen.
struct PreviewRun {
    // Shared so that the layout thread reads the data the timed run loaded; it stays alive until
    // the tear-down joins the thread.
    std::shared_ptr<const report::ReportData> data;
    // Guards pages, which the layout thread appends to while the timed run waits for the first
    // entry.
    std::mutex mutex;
    // Notified after every page, so the waiting run wakes as soon as the first page exists.
    std::condition_variable arrived;
    QList<report::Page> pages;
    // The rendered page is kept here until tear-down, so the page on screen counts towards the
    // peak memory alongside the rest of the layout.
    QImage firstPage;
    std::thread layout;
};
// Set by the timed run and cleared by the tear-down, which is how the two share the running layout
// thread.
std::unique_ptr<PreviewRun> previewRun;

int previewFirstPage(Context& c)
{
    const report::SummaryReport which = report::SummaryReport::WorkersDetailed;
    const report::Period month{c.monthStart, c.monthEnd};
    const QString title = report::summaryReportTitle(which, month);
    // A fresh run state each time: the previous one was joined and reset by the tear-down of the
    // run before.
    previewRun = std::make_unique<PreviewRun>();
    PreviewRun* run = previewRun.get();
    run->data = std::make_shared<const report::ReportData>(
        report::loadSummaryReport(c.db, which, month, report::ProductKind::All));
    // The thread holds a raw pointer to the run state. This is valid because previewRun keeps the
    // state alive until previewTearDown has joined the thread.
    run->layout = std::thread([run, title, which] {
        report::layOutPages(report::summaryReportLayout(which), *run->data, report::summaryReportParams(title),
                            [run](report::Page&& page) {
                                std::lock_guard lock(run->mutex);
                                run->pages << std::move(page);
                                run->arrived.notify_all();
                            });
    });
    report::Page first;
    {
        std::unique_lock lock(run->mutex);
        // The predicate covers a first page that arrived before the wait began, and also wake-ups
        // with nothing to show.
        run->arrived.wait(lock, [run] { return !run->pages.isEmpty(); });
        // The page is copied while the lock is held, because the thread may be appending to the
        // list at the same time. Rendering then happens outside the lock, so layout goes on
        // meanwhile.
        first = run->pages.first();
    }
    constexpr int kScreenDpi = 166; // 1376 dots across A4's 210 mm
    report::PageImages images(kScreenDpi);
    run->firstPage = images.render(first, QSizeF(210, 297));
    // The result is the report's row count, not the number of pages laid out so far.
    return int(run->data->rows.size());
}

void previewTearDown(Context&)
{
    // Joining before the reset is required: destroying a std::thread that is still joinable ends
    // the process.
    if (previewRun && previewRun->layout.joinable())
        previewRun->layout.join();
    previewRun.reset();
}

// A position saved as the dialog's "Запись" saves it, on the busy day in
// shift 1 (2,000 records): the insert with its duplicate check, the
// worker's hours cell, the register read again and the helper list opened.
// tearDown deletes the record again (and so puts the cell back).
struct SaveState {
    // The register, the entry and the operation are made once in saveSetUp and reused by every run
    // and tear-down of the save command.
    std::unique_ptr<ShiftRegister> reg;
    std::unique_ptr<PositionEntry> entry;
    PriceChoice operation;
};

SaveState& saveState()
{
    // A function-local static, so the state outlives each call and is built on first use.
    static SaveState s;
    return s;
}

void saveSetUp(Context& c)
{
    SaveState& s = saveState();
    s.reg = std::make_unique<ShiftRegister>(c.dm);
    s.reg->setHiddenMark(u"ta"_qs);
    // The register works on shift 1, the shift into which saveRun's position goes and whose query
    // it counts.
    s.reg->setCurSmena(1);
    s.reg->load(c.busy);
    s.entry = std::make_unique<PositionEntry>(c.dm, *s.reg);
    // The operation is the one with the lowest id below 7777 in the plant. Without any such
    // operation the command cannot run and fails in set-up.
    Rows q = c.db.exec(u"select id, i_id from accounts_dep.oper where id < 7777 order by id limit 1"_qs);
    if (!q.next())
        throw std::runtime_error("the bench plant has no operations");
    s.operation.operId = q.value(0).toLongLong();
    s.operation.izdelId = q.value(1).toLongLong();
    // The parse result is dereferenced without a check; the literal "2.5" gives a price of 2.5.
    s.operation.cena = *Decimal::parse(u"2.5"_qs);
}

int saveRun(Context& c)
{
    SaveState& s = saveState();
    // Every run goes through the dialog's order of steps: start an addition, choose the worker,
    // choose the operation, then save.
    s.entry->startAdd();
    s.entry->chooseWorker(1);
    s.entry->chooseOperation(s.operation);
    // Colour 999 keeps the position apart from the plant's records.
    const PositionInput in{u"1"_qs, u"bench"_qs, u"10"_qs, u"0"_qs, u"999"_qs, u"2"_qs, c.busy};
    // Any outcome other than Saved (for example, the duplicate check refusing the position) ends
    // the command as failed.
    if (s.entry->save(in).outcome != PositionEntry::Outcome::Saved)
        throw std::runtime_error("the bench position was not saved");
    // The result is the row count of the current shift's query after the save has read the
    // register again.
    return s.reg->curQuery().rowCount();
}

void saveTearDown(Context& c)
{
    SaveState& s = saveState();
    // An id of 0 means nothing was saved, so there is nothing to remove.
    const qint64 id = s.entry->savedId();
    s.entry->finish();
    if (id != 0)
        PositionStore(c.db).remove(id);
}

// A painting operator's save as the dialog does it once its shares are
// taken: the record, the shares cleared and the hours timesheet cell in one
// transaction, then the shift's register read again. Each run takes a share
// beforehand and removes the record afterwards, untimed.
constexpr qint64 kBenchPainter = 950;
// The painting commands all work on shift 2 of the busy day, for painter 950.
constexpr int kBenchShift = 2;
// Made in set-up and used by every run and tear-down. It holds the painter taken in paintingSetUp.
std::unique_ptr<PaintingStore> benchPainting;
// The id of the record the last run saved, which the tear-down deletes.
qint64 benchSaved = 0;

void takeBenchShare(Context& c)
{
    // The output of the bench shift on the busy day is opened in painting mode, and the share
    // comes from its current source.
    benchPainting->openOutput(kBenchShift, c.busy, ShareMode::Painting);
    std::optional<ShareSource> source = benchPainting->currentSource();
    // No source, or any add result other than Added, means the run would have nothing to save, so
    // the command fails here.
    if (!source || benchPainting->addShare(*source) != PaintingStore::AddOutcome::Added)
        throw std::runtime_error("painting-save: no output to share on the busy day");
}

void paintingSetUp(Context& c)
{
    // Loading the register here fills the data module's shift result sets, which paintingSave
    // reopens after every save.
    ShiftRegister reg(c.dm);
    reg.setHiddenMark(u"ta"_qs);
    reg.load(c.busy);
    benchPainting = std::make_unique<PaintingStore>(c.db);
    // If another connection holds the painter, set-up fails rather than timing a save that cannot
    // happen.
    if (!benchPainting->takePainter(kBenchPainter))
        throw std::runtime_error("painting-save: the painter is held by another connection");
    takeBenchShare(c);
}

int paintingSave(Context& c)
{
    // Without a saved record the run fails. Otherwise its id is kept so that the tear-down can
    // delete exactly that row.
    const auto saved = benchPainting->save({c.busy, kBenchShift, 8, ShareMode::Painting});
    if (!saved)
        throw std::runtime_error("painting-save: nothing saved");
    benchSaved = saved->id;
    ResultSet& shift = c.dm.smena(kBenchShift);
    // The shift's result set is reopened while keeping its current row, and its row count is the
    // command's result.
    shift.reopenKeepingRow();
    return shift.rowCount();
}

void paintingTearDown(Context& c)
{
    // Only the record is deleted here. The hours cell is then brought back in line by CellUpkeep
    // for the same painter, shift and day.
    c.db.exec(u"delete from accounts_dep.smena where id = :id"_qs, {{u"id"_qs, benchSaved}});
    CellUpkeep(c.db).afterDelete(CellRef{kBenchPainter, kBenchShift, c.busy});
    // A share is taken again, so that the next run starts from the same state as the first.
    takeBenchShare(c);
}

} // namespace

// The bare statements the commands are measured against (bench/sql/).
QList<Command> withAnchors(QList<Command> list)
{
    // Keys are command names. A name missing from this table gets an empty anchor from value(),
    // and main then runs that command alone.
    static const QHash<QString, QString> anchors = {
        {u"hours-tabs"_qs, u"hours_tabs.sql"_qs},
        {u"groups-7777"_qs, u"groups_7777.sql"_qs},
        {u"groups-7778"_qs, u"groups_7778.sql"_qs},
        {u"report-workers"_qs, u"report_workers.sql"_qs},
        {u"report-workers-detailed"_qs, u"report_workers_detailed.sql"_qs},
        {u"rebuild-shifts"_qs, u"shift_rows_aggregate.sql"_qs},
        {u"rebuild-maintenance"_qs, u"maintenance_rows_aggregate.sql"_qs},
    };
    for (Command& c : list)
        c.anchor = anchors.value(c.name);
    return list;
}

const QList<Command>& commands()
{
    // Built once, on the first call. This order is the order --list prints and the order in which
    // a run without named commands times them.
    static const QList<Command> list = withAnchors({
        {u"register"_qs, u"register re-read, Smena1..Smena4 of the busy day"_qs, registerReread, {}, {},
         registerStatements},
        {u"oper"_qs, u"price list (Oper)"_qs,
         [](Context& c) {
             // The price list is reopened on every run, so each run reads it from the server
             // again.
             c.dm.oper().reopen();
             return c.dm.oper().rowCount();
         },
         {}, {},
         [](Context& c) { return QList<Statement>{{c.dm.oper().sql(), c.dm.oper().params()}}; }},
        {u"hours-tabs"_qs, u"shift hours timesheet load: H_Tabel_1..3 of the busy month"_qs, hoursTabs, {}, {},
         hoursTabStatements},
        pieceworkSheetCommand(u"piecework"_qs, PieceworkMode::Piecework),
        pieceworkSheetCommand(u"general"_qs, PieceworkMode::General),
        pieceworkSheetCommand(u"maintenance-sheet"_qs, PieceworkMode::Maintenance),
        pieceworkSheetCommand(u"avg-piecework-sheet"_qs, PieceworkMode::AveragePiecework),
        {u"export-hours"_qs, u"shift hours timesheet export (printout query, 1,000 rows) saved as .xlsx"_qs,
         [](Context& c) {
             return saveExport([&](XlsxBook& book) {
                 const auto data = report::loadHoursPrintout(c.db, c.monthStart.month(), c.monthStart.year());
                 writeHoursSheet(data, monthTitle(c.monthStart.year(), c.monthStart.month()), sheetWriter(book));
                 return int(data.rows.size());
             });
         },
         {}, {},
         [](Context& c) {
             // The statement is bound with the month and year numbers of the busy month, as the
             // printout query takes them.
             return QList<Statement>{{report::hoursPrintoutSql(),
                                      {{u"mnth"_qs, c.monthStart.month()}, {u"yea"_qs, c.monthStart.year()}}}};
         }},
        {u"export-general"_qs, u"general sheet export (1,000 rows) saved as .xlsx"_qs,
         [](Context& c) {
             return saveExport([&](XlsxBook& book) {
                 ResultSet rs(c.db, u"sheet"_qs, pieceworkSql(PieceworkMode::General));
                 openPieceworkSheet(rs, PieceworkMode::General, c.monthStart.year(), c.monthStart.month());
                 writePieceworkSheet(PieceworkMode::General, rs, monthTitle(c.monthStart.year(), c.monthStart.month()),
                                     sheetWriter(book));
                 return rs.rowCount();
             });
         }},
        {u"rebuild-shifts"_qs, u"shift rows of the busy month rebuilt (compare sql:bench/sql/shift_rows_aggregate.sql)"_qs,
         [](Context& c) { return MonthRebuild(c.db).rebuildShifts(c.monthStart.year(), c.monthStart.month()); }},
        {u"rebuild-maintenance"_qs,
         u"maintenance rows of the busy month rebuilt (compare sql:bench/sql/maintenance_rows_aggregate.sql)"_qs,
         [](Context& c) { return MonthRebuild(c.db).rebuildMaintenance(c.monthStart.year(), c.monthStart.month()); }},
        {u"maintenance-register"_qs, u"maintenance work register of the busy day (fatigue)"_qs,
         [](Context& c) {
             // A new result set per run, bound only to the busy day.
             ResultSet rs(c.db, u"fatigue"_qs, MaintenanceStore::registerSql());
             rs.setParam(u"d_date"_qs, c.busy);
             return openRows(rs);
         },
         {}, {},
         [](Context& c) {
             return QList<Statement>{{MaintenanceStore::registerSql(), {{u"d_date"_qs, c.busy}}}};
         }},
        {u"recalc"_qs, u"average-piecework repricing of the month (\"Расчитать ср.сд.\")"_qs,
         [](Context& c) {
             return MaintenanceStore(c.db).recalculateAveragePiecework(c.monthStart.year(), c.monthStart.month());
         },
         {}, {},
         [](Context& c) {
             // The repricing statement takes the month's two bounds as well as its month and year
             // numbers.
             return QList<Statement>{{MaintenanceStore::recalculationSql(),
                                      {{u"lower"_qs, c.monthStart}, {u"upper"_qs, c.monthEnd},
                                       {u"month"_qs, c.monthStart.month()}, {u"year"_qs, c.monthStart.year()}}}};
         }},
        sheetCommand(u"groups-7777"_qs, u"nomenclature group timesheet, maintenance work (H_Tabel_7777)"_qs,
                     [](Context& c) { return groupSheet(c, 7777); }),
        sheetCommand(u"groups-7778"_qs, u"nomenclature group timesheet, average piecework (H_Tabel_7778)"_qs,
                     [](Context& c) { return groupSheet(c, 7778); }),
        sheetCommand(u"wages"_qs, u"general wage timesheet (H_Tabel)"_qs, wageSheet),
        {u"wages-export"_qs, u"general wage timesheet read, written and saved as .xlsx"_qs,
         [](Context& c) {
             auto rs = wageSheet(c);
             rs->open();
             XlsxBook book;
             wage_timesheet::write(*rs, monthTitle(c.monthStart.year(), c.monthStart.month()), sheetWriter(book));
             QTemporaryDir dir;
             const QString failed = book.saveAs(dir.filePath(u"wages.xlsx"_qs));
             if (!failed.isEmpty())
                 throw std::runtime_error(failed.toStdString());
             return rs->rowCount();
         }},
        {u"wages-write-1000"_qs, u"1,000 lines of the general wage timesheet written and saved as .xlsx (rows read untimed)"_qs,
         [](Context& c) {
             XlsxBook book;
             wage_timesheet::write(*thousandWageLines, monthTitle(c.monthStart.year(), c.monthStart.month()),
                                   sheetWriter(book));
             QTemporaryDir dir;
             const QString failed = book.saveAs(dir.filePath(u"wages.xlsx"_qs));
             if (!failed.isEmpty())
                 throw std::runtime_error(failed.toStdString());
             return thousandWageLines->rowCount();
         },
         [](Context& c) {
             // The wage sheet's query is wrapped in a subquery limited to 1,000 lines, bound to
             // the month and opened here, untimed. Each run then writes the same rows.
             thousandWageLines = std::make_unique<ResultSet>(
                 c.db, u"H_Tabel"_qs, u"select * from ("_qs + wage_timesheet::sql() + u") lines limit 1000"_qs);
             wage_timesheet::bindMonth(*thousandWageLines, c.monthStart.year(), c.monthStart.month());
             thousandWageLines->open();
         }},
        reportQuery(u"report-workers"_qs, u"worker summary report, the month's query"_qs, report::SummaryReport::Workers),
        reportQuery(u"report-products"_qs, u"product summary report, the month's query"_qs,
                    report::SummaryReport::Products),
        reportQuery(u"report-workers-detailed"_qs, u"detailed worker report, the month's query"_qs,
                    report::SummaryReport::WorkersDetailed),
        reportQuery(u"report-products-detailed"_qs, u"detailed product report, the month's query"_qs,
                    report::SummaryReport::ProductsDetailed),
        {u"report-workers-detailed-layout"_qs, u"detailed worker report of the month: query and layout (pages)"_qs,
         [](Context& c) { return detailedWorkers(c, false); }},
        {u"report-workers-detailed-pdf"_qs, u"detailed worker report of the month: query, layout, PDF file"_qs,
         [](Context& c) { return detailedWorkers(c, true); }},
        pdfWrite(u"pdf-write"_qs, u"the detailed worker report's pages (laid out untimed) written as PDF"_qs,
                 report::writePdf),
        pdfWrite(u"pdf-write-qt"_qs, u"the same pages through Qt's PDF writer (printing to a file)"_qs,
                 report::writeQtPdf),
        {u"report-workers-detailed-preview"_qs,
         u"detailed worker report of the month: query and layout until the first page is drawn for the screen"_qs,
         previewFirstPage, {}, previewTearDown},
        {u"save"_qs, u"position saved (Запись): insert, hours cell, register re-read"_qs, saveRun, saveSetUp,
         saveTearDown},
        {u"painting-save"_qs, u"painting operator's save with its timesheet cell, shift 2 re-read"_qs, paintingSave,
         paintingSetUp, paintingTearDown},
    });
    return list;
}

QString anchorPath(const QString& name)
{
    // A path that exists as given, relative to the working folder, is used unchanged. Otherwise
    // only its file name is kept, under the source tree's bench/sql, so "x/hours_tabs.sql" becomes
    // bench/sql/hours_tabs.sql.
    if (QFile::exists(name))
        return name;
    return QDir(QStringLiteral(TABEL_BENCH_SQL)).filePath(QFileInfo(name).fileName());
}

Command sqlFileCommand(const QString& path)
{
    QFile f(path);
    // The file is read once, when the command is made. A file that cannot be read fails at that
    // point, so main rejects it before any timing.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    QStringList texts;
    // A statement ends at a ";" followed only by spaces or tabs up to the end of its line or of
    // the text, so a ";" inside a line does not split it.
    for (const QString& part : QString::fromUtf8(f.readAll()).split(QRegularExpression(u";[ \\t]*(\\n|$)"_qs))) {
        // Comment lines go: the driver's placeholder parser does not skip them.
        QStringList kept;
        for (const QString& l : part.split(u'\n'))
            if (!l.trimmed().startsWith(u"--"))
                kept << l;
        const QString sql = kept.join(u'\n').trimmed();
        // Parts left empty, such as the one after the last ";", are dropped.
        if (!sql.isEmpty())
            texts << sql;
    }
    auto statements = [texts](Context& c) {
        const Params all = {{u"data"_qs, c.busy},
                            {u"date1"_qs, c.monthStart},
                            {u"date2"_qs, c.monthEnd},
                            {u"mnth"_qs, c.monthStart.month()},
                            {u"yea"_qs, c.monthStart.year()}};
        QList<Statement> out;
        for (const QString& sql : texts) {
            Params bound;
            for (auto it = all.cbegin(); it != all.cend(); ++it)
                if (sql.contains(QRegularExpression(u"(?<!:):"_qs + it.key() + u"\\b"_qs)))
                    bound.insert(it.key(), it.value());
            out << Statement{sql, bound};
        }
        return out;
    };
    Command cmd;
    // The full path is kept in the name, and main shows only its file name part when the command
    // appears as an anchor.
    cmd.name = u"sql:"_qs + path;
    cmd.what = u"statements of "_qs + path.section(u'/', -1);
    cmd.statements = statements;
    cmd.run = [statements](Context& c) {
        int rows = 0;
        for (const Statement& s : statements(c)) {
            // Every row is stepped through, so the count covers all the statements, and the rows
            // are read one at a time rather than held together.
            auto q = c.db.exec(s.sql, s.params);
            while (q.next())
                ++rows;
        }
        return rows;
    };
    return cmd;
}

} // namespace tabel::bench
