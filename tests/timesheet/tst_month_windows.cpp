/*
 * Drives the month-closing and change-history windows against a seeded plant database. init points
 * TABEL_EXPORT_DIR at a fresh temporary directory for each test, so the history export lands
 * there. The closing test answers its confirmation through a message log, checks the button states
 * for each permission and month state, and shows that a closed month refuses writes. The history
 * test records an insert, an update and a close, then checks the grid, the detail table, the
 * worker filter and the exported book.
 */
#include "register/position_store.h"
#include "support/gui.h"
#include "support/plant.h"
#include "support/spreadsheet.h"
#include "timesheet/change_history_window.h"
#include "timesheet/month_close.h"
#include "timesheet/month_close_window.h"
#include "widgets/data_grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace tabel;

namespace {

const QString kSeed = uR"(
    insert into accounts_dep.person (id, fio) values (2, 'Андреев А.А.'), (3, 'Борисов Б.Б.');
    insert into cmn_classifier.item (id, s_caption) values (101, 'Стеллажи');
    insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item) values (1001, 'Стеллаж СТ-1', 12.5, 101);
    insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка');
    insert into accounts_dep.oper (id, vid, naimen, i_id) values (31, 1, 0, 1001);
)"_qs;

template<typename T>
T* child(QWidget* w, const QString& name)
{
    // A missing widget stops the run with qFatal, so later lines use the pointer unchecked.
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no %s", qPrintable(name));
    return c;
}

} // namespace

class TestMonthWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void administratorClosesAndOpensOthersOnlySee();
    void historyShowsWhatChangedAndExportsIt();

private:
    std::optional<QTemporaryDir> m_dir;
    std::optional<test::EnvScope> m_exportDir;
};

void TestMonthWindows::init()
{
    m_dir.emplace();
    m_exportDir.emplace("TABEL_EXPORT_DIR", QFile::encodeName(m_dir->path()));
}

void TestMonthWindows::cleanup()
{
    // Reset in reverse order of creation, so the environment is restored before the directory is
    // removed.
    m_exportDir.reset();
    m_dir.reset();
}

void TestMonthWindows::administratorClosesAndOpensOthersOnlySee()
{
    test::Plant p(kSeed);
    MonthCloseWindow w(p.db, nullptr);
    QCOMPARE(w.objectName(), u"Form40"_qs);
    QCOMPARE(w.windowTitle(), u"Закрытие месяца"_qs);
    QCOMPARE(child<QComboBox>(&w, u"cb_year"_qs)->accessibleName(), u"Год"_qs);
    auto* close = child<QPushButton>(&w, u"Button1"_qs);
    auto* reopen = child<QPushButton>(&w, u"Button2"_qs);
    QCOMPARE(close->text(), u"Закрыть"_qs);
    QCOMPARE(reopen->text(), u"Открыть"_qs);

    w.choose(2026, 11);
    QCOMPARE(w.year(), 2026);
    QCOMPARE(w.month(), 11);
    // A role that may not change the months sees their state only.
    w.setMayChange(false);
    QVERIFY(!close->isEnabled());
    QVERIFY(!reopen->isEnabled());

    // With changes allowed, only the action that fits the month's state is enabled; here that is
    // closing an open month.
    w.setMayChange(true);
    QVERIFY(close->isEnabled());
    QVERIFY(!reopen->isEnabled());
    test::MessageLog log;
    // Only the next question is answered No; the second click below is not primed, and the month
    // closes.
    log.answerNext(false);
    QTest::mouseClick(close, Qt::LeftButton);
    QCOMPARE(log.shown().size(), 1);
    QCOMPARE(log.shown()[0].caption, u"Закрытие месяца"_qs);
    QVERIFY(log.shown()[0].text.startsWith(u"Закрыть месяц Ноябрь 2026?"_qs));
    QVERIFY(!MonthClose(p.db).isClosed(2026, 11)); // "No" closes nothing

    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(MonthClose(p.db).isClosed(2026, 11));
    // Closing keeps the chosen month selected, and the grid row shows the new state and who closed
    // it.
    QCOMPARE(w.month(), 11); // the row stays
    ResultSet* rows = w.grid()->resultSet();
    QCOMPARE(rows->value(u"s_state"_qs).toString(), u"закрыт"_qs);
    QVERIFY(rows->value(u"s_who"_qs).toString().contains(u"пользователь sys"_qs));
    QVERIFY(!close->isEnabled());
    QVERIFY(reopen->isEnabled());

    // A Russian refusal for a write into it from this workplace.
    try {
        // A write dated inside the closed month fails with a DbError whose message names the month
        // as MM.YYYY.
        PositionStore(p.db).add({2, 1001, 31, Decimal::fromInt(5), 1, 0, 1, 0, QDate(2026, 11, 3), 1});
        QFAIL("written into a closed month");
    } catch (const DbError& e) {
        QVERIFY2(e.message().startsWith(u"Месяц 11.2026 закрыт"_qs), qPrintable(e.message()));
    }

    QTest::mouseClick(reopen, Qt::LeftButton);
    QVERIFY(!MonthClose(p.db).isClosed(2026, 11));
    QCOMPARE(rows->value(u"s_state"_qs).toString(), u"открыт"_qs);
    QVERIFY(close->isEnabled());

    // Another year's November is another month.
    w.choose(2025, 11);
    // choose reloads the same result set, which now shows the state of November 2025.
    QCOMPARE(rows->value(u"s_state"_qs).toString(), u"открыт"_qs);
}

