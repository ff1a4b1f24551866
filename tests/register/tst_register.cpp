/*
 * Qt Test suite for the shift register and its panel. Each test builds a fresh Bench, loads a date
 * into the register, and checks the rows shown, the ok marks, the outcomes of toggling, and the
 * panel's widgets: shift radio buttons, the date box, the day-off check box, and the grid's
 * colours and widths. Many tests take `b.db.statementCount()` before an action and compare it
 * afterwards, to prove which actions reach the database and how many statements they cost. Tests
 * that drive widgets show the panel first; tests that read pixels or geometry also wait until the
 * window is exposed.
 */
#include "register/register_panel.h"
#include "support/plant.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace tabel;

namespace {

// A small plant: two workers, one product with one operation, and lines of
// one date in several shifts with every kind of ok mark; the program's
// register on it, struck-out records hidden as after a login.
struct Bench : test::Plant {
    QDate day = QDate(2026, 12, 9); // a Wednesday
    // Members are built after the Plant base has run its seed SQL, but before the constructor body
    // inserts the lines, so the register holds nothing until a test calls load.
    ShiftRegister reg{dm};
    Bench()
        : test::Plant(uR"(
            insert into accounts_dep.person (id, fio) values (1, 'Андреев А.А.'), (2, 'Борисов Б.Б.'), (3, 'Без имени');
            delete from cmn_contractor.person where id = 3;
            insert into cmn_classifier.item (id, s_caption) values (101, 'Стеллажи');
            insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item) values (1001, 'Стеллаж СТ-1', 12.5, 101);
            insert into accounts_dep.vid_oper (id, vid) values (20, 'Сварка');
            insert into accounts_dep.oper (id, vid, naimen, i_id) values (30, 20, 0, 1001);
            insert into accounts_dep.norm (o_id, norma, price) values (30, 10, 2.675);
        )"_qs)
    {
        // Each call inserts one line for item 1001, operation 30, price 2.675, quantity 10, one
        // defect and 8 hours on `day`. Only the worker, the shift and the ok mark vary; `day` is
        // captured by reference.
        const auto line = [&](int worker, int shift, const QVariant& ok) {
            side().exec(uR"(insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time, ok)
                        values (:w, 1001, 30, 2.675, 10, 1, :d, :s, 8, :ok))"_qs,
                    {{u"w"_qs, worker}, {u"d"_qs, day}, {u"s"_qs, shift}, {u"ok"_qs, ok}});
        };
        line(1, 1, u"no"_qs);
        line(2, 1, u"да"_qs);
        line(1, 1, u"ta"_qs);             // struck out: never shown
        line(2, 1, QVariant(QMetaType(QMetaType::QString))); // null mark: never shown
        line(3, 1, u"ok"_qs);             // worker without a name in the ERP
        line(1, 2, u"ok"_qs);
        line(2, 4, u""_qs);
        reg.setHiddenMark(u"ta"_qs);
    }
};

// Returns the mark of the first row whose fio matches. The "<missing>" sentinel differs from every
// real mark, including the empty one, so an absent row fails a comparison instead of passing as
// "".
QString okOf(ResultSet& q, const QString& fio)
{
    for (int r = 0; r < q.rowCount(); ++r) {
        if (q.value(r, u"fio"_qs).toString() == fio)
            return q.value(r, u"ok"_qs).toString();
    }
    return u"<missing>"_qs;
}

} // namespace

class TestRegister : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadShowsWhatTheRegisterMayShow();
    void workerNamedByIdOrCode_data();
    void workerNamedByIdOrCode();
    void toggleAcceptsAndTakesBack();
    void foremenMayNotToggle();
    void toggleOnEmptyRegisterDoesNothing();
    void shiftChoiceRebindsWithoutQueries();
    void activationReturnsToToday();
    void dateChoiceSetsDayOff();
    void dayOffFollowsTheCalendar();
    void okColumnIsColoured();
    void calendarLoadsOnlyAChosenDate();
    void selectedRowKeepsOkColours();
    void clickBelowTheRowsChangesNothing();
    void columnsShowTitlesAndEntryTimesWhole();
};

