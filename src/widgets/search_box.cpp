/*
 * A search box that filters its bound result set as the text changes, on one field, by its start
 * or by any part of it. Up and Down move the result set's current row from the box. The left,
 * right, home, end, delete and paging keys are swallowed while the caret is locked.
 */
#include "widgets/search_box.h"

#include <QKeyEvent>

namespace tabel {

SearchBox::SearchBox(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(u"Edit1"_qs);
    setAccessibleName(u"Поиск"_qs); // the box has no label
    setClearButtonEnabled(false);
    connect(this, &QLineEdit::textChanged, this, [this] { apply(); });
}

void SearchBox::bind(ResultSet* rs, const QString& field, Match match)
{
    m_rs = rs;
    m_field = field;
    m_match = match;
}

bool SearchBox::matches(const QString& value, const QString& typed, Match match)
{
    if (match == Match::BeginsWith)
        return value.startsWith(typed, Qt::CaseInsensitive);
    return value.contains(typed, Qt::CaseInsensitive);
}

void SearchBox::refilter()
{
    // Blank text already means no filter, so refilter() only re-applies a search that is actually
    // typed.
    if (!text().trimmed().isEmpty())
        apply();
}

void SearchBox::apply()
{
    if (!m_rs)
        return;
    const QString typed = text();
    // Clearing the box, or typing only spaces, turns the filter off instead of matching
    // everything.
    if (typed.trimmed().isEmpty()) {
        m_rs->setFiltered(false);
        return;
    }
    // The field, text and match mode are copied into the filter, so a later bind() does not change
    // a filter already in use.
    const QString field = m_field;
    const Match match = m_match;
    m_rs->setFilter([field, typed, match](const ResultSet& rs, const ResultSet::Row& row) {
        return matches(rs.fieldOf(row, field).toString(), typed, match);
    });
    m_rs->setFiltered(true);
}

void SearchBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        // The result set moves its own current row, so the box keeps the focus and its text.
        if (m_rs)
            m_rs->goToRow(m_rs->rowNumber() - 1);
        return;
    case Qt::Key_Down:
        if (m_rs)
            m_rs->goToRow(m_rs->rowNumber() + 1);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // While the caret is locked, these keys do nothing at all rather than move within the
        // text.
        if (m_caretLocked)
            return;
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace tabel
