/*
 * Runs a handler and turns any exception it throws into an error box: a std::exception is shown
 * with the failed command's wording, and anything else gets the generic message.
 */
#include "widgets/guard.h"

#include "widgets/messages.h"

namespace tabel {

void runGuarded(const std::function<void()>& handler)
{
    runGuarded(QString(), handler);
}

void runGuarded(const QString& failed, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        msg::showError(e, failed);
    } catch (...) {
        msg::showUnknownError();
    }
}

} // namespace tabel
