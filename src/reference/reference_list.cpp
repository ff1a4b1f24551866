/*
 * Builds and runs the shared reference-list dialog. The constructor and build() turn a
 * ListDescription into a grid, a search box and a bar of widgets, and connect the add, change,
 * delete and exit buttons found by object name. open() handles one showing: it leases the result
 * set, applies a ListLook (visible buttons, default button, hidden columns, row filter, search box
 * state), shows the dialog modally, then has leaveLook() put the description's state back.
 * handOver() stores a choice and open() takes it out on return, so no choice carries over to the
 * next showing. A fixed-size window is refitted to its columns whenever its size or columns
 * change.
 */
#include "reference/reference_list.h"

#include "data/result_set_lease.h"
#include "widgets/guard.h"
#include "widgets/keyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabel {

// The description and the result set are held by reference, so both must outlive the dialog. The
// search box is created here but placed by build(), which knows whether the bar holds it.
ReferenceList::ReferenceList(const ListDescription& description, ResultSet& rows, QWidget* parent)
    : QDialog(parent), m_description(description), m_rows(rows)
{
    setObjectName(description.objectName);
    setWindowTitle(description.caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBGrid1"_qs);
    m_search = new SearchBox(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(6, 6, 6, 6);
    m_layout->addWidget(m_grid, 1);
    // The bar is added after the grid, so index 1 of the vertical layout lies between them;
    // build() inserts the search box there when the bar has no Search item.
    m_bar = new QHBoxLayout;
    m_layout->addLayout(m_bar);
    build();
}

void ReferenceList::build()
{
    const ListDescription& d = m_description;
    m_grid->setSource(&m_rows, d.columns);
    if (!d.gridMinimum.isEmpty())
        m_grid->setMinimumSize(d.gridMinimum);
    m_search->bind(&m_rows, d.searchField, d.match);
    m_search->setCaretKeysLocked(d.caretKeysLocked);

    bool searchInBar = false;
    for (const ListDescription::BarItem& item : d.bar) {
        switch (item.kind) {
        case ListDescription::BarItem::Button: {
            auto* b = new QPushButton(item.caption, this);
            b->setObjectName(item.name);
            // Without auto-default a focused button does not take Enter, so only the button a look
            // marks as default answers it.
            b->setAutoDefault(false);
            m_bar->addWidget(b);
            break;
        }
        case ListDescription::BarItem::CheckBox: {
            auto* c = new QCheckBox(item.caption, this);
            c->setObjectName(item.name);
            m_bar->addWidget(c);
            break;
        }
        case ListDescription::BarItem::Search:
            m_bar->addWidget(m_search, 1);
            searchInBar = true;
            break;
        case ListDescription::BarItem::Stretch:
            m_bar->addStretch(1);
            break;
        }
    }
    if (!searchInBar)
        m_layout->insertWidget(1, m_search);

    // A name that is empty or matches no button connects nothing, so a list may leave any of these
    // roles unset. Each handler is wrapped by guarded().
    const auto wire = [this](const QString& name, auto handler) {
        if (QPushButton* b = button(name))
            connect(b, &QPushButton::clicked, this, guarded(handler));
    };
    wire(d.addButton, [this] { add(); });
    wire(d.changeButton, [this] { changeOrChoose(); });
    wire(d.deleteButton, [this] { remove(); });
    // Exit rejects without a choice, so open() returns nothing.
    if (QPushButton* exit = button(d.exitButton))
        connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, guarded([this] { doubleClicked(); }));
    // Typing in the grid searches, as it does in the box.
    keys::typingGoesTo(m_grid, m_search);

    // A size set in the description wins; otherwise the window takes its layout's preferred size.
    if (!d.size.isEmpty())
        resize(d.size);
    else
        adjustSize();
    fitWindow();
}

void ReferenceList::setWindowSize(const QSize& size)
{
    // A fixed window was given equal minimum and maximum sizes by setFixedSize. Lifting both lets
    // resize() take the new size, which would otherwise be clamped to the old one; fitWindow()
    // fixes it again afterwards.
    if (m_description.fixedSize) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    resize(size);
    fitWindow();
}

void ReferenceList::fitWindow()
{
    if (!m_description.fixedSize)
        return;
    const QMargins margins = m_layout->contentsMargins();
    const QSize least = m_layout->totalMinimumSize();
    // The widest of the current width, the grid's column width plus side margins, and the layout's
    // minimum. For example, a grid reporting 580 with 6-pixel margins needs 592, so a 640-wide
    // window stays 640.
    const int width = std::max({this->width(), m_grid->columnsWidth() + margins.left() + margins.right(), least.width()});
    setFixedSize(width, std::max(height(), least.height()));
}

QPushButton* ReferenceList::button(const QString& name) const
{
    // An empty name returns null without searching the children.
    return name.isEmpty() ? nullptr : findChild<QPushButton*>(name);
}

QCheckBox* ReferenceList::checkBox(const QString& name) const
{
    return findChild<QCheckBox*>(name);
}

void ReferenceList::activate()
{
    // isVisibleTo checks the box's own visibility relative to the dialog, so a box hidden by a
    // look is not focused even before the dialog shows.
    if (m_search->isVisibleTo(this))
        m_search->setFocus();
}

void ReferenceList::applyLook(const ListLook& look)
{
    const ListDescription& d = m_description;
    // Stored first; choosing() and leaveLook() read it.
    m_look = look;
    for (const ListDescription::BarItem& item : d.bar) {
        if (item.kind == ListDescription::BarItem::Button)
            button(item.name)->setVisible(!look.hiddenButtons.contains(item.name));
    }
    if (QPushButton* change = button(d.changeButton)) {
        change->setText(look.choosing ? u"Выбрать"_qs : u"Изменить"_qs);
        // Cleared so the change button is default only when the look names it; the look's default
        // button is set below.
        change->setDefault(false);
    }
    if (QPushButton* b = button(look.defaultButton))
        b->setDefault(true);

    // Recorded before narrowing so leaveLook() can restore it.
    m_sizeBeforeLook = size();
    int narrower = 0;
    for (int column = 0; column < d.columns.size(); ++column) {
        const bool hidden = d.columns[column].hidden || look.hiddenColumns.contains(column);
        // Counts only columns that become hidden now and have a positive width, so a column hidden
        // already is not subtracted twice. Hiding a 250-wide column in a 640-wide window asks for
        // 390, which fitWindow() may widen again.
        if (hidden && !m_grid->isColumnHidden(column) && d.columns[column].width > 0)
            narrower += d.columns[column].width;
        m_grid->setColumnHidden(column, hidden);
    }
    setWindowSize(QSize(width() - narrower, height()));

    // The rows this mode shows, then what is left in the search box on top
    // of them. Emptying the box lets every row through, so it goes first.
    m_rows.setFiltered(false);
    switch (look.search) {
    case ListLook::Search::Show:
        m_search->show();
        break;
    case ListLook::Search::ShowCleared:
        m_search->show();
        m_search->clear();
        break;
    case ListLook::Search::HideCleared:
        m_search->hide();
        m_search->clear();
        break;
    }
    // A look without a filter leaves every row seen, as set above.
    if (look.filter) {
        m_rows.setFilter(look.filter);
        m_rows.setFiltered(true);
    }
    // Runs last so the box's text searches on top of the look's filter.
    m_search->refilter();
}

void ReferenceList::leaveLook()
{
    const ListDescription& d = m_description;
    // Only a choosing look changed the caption, so only then is it restored and searchAfterChoice
    // applied.
    if (m_look.choosing) {
        if (QPushButton* change = button(d.changeButton)) {
            change->setText(u"Изменить"_qs);
            change->setDefault(false);
        }
        switch (d.searchAfterChoice) {
        case ListDescription::SearchAfterChoice::Keep:
            break;
        case ListDescription::SearchAfterChoice::Clear:
            m_search->clear();
            break;
        case ListDescription::SearchAfterChoice::Hide:
            m_search->hide();
            break;
        }
    }
    for (const ListDescription::BarItem& item : d.bar) {
        if (item.kind == ListDescription::BarItem::Button)
            button(item.name)->setVisible(true);
    }
    for (int column = 0; column < d.columns.size(); ++column)
        m_grid->setColumnHidden(column, d.columns[column].hidden);
    // Only a look that hid columns narrowed the window, so only then is the old size brought back.
    if (!m_look.hiddenColumns.isEmpty())
        setWindowSize(m_sizeBeforeLook);
    // Reset so choosing() is false between showings.
    m_look = ListLook{};
}

std::optional<Choice> ReferenceList::open(const ListLook& look, const std::function<void()>& ready)
{
    // The lease lasts until open() returns, so the result set stays borrowed through the whole
    // modal showing and leaveLook().
    m_choice.reset();
    ResultSetLease lease(m_rows);
    applyLook(look);
    if (ready)
        ready();
    fitWindow(); // the columns may have widened to the rows just read
    // Whoever is in front opened the list and becomes active again after it.
    QWidget* opener = QApplication::activeModalWidget();
    // Falls back to the parent when no modal window is active.
    showModal(this, opener ? opener : parentWidget());
    leaveLook();
    // Returns the choice and empties m_choice in one step.
    return std::exchange(m_choice, std::nullopt);
}

void ReferenceList::handOver(const Choice& choice)
{
    // Stored before accept() so open() finds it once the modal showing ends.
    m_choice = choice;
    accept();
}

void ReferenceList::chooseCurrent()
{
    // When currentChoice() gives nothing, the list stays open.
    if (const std::optional<Choice> c = currentChoice())
        handOver(*c);
}

void ReferenceList::changeOrChoose()
{
    if (choosing())
        chooseCurrent();
    else
        change();
}

std::optional<qint64> ReferenceList::currentId(const QString& field) const
{
    if (m_rows.isEmpty())
        return std::nullopt;
    return m_rows.value(field).toLongLong();
}

void ReferenceList::rereadKeepingRow(ResultSet& rs, int rowNumber)
{
    rs.reopen();
    // Row numbers count from 1. A number of 0, or one past the reread rows, leaves the current row
    // where reopen() put it: row 5 of a list now 4 rows long is not kept.
    if (rowNumber > 0 && rowNumber <= rs.rowCount())
        rs.goToRow(rowNumber);
}

} // namespace tabel
