#pragma once

namespace tabel::batch {

class Batch;

// The month sheets' exports (the same workbooks as their "Excel" buttons,
// the hours timesheet's printout as PDF) and the month rebuilds.
void addTimesheetCommands(Batch& batch);

} // namespace tabel::batch