void TestRegister::loadShowsWhatTheRegisterMayShow()
{
    Bench b;
    ShiftRegister& reg = b.reg;
    const int before = b.db.statementCount();
    reg.load(b.day);
    // The first load may prepare each query before running it, so up to two statements per shift
    // are allowed.
    QVERIFY(b.db.statementCount() - before <= 8); // four queries, prepared on first use
    ResultSet& s1 = reg.query(1);
    // Shift 1 has five lines but shows two: the struck-out 'ta' line, the null-mark line and the
    // line of worker 3, who has no contractor row, are all left out.
    QCOMPARE(s1.rowCount(), 2);
    QCOMPARE(okOf(s1, u"Андреев А.А."_qs), u"no"_qs);
    QCOMPARE(okOf(s1, u"Борисов Б.Б."_qs), u"да"_qs);
    // The sum is (10 made − 1 defect) × price, taken from row 0.
    QCOMPARE(s1.value(0, u"summa"_qs).toString(), u"24.08"_qs); // 9 x 2.675 = 24.075, to even
    QCOMPARE(reg.query(2).rowCount(), 1);
    // No line was seeded for shift 3.
    QCOMPARE(reg.query(3).rowCount(), 0);
    QCOMPARE(okOf(reg.query(4), u"Борисов Б.Б."_qs), u""_qs); // an empty mark is shown

    const int again = b.db.statementCount();
    reg.load(b.day.addDays(1));
    // A second load reuses the prepared queries, so it costs exactly one statement per shift.
    QCOMPARE(b.db.statementCount() - again, 4);
    QCOMPARE(reg.query(1).rowCount(), 0);
}

// Three shapes of the contractor table for worker 1: matched by id with a null code, matched by id
// with another code, or found only by code '001' under id 5001.
void TestRegister::workerNamedByIdOrCode_data()
{
    QTest::addColumn<QString>("erp");
    QTest::newRow("id, code null") << u"update cmn_contractor.person set s_code = null where id = 1"_qs;
    QTest::newRow("id, another code") << u"update cmn_contractor.person set s_code = 'ERP-1' where id = 1"_qs;
    QTest::newRow("code only") << u"delete from cmn_contractor.person where id = 1; "
                                  u"insert into cmn_contractor.person (id, s_code, s_caption) values (5001, '001', 'Андреев А.А.')"_qs;
}

// The register finds a worker's name by the contractor's id or by its code.
void TestRegister::workerNamedByIdOrCode()
{
    QFETCH(QString, erp);
    Bench b;
    // The row's SQL runs after the bench's own seed, so it changes worker 1's contractor row
    // before the load.
    b.seed(erp);
    b.reg.load(b.day);
    // Shift 2 holds a single line, worker 1's, so its one row must carry that worker's name.
    ResultSet& s2 = b.reg.query(2);
    QCOMPARE(s2.rowCount(), 1);
    QCOMPARE(s2.value(0, u"fio"_qs).toString(), u"Андреев А.А."_qs);
}

void TestRegister::toggleAcceptsAndTakesBack()
{
    Bench b;
    ShiftRegister& reg = b.reg;
    reg.setCurSmena(1);
    reg.load(b.day);
    ResultSet& q = reg.curQuery();

    struct Step { int row; const char* before; const char* after; };
    const Step steps[] = {
        {1, "no", "ok"}, // Андреев: accepted
        {1, "ok", "no"}, // and taken back
        {2, "да", "no"}, // Борисов: "да" counts as accepted
    };
    // Each step reads the mark before toggling and checks it after. Row 1 is toggled twice, so the
    // second step undoes the first.
    for (const Step& s : steps) {
        QVERIFY(q.goToRow(s.row));
        QCOMPARE(q.value(u"ok"_qs).toString(), QString::fromUtf8(s.before));
        // Any code other than the exact foremen code is accepted; see foremenMayNotToggle.
        QCOMPARE(int(reg.toggleOk(u"5306"_qs)), int(ShiftRegister::Toggle::Done));
        QCOMPARE(q.rowNumber(), s.row); // the same row stays current
        QCOMPARE(q.value(u"ok"_qs).toString(), QString::fromUtf8(s.after));
    }
    // Only the toggled lines changed in the table.
    QCOMPARE(b.side().scalar(u"select count(*) from accounts_dep.smena where ok = 'no'"_qs).toInt(), 2);
    QCOMPARE(b.side().scalar(u"select count(*) from accounts_dep.smena where ok = 'ta'"_qs).toInt(), 1);
}