void TestMonthWindows::historyShowsWhatChangedAndExportsIt()
{
    test::Plant p(kSeed);
    // The session role is what the history records as the author, shown later in column 9.
    p.db.setSessionSetting(u"tabel.role"_qs, u"администратор"_qs);
    // Dated in December, outside the November that is closed below.
    Position pos{2, 1001, 31, Decimal::fromInt(5), 10, 0, 8, 0, QDate(2026, 12, 4), 1};
    const qint64 id = PositionStore(p.db).add(pos).id;
    pos.kolVo = 12;
    PositionStore(p.db).change(id, pos);
    MonthClose(p.db).close(2026, 11);

    ChangeHistoryWindow w(p.db, nullptr);
    QCOMPARE(w.objectName(), u"Form41"_qs);
    QCOMPARE(child<QDateEdit>(&w, u"DTPcker1"_qs)->accessibleName(), u"С"_qs);
    QCOMPARE(child<QDateEdit>(&w, u"DTPcker2"_qs)->accessibleName(), u"По"_qs);
    QCOMPARE(child<QComboBox>(&w, u"cb_worker"_qs)->accessibleName(), u"Рабочий"_qs);
    QCOMPARE(child<QComboBox>(&w, u"cb_kind"_qs)->accessibleName(), u"Вид"_qs);
    const QDate today = QDate::currentDate();
    // The history is stamped with the current time, so the filter spans today to tomorrow; with
    // worker 0 all three lines show.
    w.setFilter({today, today.addDays(1), 0, HistoryKind::All});
    QTest::mouseClick(child<QPushButton>(&w, u"Button1"_qs), Qt::LeftButton);
    const QList<HistoryLine>& lines = w.lines();
    // Lines come newest first: the close, the update, then the insert.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].operation, u"close"_qs);
    QCOMPARE(lines[1].operation, u"update"_qs);
    QCOMPARE(lines[2].operation, u"insert"_qs);

    // The change's columns: what changed, highlighted.
    QAbstractItemModel* model = w.grid()->model();
    QCOMPARE(model->headerData(7, Qt::Horizontal).toString(), u"Было"_qs);
    // Columns 7 and 8 hold the changed field before and after, as "field: value". Only the
    // update's after-cell is highlighted, and the insert's has no background.
    QCOMPARE(model->index(1, 7).data().toString(), u"Кол-во: 10"_qs);
    QCOMPARE(model->index(1, 8).data().toString(), u"Кол-во: 12"_qs);
    QCOMPARE(model->index(1, 8).data(Qt::BackgroundRole).value<QColor>(), ChangeHistoryWindow::changedColor());
    QVERIFY(!model->index(2, 8).data(Qt::BackgroundRole).isValid());
    QCOMPARE(model->index(1, 9).data().toString(), u"администратор"_qs);

    // Below, every column of the current line; the changed one stands out.
    w.grid()->selectRow(1);
    QTableWidget* details = w.details();
    int changedRows = 0;
    // The details table lists each column of the selected line as name, old value and new value;
    // exactly one row, Кол-во, is highlighted.
    for (int r = 0; r < details->rowCount(); ++r) {
        if (details->item(r, 0)->background().color() == ChangeHistoryWindow::changedColor()) {
            ++changedRows;
            QCOMPARE(details->item(r, 0)->text(), u"Кол-во"_qs);
            QCOMPARE(details->item(r, 1)->text(), u"10"_qs);
            QCOMPARE(details->item(r, 2)->text(), u"12"_qs);
        }
    }
    QCOMPARE(changedRows, 1);

    // One worker's lines only.
    w.setFilter({today, today.addDays(1), 3, HistoryKind::All});
    // load re-reads with the new filter. Worker 3 has no lines, and worker 2 has the insert and
    // the update but not the close.
    w.load();
    QVERIFY(w.lines().isEmpty());
    w.setFilter({today, today.addDays(1), 2, HistoryKind::All});
    w.load();
    QCOMPARE(w.lines().size(), 2);

    QTest::mouseClick(child<QPushButton>(&w, u"Button2"_qs), Qt::LeftButton);
    // The export writes the lines loaded under the last filter. Row 1 holds the title and row 2
    // the headers, then come the update and the insert, and row 5 is empty.
    const QJsonObject cells = test::readWorkbook(w.excel().lastSavedFile())[u"cells"_qs].toObject();
    const auto cell = [&](int c, int r) { return cells[u"%1,%2"_qs.arg(c).arg(r)].toObject()[u"value"_qs].toVariant().toString(); };
    QVERIFY(cell(1, 1).startsWith(u"История изменений с "_qs));
    QCOMPARE(cell(1, 2), u"Когда"_qs);
    QCOMPARE(cell(2, 3), u"Изменение"_qs);
    QCOMPARE(cell(5, 3), u"Андреев А.А. (2)"_qs);
    QCOMPARE(cell(8, 3), u"Кол-во: 10"_qs);
    QCOMPARE(cell(9, 3), u"Кол-во: 12"_qs);
    QCOMPARE(cell(2, 4), u"Добавление"_qs);
    QVERIFY(cell(1, 5).isEmpty());
}

QTEST_MAIN(TestMonthWindows)
#include "tst_month_windows.moc"
