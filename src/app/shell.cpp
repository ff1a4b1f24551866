/*
 * Runs the program from connection to exit. start opens the database, builds one DataModule and
 * ShiftRegister with every window over them (MainWindow being their parent), then wires menus and
 * buttons to those windows; on failure it shows a message and returns false. showLogin shows the
 * code box and checks the version. The login callback turns the typed code into a role, applies
 * that role's policy, shows the main window modally and ends the run when it closes. m_ending,
 * m_checking and m_outdated keep ending and version checks from running twice, since the version
 * timer fires under modal windows too.
 */
#include "app/shell.h"

#include "data/version_row.h"
#include "reference/nom_group_list.h"
#include "reference/price_list.h"
#include "reference/product_list.h"
#include "reference/vid_oper_list.h"
#include "reference/worker_list.h"
#include "widgets/guard.h"
#include "widgets/messages.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QDate>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace tabel {

namespace {

// The role as pg_stat_activity shows it beside the program's name. Never
// the code itself, which is the operator's password; and in ASCII, since
// the server turns any other letter of an application name into "?".
QString roleTag(Role role)
{
    // Refused has no tag; login returns before it would use one.
    switch (role) {
    case Role::Administrator: return u"administrator"_qs;
    case Role::Analyst: return u"analyst"_qs;
    case Role::Foremen: return u"foremen"_qs;
    case Role::Storekeeper: return u"storekeeper"_qs;
    case Role::Refused: break;
    }
    return {};
}

} // namespace

