#pragma once

#include "reference/nom_group_store.h"
#include "reference/reference_list.h"

namespace tabel {

class NomGroupCard;

// The nomenclature groups: kept from the main menu, and chosen from by the
// maintenance work card.
class NomGroupList : public ReferenceList {
    Q_OBJECT
public:
    enum class Mode { Maintenance, Chooser };

    NomGroupList(DataModule& dm, QWidget* parent);

    void openMaintenance();
    // Groups no longer in use stay hidden until the operator searches; the
    // name comes as stored, untrimmed.
    std::optional<Choice> choose();
    Mode mode() const { return choosing() ? Mode::Chooser : Mode::Maintenance; }

    ResultSet& groups() { return rows(); }
    NomGroupCard* card() const { return m_card; }

protected:
    void add() override;
    void change() override;
    void remove() override;
    std::optional<Choice> currentChoice() override;

private:
    NomGroupList(DataModule& dm, ResultSet* groups, QWidget* parent);

    NomGroupStore m_store;
    NomGroupCard* m_card;
};

} // namespace tabel
