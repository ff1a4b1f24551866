#pragma once

#include <QString>

#include <functional>
#include <utility>

namespace tabel {

// Runs a handler; any error it throws ends in the default error display and
// the window stays as it is.
void runGuarded(const std::function<void()>& handler);
// The same for a command the operator knows by what failed ("Не удалось
// сохранить позицию"): a server's refusal is told under that line.
void runGuarded(const QString& failed, const std::function<void()>& handler);

// Wraps a handler for connect(): connect(b, &QPushButton::clicked, this, guarded([this] { ... })).
template <typename F>
auto guarded(F f)
{
    return [f = std::move(f)](auto&&...) { runGuarded(f); };
}
template <typename F>
auto guarded(QString failed, F f)
{
    return [failed = std::move(failed), f = std::move(f)](auto&&...) { runGuarded(failed, f); };
}

} // namespace tabel