Shell::Shell(ConnectionSettings settings, BuildStamp stamp, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_stamp(stamp)
{
}

Shell::~Shell()
{
    // The reference windows go before m_main, which they were given as parent and whose deletion
    // takes its child windows with it. The login dialog has no parent, so it is deleted on its
    // own.
    m_references.reset();
    delete m_main;
    delete m_login;
}

bool Shell::start()
{
    // Any failure while connecting or building the windows ends the start, and main then returns 1
    // without showing anything.
    try {
        m_db = std::make_unique<Database>(m_settings);
        m_db->open();
        m_dm = std::make_unique<DataModule>(*m_db);
        m_register = std::make_unique<ShiftRegister>(*m_dm);
        m_main = new MainWindow(*m_register);
        m_references = std::make_unique<ReferenceWindows>(*m_dm, m_main);
        m_reports = new SummaryReportsWindow(*m_db, m_references->excel(), m_main);
        m_hours = new HoursTimesheetWindow(*m_dm, m_main);
        m_piecework = new PieceworkTimesheetWindow(*m_db, m_main);
        m_maintenanceRegister = new MaintenanceRegister(*m_db, m_references->workers(), m_references->nomGroups(), m_main);
        m_groupSheet = new GroupTimesheetWindow(*m_db, m_references->excel(), m_main);
        m_wageSheet = new WageTimesheetWindow(*m_db, m_references->excel(), m_main);
        m_calendar = new CalendarWindow(*m_db, m_main);
        RegisterPanel* panel = m_main->registerPanel();
        // The work date and the day-off flag go in as callbacks, so the dialog reads the panel's
        // values when it opens rather than at construction.
        m_position = new PositionDialog(*m_dm, *m_register, *m_references->workers(), *m_references->prices(),
                                        {[panel] { return panel->workDate(); }, [panel] { return panel->dayOff(); }},
                                        m_main);
        m_painting = new PaintingDialog(*m_db, *m_register, [this] { return m_main->registerPanel()->workDate(); },
                                        m_main);
        m_painting->setPainterChooser([this] { return m_references->workers()->choose(WorkerList::Mode::ForPainter); });
        m_monthClose = new MonthCloseWindow(*m_db, m_main);
        m_history = new ChangeHistoryWindow(*m_db, m_main);
        m_login = new LoginDialog;
    } catch (const std::exception& e) {
        // The operator reads the short message; the reason (wrong password,
        // no such database, no server) goes to the administrator's console.
        std::fprintf(stderr, "tabel: no connection to the database: %s\n", e.what());
        msg::error(kNoConnectionText, kNoConnectionCaption);
        // Set so that a later requestEnd does nothing.
        m_ending = true;
        return false;
    }

    m_login->setOnLogin([this](const QString& code) { login(code); });
    // The end timer runs only after versionCheck finds the program outdated; its timeout ends the
    // run five seconds later.
    connect(m_login->endTimer(), &QTimer::timeout, this, [this] { requestEnd(); });
    // Closing the login dialog by any path (Esc, "Отмена" or the close box) ends the program.
    connect(m_login, &QDialog::finished, this, [this] { requestEnd(); });
    // The version check goes on for the whole run, also under modal windows.
    connect(m_main->versionTimer(), &QTimer::timeout, this, guarded([this] { versionCheck(); }));
    m_main->versionTimer()->start();
    wireMenu();
    return true;
}

void Shell::wireMenu()
{
    // Connects a named menu item to a command wrapped in guarded, with m_main as the connection's
    // context.
    const auto open = [this](const QString& item, auto command) {
        connect(m_main->menuItem(item), &QAction::triggered, m_main, guarded(command));
    };
    open(u"N1"_qs, [this] { m_references->workers()->openMaintenance(); });
    open(u"N3"_qs, [this] { m_references->products()->openMaintenance(); });
    open(u"N4"_qs, [this] { m_references->prices()->openMaintenance(); });
    open(u"N6"_qs, [this] { m_references->operationTypes()->openMaintenance(); });
    open(u"N8"_qs, [this] { m_references->nomGroups()->openMaintenance(); });
    open(u"N10"_qs, [this] { m_reports->open(QDate::currentDate()); });
    open(u"N13"_qs, [this] { m_hours->open(m_main->registerPanel()->workDate()); });
    const auto sheet = [this, &open](const QString& item, PieceworkMode mode) {
        open(item, [this, mode] {
            m_piecework->open(mode, QDate::currentDate(), m_main->registerPanel()->workDate());
        });
    };
    sheet(u"N9"_qs, PieceworkMode::Piecework);
    sheet(u"N17"_qs, PieceworkMode::General);
    sheet(u"N20"_qs, PieceworkMode::Maintenance);
    sheet(u"N18"_qs, PieceworkMode::AveragePiecework);
    open(u"N22"_qs, [this] { m_groupSheet->open(7777); });
    open(u"N19"_qs, [this] { m_groupSheet->open(7778); });
    open(u"N23"_qs, [this] { m_wageSheet->open(); });
    open(u"NCalendar"_qs, [this] { m_calendar->open(m_main->registerPanel()->workDate().year()); });
    open(u"N21"_qs, [this] { m_position->openChange(true); });
    open(u"N24"_qs, [this] { m_monthClose->open(QDate::currentDate()); });
    open(u"N25"_qs, [this] { m_history->open(QDate::currentDate()); });

    // Works like open, but for a button; a non-empty failed text is passed to guarded along with
    // the command.
    const auto press = [this](const QString& button, auto command, const QString& failed = {}) {
        connect(m_main->button(button), &QPushButton::clicked, m_main, guarded(failed, command));
    };
    press(u"Button1"_qs, [this] { m_position->openAdd(); });
    press(u"Button2"_qs, [this] { m_position->openChange(false); });
    press(u"Button3"_qs, [this] { m_main->registerPanel()->deleteCurrent(); }, u"Не удалось удалить позицию"_qs);
    press(u"Button6"_qs, [this] { m_painting->open(ShareMode::Painting, m_main); });
    press(u"Button7"_qs, [this] { m_painting->open(ShareMode::Brigade, m_main); });
    press(u"Button5"_qs, [this] { m_maintenanceRegister->open(m_main->registerPanel()->workDate()); });
}

void Shell::showLogin()
{
    m_login->show();
    // The first check runs at once, before the timer's first tick, so an outdated program is
    // stopped at the login box.
    runGuarded([this] { versionCheck(); });
    m_login->showBuildStamp(m_stamp.text());
}

void Shell::versionCheck()
{
    // m_outdated stops further checks once a verdict has ended the run. m_checking keeps a tick
    // from starting a second check while one is running, and it is cleared on both return and
    // exception so that a failed check does not block later ones.
    if (m_outdated || m_checking || m_ending)
        return;
    m_checking = true;
    VersionVerdict v;
    try {
        v = checkVersion(*m_db, m_stamp);
    } catch (...) {
        m_checking = false;
        throw;
    }
    m_checking = false;
    // The delimiter is taken from every check, even the one that finds the program outdated.
    m_dm->setDecimalDelim(v.delim);
    if (!v.outdated)
        return;
    m_outdated = true;
    // The program ends five seconds on, whether or not the box is closed.
    m_login->endTimer()->start();
    msg::error(kOutdatedText, msg::kErrorCaption);
    requestEnd();
}

void Shell::login(const QString& typed)
{
    const QString code = typed.trimmed();
    // Each login starts on shift 1.
    m_register->setCurSmena(1);
    m_role = code;
    const Role role = roleForCode(code);
    // Every role sees the months' state under "Табель"; what else it
    // reaches there is the role's policy.
    m_main->setControlEnabled(u"N11"_qs, role != Role::Refused);
    m_main->setControlEnabled(u"NCalendar"_qs, role == Role::Administrator);
    if (role == Role::Refused) {
        msg::error(kWrongCodeText, msg::kErrorCaption);
        return;
    }
    tellServerTheRole(role);
    m_register->setHiddenMark(u"ta"_qs);
    m_db->setApplicationName(u"tabel ("_qs + roleTag(role) + u')');
    applyRole(role);
    m_main->registerPanel()->setRole(code);
    m_login->hide();
    // showModal returns only when the main window closes, and the run then ends.
    showModal(m_main, nullptr);
    m_login->close();
    requestEnd();
}

void Shell::applyRole(Role role)
{
    // Once disabled, nothing enables a control again during the run.
    const RolePolicy policy = policyFor(role);
    for (const QString& name : policy.registerDisabled)
        m_main->setControlEnabled(name, false);
    m_reports->applyRole(policy);
    m_monthClose->setMayChange(policy.closeMonths);
}

void Shell::tellServerTheRole(Role role)
{
    m_db->setSessionSetting(u"tabel.role"_qs, roleCaption(role));
}

void Shell::requestEnd()
{
    // Ending runs once; every later call returns here.
    if (m_ending)
        return;
    m_ending = true;
    // When an end handler is set, it replaces the default shutdown entirely.
    if (m_endHandler) {
        m_endHandler();
        return;
    }
    m_main->versionTimer()->stop();
    // Visible dialogs are rejected first so that their modal loops return, then every top-level
    // widget is closed.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            d->reject();
        w->close();
    }
    QCoreApplication::exit(0);
    // When the main loop has not started yet, end it as soon as it does.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

} // namespace tabel