void TestRegister::foremenMayNotToggle()
{
    Bench b;
    ShiftRegister& reg = b.reg;
    reg.setCurSmena(1);
    reg.load(b.day);
    const int before = b.db.statementCount();
    // A refused toggle must stop before any statement and leave the mark as it was.
    QCOMPARE(int(reg.toggleOk(u"plobend"_qs)), int(ShiftRegister::Toggle::Refused));
    QCOMPARE(b.db.statementCount(), before); // not one statement
    QCOMPARE(okOf(reg.curQuery(), u"Андреев А.А."_qs), u"no"_qs);
    // Another letter case is not the foremen code.
    QCOMPARE(int(reg.toggleOk(u"PLOBEND"_qs)), int(ShiftRegister::Toggle::Done));
}

void TestRegister::toggleOnEmptyRegisterDoesNothing()
{
    Bench b;
    ShiftRegister& reg = b.reg;
    // Shift 3 has no rows, so there is no current row to toggle, and no statement may run.
    reg.setCurSmena(3);
    reg.load(b.day);
    const int before = b.db.statementCount();
    QCOMPARE(int(reg.toggleOk(u"5306"_qs)), int(ShiftRegister::Toggle::NothingToToggle));
    QCOMPARE(b.db.statementCount(), before);
}

void TestRegister::shiftChoiceRebindsWithoutQueries()
{
    Bench b;
    ShiftRegister& reg = b.reg;
    RegisterPanel panel(reg);
    panel.show();
    reg.load(b.day);
    const int before = b.db.statementCount();
    // The order 2, 4, 1, 3 makes every click change the shift. Inside the loop `b` is the radio
    // button and hides the Bench.
    for (int shift : {2, 4, 1, 3}) {
        auto* b = panel.findChild<QRadioButton*>(u"RadioButton%1"_qs.arg(shift));
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(reg.curSmena(), shift);
        // Clicking only rebinds the grid to the result set already loaded for that shift, which is
        // why no statement runs.
        QCOMPARE(panel.grid()->resultSet(), &reg.query(shift));
        QVERIFY(b->font().bold());
    }
    QCOMPARE(b.db.statementCount(), before);
    // Only the current shift's button stays bold; shift 1 lost it when shift 3 was chosen last.
    QVERIFY(!panel.findChild<QRadioButton*>(u"RadioButton1"_qs)->font().bold());
}

void TestRegister::activationReturnsToToday()
{
    Bench b;
    ShiftRegister& reg = b.reg;
    RegisterPanel panel(reg);
    panel.show();
    auto* date = panel.findChild<QDateEdit*>(u"DateT"_qs);
    date->setDate(b.day);
    // Return on the date box confirms the typed date and loads it into the register.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(date, &enter);
    QCOMPARE(reg.query(1).rowCount(), 2);
    QCOMPARE(reg.query(1).param(u"data"_qs).toDate(), b.day);

    // Typed but not confirmed: a refresh reads the date it already had.
    date->setDate(b.day.addDays(-1));
    // A refresh reloads the confirmed date, not the one merely typed into the box.
    panel.refresh();
    QCOMPARE(reg.query(1).param(u"data"_qs).toDate(), b.day);

    const int before = b.db.statementCount();
    panel.activate();
    QCOMPARE(b.db.statementCount() - before, 5); // the four shifts and today in the plant's calendar
    QCOMPARE(date->date(), QDate::currentDate());
    for (int shift = 1; shift <= 4; ++shift)
        QCOMPARE(reg.query(shift).param(u"data"_qs).toDate(), QDate::currentDate());
    QCOMPARE(reg.query(1).rowCount(), 0);
}

void TestRegister::dateChoiceSetsDayOff()
{
    Bench b;
    ShiftRegister& reg = b.reg;
    RegisterPanel panel(reg);
    panel.show();
    auto* date = panel.findChild<QDateEdit*>(u"DateT"_qs);
    auto* dayOff = panel.findChild<QCheckBox*>(u"CBox1"_qs);
    // Uses the keypad Enter key, where other tests use Return; both confirm the date.
    const auto choose = [&](const QDate& d) {
        date->setDate(d);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
        QApplication::sendEvent(date, &enter);
    };
    choose(QDate(2026, 12, 12)); // Saturday
    QVERIFY(dayOff->isChecked());
    // The check box's bold font follows its checked state.
    QVERIFY(dayOff->font().bold());
    choose(QDate(2026, 12, 14)); // Monday
    QVERIFY(!dayOff->isChecked());
    QVERIFY(!dayOff->font().bold());

    // The activation never unchecks a hand-set day off (on a weekend it
    // checks it itself).
    dayOff->setChecked(true);
    panel.activate();
    QVERIFY(dayOff->isChecked());
    QVERIFY(panel.dayOff());
}

