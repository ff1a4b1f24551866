#pragma once

#include "core/reserved.h"
#include "data/data_module.h"
#include "reference/choice.h"
#include "widgets/data_grid.h"
#include "widgets/modal.h"
#include "widgets/search_box.h"

#include <QDialog>
#include <QSize>

#include <functional>
#include <optional>

class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace tabel {

// Everything that makes one reference list what it is, in one place: its
// names and captions, columns, the bar under the grid, which button does
// what, and how its search box searches.
// Filled by name, as ListLook is: every member has its default here, so a
// list names only what it sets.
struct ListDescription {
    struct BarItem {
        enum Kind { Button, CheckBox, Search, Stretch };
        Kind kind = Button;
        QString name = {};
        QString caption = {};
    };
    // What a choice leaves in the search box for the next showing.
    enum class SearchAfterChoice { Keep, Clear, Hide };

    QString objectName = {};
    QString caption = {};
    QList<ColumnSpec> columns = {};
    QSize size = {};        // the window's size; empty leaves it to the layout
    QSize gridMinimum = {}; // empty: none
    // A fixed border: the operator can neither resize nor maximise the
    // window; it is as wide as its columns need.
    bool fixedSize = false;

    // The bar under the grid, left to right. Without a Search item the
    // search box sits between the grid and the bar.
    QList<BarItem> bar = {};
    QString addButton = {};
    QString changeButton = {}; // reads "Выбрать" and hands the row over in a choosing mode
    QString deleteButton = {};
    QString exitButton = {};

    QString searchField = {};
    SearchBox::Match match = SearchBox::Match::BeginsWith;
    bool caretKeysLocked = false;
    SearchAfterChoice searchAfterChoice = SearchAfterChoice::Keep;
};

// How a list shows itself in one of its modes.
struct ListLook {
    enum class Search {
        Show,        // shown, with what is left in it still searching
        ShowCleared, // shown and empty: every row to start with
        HideCleared, // not there at all
    };
    bool choosing = false;
    QStringList hiddenButtons = {};
    QString defaultButton = {}; // empty: none
    Search search = Search::Show;
    // Columns left out in this mode; the window narrows by their width.
    QList<int> hiddenColumns = {};
    // Which rows are seen while nothing is searched; empty: all of them.
    ResultSet::Filter filter = {};
};

// The common frame of the reference lists: a grid over a result set, a
// search box over its loaded rows, a bar of buttons, and the chooser
// protocol (the list closes with a Choice or with nothing). Each list gives
// its description and the looks of its modes; open() applies one.
class ReferenceList : public QDialog, public Activatable {
    Q_OBJECT
public:
    ReferenceList(const ListDescription& description, ResultSet& rows, QWidget* parent);

    DataGrid* grid() const { return m_grid; }
    SearchBox* searchBox() const { return m_search; }
    QPushButton* button(const QString& name) const;
    QCheckBox* checkBox(const QString& name) const;
    ResultSet& rows() const { return m_rows; }
    // Whether the list is open to hand a row over.
    bool choosing() const { return m_look.choosing; }

    // Focus into the search box when it is shown.
    void activate() override;

protected:
    // Borrows the result set, shows the list modally in `look` and returns
    // what was chosen, if anything. `ready` runs once the rows are read,
    // before the window shows.
    std::optional<Choice> open(const ListLook& look, const std::function<void()>& ready = {});
    // Hands the choice over and closes the list.
    void handOver(const Choice& choice);

    // What the buttons do. In a choosing mode the change button and a
    // double click hand the current row over (chooseCurrent) instead of
    // changing it.
    virtual void add() {}
    virtual void change() {}
    virtual void remove() {}
    virtual void chooseCurrent();
    // The current row as a choice; nothing for a row that may not be chosen.
    virtual std::optional<Choice> currentChoice() { return std::nullopt; }
    virtual void doubleClicked() { changeOrChoose(); }
    void changeOrChoose();

    // The current row's id, or nothing when the list is empty.
    std::optional<qint64> currentId(const QString& field = QStringLiteral("id")) const;
    // Reads the list again and goes back to the same row number when the
    // list still has that many rows (otherwise the first row stays current).
    static void rereadKeepingRow(ResultSet& rs, int rowNumber);

    int showCard(QDialog* card) { return showModal(card, this); }

private:
    void build();
    void applyLook(const ListLook& look);
    void leaveLook();
    void setWindowSize(const QSize& size);
    // A fixed window as wide as its visible columns need.
    void fitWindow();

    const ListDescription& m_description;
    ResultSet& m_rows;
    DataGrid* m_grid;
    SearchBox* m_search;
    QVBoxLayout* m_layout;
    QHBoxLayout* m_bar;
    ListLook m_look;
    QSize m_sizeBeforeLook;
    std::optional<Choice> m_choice;
};

} // namespace tabel
