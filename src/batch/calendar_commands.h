#pragma once

namespace tabel::batch {

class Batch;

// The plant's calendar from a script: a year taken from a
// production-calendar file, and a year's days off printed.
void addCalendarCommands(Batch& batch);

} // namespace tabel::batch
