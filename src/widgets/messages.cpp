/*
 * Routes every message box through show(), which hands the message to a responder when one is set
 * and otherwise opens a modal QMessageBox. Only questions offer Yes and No, and only they give a
 * result that means anything.
 */
#include "widgets/messages.h"

#include "data/db_error.h"

#include <QApplication>
#include <QMessageBox>

namespace tabel::msg {
namespace {

Responder& responder()
{
    // A single responder is kept for the whole program; setting an empty one brings the real boxes
    // back.
    static Responder r;
    return r;
}

bool show(Icon icon, const QString& caption, const QString& text, bool asking = false)
{
    if (responder())
        return responder()(Shown{icon, caption, text});

    // The box is parented to the topmost modal window, or else to the active window, so it appears
    // over whatever the operator is using.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (asking) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    }
    // Boxes without Yes and No only have OK, so they always return false.
    return box.exec() == QMessageBox::Yes;
}

} // namespace

void setResponder(Responder r)
{
    responder() = std::move(r);
}

void error(const QString& text, const QString& caption)
{
    show(Icon::Error, caption, text);
}

void warning(const QString& text, const QString& caption)
{
    show(Icon::Warning, caption, text);
}

void information(const QString& text, const QString& caption)
{
    show(Icon::Information, caption, text);
}

bool question(const QString& text, const QString& caption)
{
    return show(Icon::Question, caption, text, true);
}

bool question(const QString& text, const QString& caption, Icon icon)
{
    return show(icon, caption, text, true);
}

void showError(const std::exception& e, const QString& failed)
{
    // The caption is the program's name; commandErrorText builds the text from the failed
    // command's wording and the exception.
    show(Icon::Error, QStringLiteral("Табель"), commandErrorText(failed, e));
}

void showUnknownError()
{
    show(Icon::Error, QStringLiteral("Табель"), QStringLiteral("Команда не выполнена: непредвиденная ошибка программы."));
}

} // namespace tabel::msg