// "Выходной" on a chosen date is what the plant's calendar says: 4
// November is a holiday on a Wednesday; a Saturday worked by a transfer is
// a working day and the Friday given for it a day off.
void TestRegister::dayOffFollowsTheCalendar()
{
    Bench b;
    // Two calendar rows, of kinds 4 and 2, are seeded; the comment above the test gives their
    // meaning for these dates.
    b.seed(uR"(insert into accounts_dep.work_calendar (d_date, i_kind) values
        ('2026-11-28', 4), ('2026-11-27', 2);)"_qs);
    RegisterPanel panel(b.reg);
    panel.show();
    auto* date = panel.findChild<QDateEdit*>(u"DateT"_qs);
    struct Case {
        QDate date;
        bool dayOff;
    };
    // 21 and 23 November have no row seeded here; they are a plain Saturday and a plain Monday.
    const Case cases[] = {
        {QDate(2026, 11, 4), true},
        {QDate(2026, 11, 5), false},
        {QDate(2026, 11, 28), false},
        {QDate(2026, 11, 27), true},
        {QDate(2026, 11, 21), true},
        {QDate(2026, 11, 23), false},
    };
    for (const Case& c : cases) {
        date->setDate(c.date);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
        QApplication::sendEvent(date, &enter);
        // The failure message names the date that gave the wrong answer.
        QVERIFY2(panel.dayOff() == c.dayOff, qPrintable(c.date.toString(Qt::ISODate)));
    }
}

void TestRegister::okColumnIsColoured()
{
    Bench b;
    ShiftRegister& reg = b.reg;
    RegisterPanel panel(reg);
    reg.load(b.day);
    ResultSetModel* model = panel.grid()->resultModel();
    // The header check catches any shift of the column order before the colours are judged.
    const int okColumn = 10;
    QCOMPARE(model->headerData(okColumn, Qt::Horizontal, Qt::DisplayRole).toString(), u"OK"_qs);
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString mark = model->index(row, okColumn).data().toString();
        const QColor colour = model->index(row, okColumn).data(Qt::ForegroundRole).value<QColor>();
        // Green for "да" or "ok"; red for every other mark, including "no" and the empty one.
        QCOMPARE(colour, mark == u"да" || mark == u"ok" ? QColor(0, 0x80, 0) : QColor(0xFF, 0, 0));
        QVERIFY(model->index(row, okColumn).data(Qt::FontRole).value<QFont>().bold());
        // Only the OK column carries a foreground colour; the other columns keep the default.
        QVERIFY(!model->index(row, 0).data(Qt::ForegroundRole).isValid());
    }
    // Money with the decimal comma; the hidden premium column stays hidden.
    QCOMPARE(model->index(0, 8).data().toString(), u"24,08"_qs);
    QVERIFY(panel.grid()->isColumnHidden(9));
}

void TestRegister::calendarLoadsOnlyAChosenDate()
{
    Bench b;
    RegisterPanel panel(b.reg);
    panel.show();
    auto* date = panel.findChild<QDateEdit*>(u"DateT"_qs);
    date->setDate(b.day);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(date, &enter);
    QCOMPARE(b.reg.query(1).param(u"data"_qs).toDate(), b.day);

    QCalendarWidget* calendar = date->calendarWidget();
    QWidget* days = calendar->findChild<QTableView*>();
    QVERIFY(days);
    const auto openCalendar = [&] {
        // The drop-down arrow at the box's right end.
        QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
        // The popup opens asynchronously, hence the retrying check.
        QTRY_VERIFY(calendar->isVisible());
    };
    // Walked with the arrows and left with Esc: nothing loads, the box
    // shows the date it had.
    openCalendar();
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Right);
    QCOMPARE(date->date(), b.day.addDays(2)); // the box follows the cursor meanwhile
    QTest::keyClick(calendar->window(), Qt::Key_Escape);
    QTRY_VERIFY(!calendar->isVisible());
    QTRY_COMPARE(date->date(), b.day); // back to the date shown in the register
    QCOMPARE(b.reg.query(1).param(u"data"_qs).toDate(), b.day);

    // A day chosen with Enter is loaded.
    openCalendar();
    QTest::keyClick(days, Qt::Key_Left);
    QTest::keyClick(days, Qt::Key_Return);
    // Choosing with Return closes the popup and loads the date without waiting, so the check
    // retries until the query's parameter changes.
    QTRY_COMPARE(b.reg.query(1).param(u"data"_qs).toDate(), b.day.addDays(-1));
    QCOMPARE(date->date(), b.day.addDays(-1));
}

