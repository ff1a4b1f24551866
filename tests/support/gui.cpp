/*
 * Helpers that drive the program's Qt windows from tests. MessageLog swaps in a message responder
 * that records each message and answers questions from a queue. whenModal polls every 20 ms for a
 * wanted modal widget and hands it to a handler, and onWindow, opensModal, whileOpen and
 * onNextCard are built on it. A watch has to be set before the action that opens the window,
 * because that action returns only once the window has closed.
 */
#include "gui.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tabel::test {

MessageLog::MessageLog()
{
    msg::setResponder([this](const msg::Shown& s) {
        m_shown << s;
        // Answers are used in the order the questions come; once the queue is empty, every further
        // question gets true.
        return m_answers.isEmpty() ? true : m_answers.takeFirst();
    });
}

MessageLog::~MessageLog()
{
    // Clears the responder so messages after the log is gone are not recorded into it.
    msg::setResponder(nullptr);
}

QStringList MessageLog::texts() const
{
    QStringList t;
    for (const auto& s : m_shown)
        t << s.text;
    return t;
}

void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Key code 0 with the character as text, so widgets get only the typed text, one press and
        // release per character.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

ModalWatch whenModal(std::function<void(QWidget*)> handler, int timeoutMs)
{
    return whenModal(QString(), std::move(handler), timeoutMs);
}

ModalWatch whenModal(const QString& objectName, std::function<void(QWidget*)> handler, int timeoutMs)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Without an object name, any modal other than the one already up counts as new.
    QWidget* before = QApplication::activeModalWidget();
    // A watch left over from a test that has ended must not run its handler
    // on the stack variables of that test.
    const QByteArray owner = QByteArray(QTest::currentTestFunction()) + '/' + QTest::currentDataTag();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, handler, before, timeoutMs, objectName, owner] {
        if (QByteArray(QTest::currentTestFunction()) + '/' + QTest::currentDataTag() != owner) {
            cancelWatch(timer);
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        const bool wanted = modal && (objectName.isEmpty() ? modal != before : modal->objectName() == objectName);
        // A handler runs at most once; on timeout it is not called, and the timer is stopped
        // either way.
        if (wanted || clock->elapsed() > timeoutMs) {
            cancelWatch(timer);
            if (wanted)
                handler(modal);
        }
    });
    timer->start(20);
    return timer;
}

void cancelWatch(const ModalWatch& watch)
{
    if (watch) {
        watch->stop();
        // deleteLater, since this runs inside the timer's own timeout slot; QPointer turns null
        // after deletion, so later cancels do nothing.
        watch->deleteLater();
    }
}

void onWindow(const QString& name, std::function<void(QDialog*)> handle, int timeoutMs)
{
    whenModal(name, [handle](QWidget* w) {
        auto* d = qobject_cast<QDialog*>(w);
        if (!d)
            return;
        // Runs when handle returns or throws, rejecting the dialog if it is still showing.
        const auto close = qScopeGuard([d] {
            if (d->isVisible())
                d->reject();
        });
        handle(d);
    }, timeoutMs);
}

bool opensModal(const std::function<void()>& action)
{
    bool opened = false;
    const ModalWatch watch = whenModal([&opened](QWidget* w) {
        opened = true;
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
    });
    // The action returns only after any modal loop ends, so opened is final here; cancelling ends
    // a watch that saw nothing.
    action();
    cancelWatch(watch);
    return opened;
}

void whileOpen(QDialog& list, const std::function<void()>& open, const std::function<void()>& body)
{
    whenModal([&](QWidget*) {
        // Runs inside open() while the list is modal, so body sees it up.
        body();
        if (list.isVisible())
            list.reject();
    });
    open();
}

void onNextCard(const std::function<void(QDialog*)>& fill)
{
    // A modal that is not a QDialog reaches fill as null.
    whenModal([fill](QWidget* w) { fill(qobject_cast<QDialog*>(w)); });
}

QPushButton* buttonOf(QWidget* w, const QString& name)
{
    return w->findChild<QPushButton*>(name);
}

} // namespace tabel::test
