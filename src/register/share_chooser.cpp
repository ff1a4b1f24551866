/*
 * Shows the shift's output rows from the painting store and hands back the row the operator
 * chooses as a share source. The dialog object is reused: choose clears the last choice, opens the
 * store's output for the shift, date and mode, centres the dialog on the primary screen and runs
 * it modally. chooseCurrent, reached by the button or a double click, keeps the row and accepts
 * only when shareRate gives a rate for its money and hours; otherwise the dialog stays open.
 */
#include "register/share_chooser.h"

#include "widgets/guard.h"
#include "widgets/messages.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tabel {
namespace {

const QString kCaption = u"Выбор операции (134)"_qs;
const QString kNoHours =
    u"По этой строке не указано время работы: цену часа не рассчитать. Выберите другую строку."_qs;

} // namespace

QList<ColumnSpec> ShareChooser::columns()
{
    return {
        {u"p_fio"_qs, u"ФИО"_qs, 250},
        {u"vid"_qs, u"Операция"_qs, 170},
        {u"color"_qs, u"Цвет"_qs, 60, Qt::AlignHCenter},
        {u"f_summ"_qs, u"Сумма (р.)"_qs, 90, Qt::AlignLeft, false, 2},
        {u"t_time"_qs, u"Время (ч.)"_qs, 80},
    };
}

ShareChooser::ShareChooser(PaintingStore& store, QWidget* parent) : QDialog(parent), m_store(store)
{
    setObjectName(u"Form134"_qs);
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBGrid2"_qs);
    // The grid shows the store's output query, which choose fills for each opening.
    m_grid->setSource(&m_store.output(), columns());
    connect(m_grid, &QTableView::doubleClicked, this, guarded([this] { chooseCurrent(); }));

    auto* choose = new QPushButton(u"Выбрать"_qs, this);
    choose->setObjectName(u"Button1"_qs);
    choose->setDefault(true);
    auto* exit = new QPushButton(u"Выход"_qs, this);
    exit->setObjectName(u"Button2"_qs);
    exit->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, guarded([this] { chooseCurrent(); }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(choose);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setFixedSize(720, 420);
}

std::optional<ShareSource> ShareChooser::choose(int shift, const QDate& date, ShareMode mode, QWidget* opener)
{
    // Cleared first, so a row chosen at an earlier opening does not come back when this one is
    // closed with "Выход".
    m_chosen.reset();
    m_store.openOutput(shift, date, mode);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Returns after the dialog closes; m_chosen is set only by chooseCurrent before it accepts.
    showModal(this, opener);
    return m_chosen;
}

void ShareChooser::chooseCurrent()
{
    const std::optional<ShareSource> source = m_store.currentSource();
    if (!source)
        return;
    // A row with no rate is refused with the no-hours message; nothing is chosen, and the operator
    // picks another row.
    if (!shareRate(source->money, source->hours)) {
        msg::error(kNoHours);
        return;
    }
    m_chosen = source;
    accept();
}

} // namespace tabel