void TestRegister::selectedRowKeepsOkColours()
{
    Bench b;
    RegisterPanel panel(b.reg);
    panel.resize(1290, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    b.reg.load(b.day);
    DataGrid* grid = panel.grid();
    const int okColumn = 10;
    // Each row is selected in turn, so every cell's text is painted over the selection highlight.
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        grid->selectRow(row);
        const QModelIndex ok = grid->model()->index(row, okColumn);
        const QColor wanted = ok.data(Qt::ForegroundRole).value<QColor>();
        // Grabs just the OK cell of the selected row from the viewport.
        const QImage cell = grid->viewport()->grab(grid->visualRect(ok)).toImage();
        int own = 0;
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x) {
                const QColor c = cell.pixelColor(x, y);
                // The text's own colour, give or take antialiasing.
                if (std::abs(c.red() - wanted.red()) < 40 && std::abs(c.green() - wanted.green()) < 40
                    && std::abs(c.blue() - wanted.blue()) < 40)
                    ++own;
            }
        }
        // More than three pixels close to the model's foreground colour means the text kept its
        // own colour under the selection.
        QVERIFY2(own > 3, qPrintable(ok.data().toString()));
    }
}

void TestRegister::clickBelowTheRowsChangesNothing()
{
    Bench b;
    b.reg.setCurSmena(1);
    RegisterPanel panel(b.reg);
    panel.setRole(u"1"_qs);
    panel.resize(1290, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    b.reg.load(b.day);
    DataGrid* grid = panel.grid();
    ResultSet& q = b.reg.query(1);
    // goToRow(2) makes the second row current, which the grid shows as selected model row 1 below.
    q.goToRow(2);
    const QString marks = q.value(0, u"ok"_qs).toString() + q.value(1, u"ok"_qs).toString();
    // Five pixels above the viewport's bottom edge, below the two rows; the next check proves no
    // cell is there.
    const QPoint below(20, grid->viewport()->height() - 5);
    QVERIFY(!grid->indexAt(below).isValid());
    const int statements = b.db.statementCount();
    // Both a single and a double click land on empty space. Afterwards the current row, the
    // selection, the statement count and both marks must be unchanged.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(q.rowNumber(), 2);
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid->selectionModel()->selectedRows().at(0).row(), 1);
    QCOMPARE(b.db.statementCount(), statements);
    QCOMPARE(q.value(0, u"ok"_qs).toString() + q.value(1, u"ok"_qs).toString(), marks);
}

void TestRegister::columnsShowTitlesAndEntryTimesWhole()
{
    Bench b;
    RegisterPanel panel(b.reg);
    b.reg.load(b.day);
    DataGrid* grid = panel.grid();
    QFont bold = grid->font();
    bold.setBold(true);
    // Titles are measured in bold, while cell text is measured in the grid's own font.
    const QFontMetrics titles(bold);
    const QFontMetrics cells(grid->font());
    const QList<ColumnSpec> columns = RegisterPanel::columns();
    for (int c = 0; c < columns.size(); ++c) {
        // Hidden columns, such as the premium column 9, have no width to check.
        if (grid->isColumnHidden(c))
            continue;
        QVERIFY2(grid->columnWidth(c) > titles.horizontalAdvance(columns[c].title), qPrintable(columns[c].title));
    }
    // Column 11 holds when the line was entered; it must show date and minutes whole.
    const int entered = 11;
    QCOMPARE(columns[entered].title, u"Заведен"_qs);
    const QString shown = grid->model()->index(0, entered).data().toString();
    QVERIFY(shown.size() >= 16); // dd.MM.yyyy hh:mm
    // The width must exceed the text itself, so the entry time is never cut short.
    QVERIFY2(grid->columnWidth(entered) > cells.horizontalAdvance(shown), qPrintable(shown));
}

// Creates the application object that the widget tests need, then runs every private slot as a
// test.
QTEST_MAIN(TestRegister)
#include "tst_register.moc"
