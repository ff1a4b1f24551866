/*
 * Maps a typed access code to a role, a role to its caption, and a role to the controls it may not
 * use. roleForCode trims the input and compares it with fixed codes, giving Refused for anything
 * else. policyFor starts from a default RolePolicy and changes only the fields a role restricts.
 */
#include "core/roles.h"

namespace tabel {

Role roleForCode(const QString& typed)
{
    const QString code = typed.trimmed();
    // The administrator has two accepted codes. The comparison is exact and case-sensitive after
    // trimming.
    if (code == u"61730482" || code == u"5306")
        return Role::Administrator;
    if (code == u"vatrik")
        return Role::Analyst;
    if (code == kForemenCode)
        return Role::Foremen;
    if (code == u"trovu")
        return Role::Storekeeper;
    return Role::Refused;
}

QString roleCaption(Role role)
{
    switch (role) {
    case Role::Administrator: return u"администратор"_qs;
    case Role::Analyst: return u"аналитик"_qs;
    case Role::Foremen: return u"мастер"_qs;
    case Role::Storekeeper: return u"кладовщик"_qs;
    case Role::Refused: break;
    }
    // Refused has no caption, so the result is an empty string.
    return {};
}

RolePolicy policyFor(Role role)
{
    RolePolicy p;
    const QStringList reportsOfOffice = {u"Button1"_qs, u"Button2"_qs, u"Button4"_qs, u"Button6"_qs};
    // "Табель" opens for every role for the state of the months; its
    // sheets and rebuilds stay the administrator's, the history of changes
    // the administrator's and the analyst's.
    const QStringList sheets = {u"N9"_qs, u"N13"_qs, u"N14"_qs, u"N15"_qs, u"N17"_qs, u"N23"_qs};
    const QString history = u"N25"_qs;
    switch (role) {
    case Role::Administrator:
        // The administrator loses no control and is the only role that sets closeMonths.
        p.closeMonths = true;
        break;
    case Role::Refused:
        // Refused gets the default policy unchanged.
        break;
    case Role::Analyst:
        p.registerDisabled = QStringList{u"Button1"_qs, u"Button2"_qs, u"Button3"_qs, u"RadioButton1"_qs,
                                         u"RadioButton2"_qs, u"RadioButton3"_qs, u"RadioButton4"_qs, u"CBox1"_qs,
                                         u"Button8"_qs, u"DBGrid2"_qs, u"DateT"_qs, u"N2"_qs}
            + sheets;
        p.okToggle = false; // the grid is disabled
        break;
    case Role::Foremen:
        p.registerDisabled = QStringList{u"Button2"_qs, u"Button3"_qs, u"N2"_qs, history} + sheets;
        p.reportsDisabled = reportsOfOffice;
        p.okToggle = false;
        break;
    case Role::Storekeeper:
        // Unlike the foreman, the storekeeper also loses Button1 and sees only finished products.
        // okToggle keeps its default here.
        p.registerDisabled = QStringList{u"Button1"_qs, u"Button2"_qs, u"Button3"_qs, u"N2"_qs, history} + sheets;
        p.reportsDisabled = reportsOfOffice;
        p.finishedProductsOnly = true;
        break;
    }
    return p;
}

} // namespace tabel
