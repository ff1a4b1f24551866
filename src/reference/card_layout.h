#pragma once

#include <QString>

class QDialog;
class QPushButton;
class QWidget;

namespace tabel {

struct CardButtons {
    QPushButton* save;
    QPushButton* cancel;
};

// The common shape of a reference card: its group box above, "Записать"
// (the default button, "Button1") and the cancel button at the right
// below, the card sized to its contents. The cancel button closes the card
// without saving; what "Записать" does is the card's own business.
// Said when a card is saved on a record another workplace deleted while the
// card was open; the list behind the card reads its rows again.
inline const QString kRecordGone =
    QStringLiteral("Эта запись уже удалена на другом рабочем месте. Изменения не сохранены, список будет перечитан.");

CardButtons layOutCard(QDialog* card, QWidget* content, const QString& cancelName = QStringLiteral("Button2"),
                       const QString& cancelCaption = QStringLiteral("Отмена"));

} // namespace tabel
