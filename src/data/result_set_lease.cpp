#include "data/result_set_lease.h"

namespace tabel {

ResultSetLease::ResultSetLease(ResultSet& rs)
    : m_rs(rs), m_wasOpen(rs.isOpen()), m_wasFiltered(rs.isFiltered()), m_filter(rs.filter()),
      m_rowNumber(rs.rowNumber())
{
    m_rs.reopen();
}

ResultSetLease::~ResultSetLease()
{
    // Restoring must not throw out of a destructor: a set that cannot be
    // read again is left closed, as a lost connection leaves every set.
    try {
        m_rs.setFiltered(false);
        m_rs.setFilter(m_filter);
        if (!m_wasOpen) {
            m_rs.close();
            m_rs.setFiltered(m_wasFiltered);
            return;
        }
        if (!m_rs.isOpen())
            m_rs.open();
        m_rs.setFiltered(m_wasFiltered);
        if (m_rowNumber > 0)
            m_rs.goToRow(std::min(m_rowNumber, m_rs.rowCount()));
    } catch (...) {
        m_rs.close();
    }
}

} // namespace tabel
