/*
 * Shows the change history in a dialog: date range, worker and kind filters above a grid of lines,
 * with a details table below and an Excel export. load turns the controls into a HistoryFilter
 * through filter(), fetches lines through ChangeHistory and hands them to HistoryModel. Moving the
 * grid's current row fills the details table with every field of that line, before and after. The
 * dialog's "По" date is the last day shown, while HistoryFilter.to is exclusive, so filter() and
 * setFilter shift that date by one day in opposite directions.
 */
#include "timesheet/change_history_window.h"

#include "spreadsheet/workbook_export.h"
#include "widgets/combo_box.h"
#include "widgets/guard.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tabel {

namespace {

const QString kCaption = u"История изменений"_qs;
const QString kExcel = u"Excel"_qs;
// The columns that say what changed: Изменено, Было, Стало.
constexpr int kChangedColumn = 6;
constexpr int kBeforeColumn = 7;
constexpr int kAfterColumn = 8;

} // namespace

// The lines as the grid shows them; what a change changed on a pale yellow.
class HistoryModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The column texts are built once per reset and kept in m_texts, parallel to m_lines, so
    // data() never rebuilds a line's columns when painting.
    void setLines(QList<HistoryLine> lines)
    {
        beginResetModel();
        m_lines = std::move(lines);
        m_texts.clear();
        for (const HistoryLine& l : m_lines)
            m_texts << historyColumns(l);
        endResetModel();
    }
    const QList<HistoryLine>& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // The column count follows historyColumnTitles, so the grid and the sheet always have the
        // same columns.
        return parent.isValid() ? 0 : int(historyColumnTitles().size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_texts.size())
            return {};
        // value() gives an empty text for a column outside the line's list.
        const QString& text = m_texts[index.row()].value(index.column());
        // Only update lines are tinted. An insert or a delete fills Было or Стало with every
        // column, and tinting that would mark nothing in particular.
        const bool change = index.column() >= kChangedColumn && index.column() <= kAfterColumn
                            && m_lines[index.row()].operation == u"update" && !text.isEmpty();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return text;
        case Qt::BackgroundRole:
            return change ? QVariant(ChangeHistoryWindow::changedColor()) : QVariant();
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return historyColumnTitles().value(section);
        if (orientation == Qt::Horizontal && role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }

private:
    QList<HistoryLine> m_lines;
    QList<QStringList> m_texts;
};

QColor ChangeHistoryWindow::changedColor()
{
    // Shared by the grid and the details table, so a change looks the same in both.
    return QColor(255, 240, 160);
}

