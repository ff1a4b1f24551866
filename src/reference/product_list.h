#pragma once

#include "reference/product_store.h"
#include "reference/reference_list.h"

namespace tabel {

class ProductCard;

// The products: kept from the main menu, and chosen from by the price card.
// The reserved products (7777 and up) are never changed, deleted or handed
// over.
class ProductList : public ReferenceList {
    Q_OBJECT
public:
    enum class Mode { Maintenance, Chooser };

    ProductList(DataModule& dm, QWidget* parent);

    void openMaintenance();
    // The product's id and its trimmed brand.
    std::optional<Choice> choose();
    Mode mode() const { return choosing() ? Mode::Chooser : Mode::Maintenance; }

    ProductCard* card() const { return m_card; }

protected:
    void add() override;
    void change() override;
    void remove() override;
    std::optional<Choice> currentChoice() override;

private:
    ProductStore m_store;
    ProductCard* m_card;
};

} // namespace tabel
