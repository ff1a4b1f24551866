#pragma once

#include "reference/reference_list.h"
#include "reference/worker_store.h"

#include <functional>

namespace tabel {

class WorkerCard;

// The list of the program's workers: kept from the main menu and opened as
// a chooser by the windows that need a worker.
class WorkerList : public ReferenceList {
    Q_OBJECT
public:
    enum class Mode {
        Maintenance,
        ForPosition,        // position dialog
        ForHelper,          // helper worker of a position, with his hours
        ForMaintenanceWork, // maintenance work card
        ForPainter,         // painting and brigade
    };

    // Asked before a chosen row is handed over, while the list is still
    // open (`list` is the opener for a dialog of its own); `fio` as stored,
    // untrimmed. False keeps the list open for another choice. The helper
    // worker command asks the helper's hours this way.
    using ConfirmChoice = std::function<bool(QWidget* list, qint64 id, const QString& fio)>;

    WorkerList(DataModule& dm, QWidget* parent = nullptr);

    // The main menu's "Рабочие": add, change and delete workers.
    void openMaintenance();
    // Opens the list to choose a worker: the worker's id and trimmed name,
    // or nothing when the list is closed with "Выход". `confirm` (needed
    // for the helper mode) may refuse a row and keep the list open.
    std::optional<Choice> choose(Mode mode, ConfirmChoice confirm = {});
    Mode mode() const { return m_mode; }

    WorkerCard* card() const { return m_card; }
    WorkerStore& store() { return m_store; }

protected:
    void add() override;
    void change() override;
    void remove() override;
    void chooseCurrent() override;

private:
    std::optional<Choice> open(Mode mode);

    DataModule& m_dm;
    WorkerStore m_store;
    WorkerCard* m_card;
    Mode m_mode = Mode::Maintenance;
    ConfirmChoice m_confirm;
};

} // namespace tabel