ChangeHistoryWindow::ChangeHistoryWindow(Database& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setObjectName(u"Form41"_qs);
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

    // The buddy moves focus from the label to its input. The input also takes the label's text as
    // its accessible name.
    const auto labelled = [this](const QString& labelName, const QString& text, QWidget* input) {
        auto* label = new QLabel(text, this);
        label->setObjectName(labelName);
        label->setBuddy(input);
        input->setAccessibleName(text);
        return label;
    };
    m_from = new QDateEdit(this);
    m_from->setObjectName(u"DTPcker1"_qs);
    m_from->setCalendarPopup(true);
    m_to = new QDateEdit(this);
    m_to->setObjectName(u"DTPcker2"_qs);
    m_to->setCalendarPopup(true);
    m_worker = new ComboBox(this);
    m_worker->setObjectName(u"cb_worker"_qs);
    m_worker->setMinimumWidth(240);
    m_kind = new ComboBox(this);
    m_kind->setObjectName(u"cb_kind"_qs);
    m_kind->addItems(historyKindCaptions());
    auto* show = new QPushButton(u"Показать"_qs, this);
    show->setObjectName(u"Button1"_qs);
    show->setDefault(true);
    m_excelButton = new QPushButton(kExcel, this);
    m_excelButton->setObjectName(u"Button2"_qs);
    m_excelButton->setAutoDefault(false);
    auto* exit = new QPushButton(u"Выход"_qs, this);
    exit->setObjectName(u"Button3"_qs);
    exit->setAutoDefault(false);

    auto* filters = new QHBoxLayout;
    filters->addWidget(labelled(u"Label1"_qs, u"С"_qs, m_from));
    filters->addWidget(m_from);
    filters->addWidget(labelled(u"Label2"_qs, u"По"_qs, m_to));
    filters->addWidget(m_to);
    filters->addSpacing(12);
    filters->addWidget(labelled(u"Label3"_qs, u"Рабочий"_qs, m_worker));
    filters->addWidget(m_worker);
    filters->addSpacing(12);
    filters->addWidget(labelled(u"Label4"_qs, u"Вид"_qs, m_kind));
    filters->addWidget(m_kind);
    filters->addStretch(1);
    filters->addWidget(show);

    m_model = new HistoryModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"DBGrid1"_qs);
    m_grid->setAccessibleName(kCaption);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setWordWrap(false);
    // One width for each of the 13 columns of historyColumnTitles, in the same order.
    const QList<int> widths = {150, 150, 150, 60, 200, 80, 140, 260, 260, 100, 90, 100, 80};
    for (int c = 0; c < widths.size(); ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->setMinimumSize(1180, 360);

    // Field, before and after for the current line, filled by showDetails.
    m_details = new QTableWidget(0, 3, this);
    m_details->setObjectName(u"DBGrid2"_qs);
    m_details->setAccessibleName(u"Значения записи"_qs);
    m_details->setHorizontalHeaderLabels({u"Поле"_qs, u"Было"_qs, u"Стало"_qs});
    m_details->verticalHeader()->hide();
    m_details->verticalHeader()->setDefaultSectionSize(20);
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_details->setColumnWidth(0, 180);
    m_details->setColumnWidth(1, 220);
    m_details->setColumnWidth(2, 220);
    m_details->setMinimumHeight(180);
    m_details->horizontalHeader()->setStretchLastSection(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_excelButton);
    bottom->addStretch(1);
    bottom->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 3);
    layout->addWidget(m_details, 1);
    layout->addLayout(bottom);

    connect(show, &QPushButton::clicked, this, guarded([this] { load(); }));
    connect(m_excelButton, &QPushButton::clicked, this, guarded([this] { exportToExcel(); }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // Any change of the current row, by mouse, keys or load, refreshes the details table.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showDetails(); });
}

ChangeHistoryWindow::~ChangeHistoryWindow() = default;

void ChangeHistoryWindow::open(const QDate& today)
{
    loadWorkers();
    HistoryFilter f;
    // The range covers the last month up to today. to is today plus one day because it is
    // exclusive, so "По" shows today.
    f.from = today.addMonths(-1);
    f.to = today.addDays(1);
    setFilter(f);
    load();
    showModal(this, parentWidget());
}

void ChangeHistoryWindow::activate()
{
    m_excelButton->setText(kExcel);
    m_grid->setFocus();
}

void ChangeHistoryWindow::loadWorkers()
{
    // The chosen worker is kept across a reload. If that person is gone, findData gives -1 and the
    // choice falls back to "Все" at index 0.
    const qint64 chosen = m_worker->currentData().toLongLong();
    m_worker->clear();
    m_worker->addItem(u"Все"_qs, 0);
    Rows q = m_db.exec(u"select id, fio from accounts_dep.person order by fio, id"_qs);
    while (q.next())
        m_worker->addItem(q.value(1).toString().trimmed() + u" ("_qs + q.value(0).toString() + u')', q.value(0));
    m_worker->setCurrentIndex(std::max(0, m_worker->findData(chosen)));
}

HistoryFilter ChangeHistoryWindow::filter() const
{
    HistoryFilter f;
    f.from = m_from->date();
    // The window's "По" is the last day shown.
    f.to = m_to->date().addDays(1);
    f.worker = m_worker->currentData().toLongLong();
    // The captions are added in the order of HistoryKind, so the index is the enum value. An empty
    // list gives -1, which becomes All.
    f.kind = HistoryKind(std::max(0, m_kind->currentIndex()));
    return f;
}

void ChangeHistoryWindow::setFilter(const HistoryFilter& f)
{
    if (m_worker->count() == 0)
        loadWorkers();
    m_from->setDate(f.from);
    m_to->setDate(f.to.addDays(-1));
    m_kind->setCurrentIndex(int(f.kind));
    int index = m_worker->findData(f.worker);
    // A worker not in the list may be a person added since the list was filled, so the list is
    // reloaded once. If the worker is still absent, "Все" is chosen.
    if (index < 0) {
        loadWorkers();
        index = m_worker->findData(f.worker);
    }
    m_worker->setCurrentIndex(std::max(0, index));
}

void ChangeHistoryWindow::load()
{
    m_model->setLines(ChangeHistory(m_db).load(filter()));
    // The model reset leaves no current row, so the first line is made current.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
    // Called here as well for an empty result: then no row change is signalled, and the old
    // details must still be cleared.
    showDetails();
}

const QList<HistoryLine>& ChangeHistoryWindow::lines() const
{
    return m_model->lines();
}

void ChangeHistoryWindow::showDetails()
{
    // The table is cleared first, so no row leaves behind the fields of the line shown before it.
    m_details->setRowCount(0);
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_model->lines().size())
        return;
    const HistoryLine& line = m_model->lines()[row];
    m_details->setRowCount(int(line.fields.size()));
    for (int i = 0; i < line.fields.size(); ++i) {
        const FieldChange& f = line.fields[i];
        const QStringList texts = {f.caption, f.before, f.after};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Changed fields are shown both tinted and bold.
            if (f.changed) {
                item->setBackground(changedColor());
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            m_details->setItem(i, c, item);
        }
    }
}

void ChangeHistoryWindow::exportToExcel()
{
    // The loaded lines are exported, while the title's dates come from the filter the controls
    // hold now.
    const QList<HistoryLine>& rows = m_model->lines();
    const HistoryFilter f = filter();
    m_excel.run([&](WorkbookExport& book) {
        book.open({}, kCaption);
        writeHistorySheet(rows, f, sheetWriter(book));
    });
}

} // namespace tabel
