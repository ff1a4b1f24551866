#include "widgets/text_limit.h"

#include "core/typed_text.h"

#include <QLineEdit>
#include <QValidator>

namespace tabel {
namespace {

// A validator may hand the line edit a corrected text: typed and pasted text
// and setText() all pass through here.
class TypedTextValidator : public QValidator {
public:
    TypedTextValidator(int limit, QObject* parent) : QValidator(parent), m_limit(limit) {}

    State validate(QString& input, int& pos) const override
    {
        const QString fitted = fitTypedText(input, m_limit);
        if (fitted != input) {
            // The caret stays after what was kept of the text before it.
            const int keptBefore = int(fitTypedText(input.left(pos), m_limit).size());
            input = fitted;
            pos = std::min(keptBefore, int(input.size()));
        }
        return Acceptable;
    }

private:
    int m_limit;
};

} // namespace

void limitText(QLineEdit* edit, int limit)
{
    // The box's own limit counts UTF-16 units and would cut an emoji in two.
    edit->setMaxLength(32767);
    edit->setValidator(new TypedTextValidator(limit, edit));
}

} // namespace tabel
