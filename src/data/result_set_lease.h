#pragma once

#include "data/result_set.h"

namespace tabel {

// Borrows a shared result set (Workers, Oper, ...) for as long as a window
// shows it. Taking the lease reads the set afresh; giving it back restores
// what the lender had: its filter and whether the filter was on, open or
// closed, and the current row number. A window changes the borrowed set
// freely (search filters, cursor moves, re-reads) without leaving a trace
// for the next user of the set.
class ResultSetLease {
public:
    explicit ResultSetLease(ResultSet& rs);
    ~ResultSetLease();
    ResultSetLease(const ResultSetLease&) = delete;
    ResultSetLease& operator=(const ResultSetLease&) = delete;

    ResultSet& operator*() const { return m_rs; }
    ResultSet* operator->() const { return &m_rs; }

private:
    ResultSet& m_rs;
    bool m_wasOpen;
    bool m_wasFiltered;
    ResultSet::Filter m_filter;
    int m_rowNumber;
};

} // namespace tabel
