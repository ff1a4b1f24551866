#pragma once

namespace tabel::batch {

class Batch;

// Closing and opening a month, and the history of changes as a workbook.
void addMonthCommands(Batch& batch);

} // namespace tabel::batch
