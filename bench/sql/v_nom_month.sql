-- The floor of the general wage timesheet: the two money views read for the
-- month, nothing joined or added up.
select * from accounts_dep.v_nom_s where d_date >= :date1 and d_date < :date2;
select * from accounts_dep.v_nom_f where d_date >= :date1 and d_date < :date2;
