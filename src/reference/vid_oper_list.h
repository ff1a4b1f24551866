#pragma once

#include "reference/reference_list.h"
#include "reference/vid_oper_store.h"

namespace tabel {

class VidOperCard;

// "Виды операций": the operation types, kept from the main menu and chosen
// from by the price card.
class VidOperList : public ReferenceList {
    Q_OBJECT
public:
    enum class Mode { Maintenance, Chooser };

    VidOperList(DataModule& dm, QWidget* parent);

    // From the main menu: add, rename and delete types.
    void openMaintenance();
    // As a chooser: the chosen type's id and trimmed name, or nothing.
    std::optional<Choice> choose();
    Mode mode() const { return choosing() ? Mode::Chooser : Mode::Maintenance; }

    VidOperCard* card() const { return m_card; }

protected:
    void add() override;
    void change() override;
    void remove() override;
    std::optional<Choice> currentChoice() override;

private:
    VidOperStore m_store;
    VidOperCard* m_card;
};

} // namespace tabel
