// Enter and Return, on a focused button, delivered to it as the space bar.

#include "ui/enter_presses_buttons.hpp"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>

namespace quintrel {

EnterPressesButtons::EnterPressesButtons(QObject* parent) : QObject(parent)
{
    QGuiApplication::instance()->installEventFilter(this);
}

bool EnterPressesButtons::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // The keypad's Enter carries KeypadModifier; any other modifier makes it
    // another shortcut.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* item = qobject_cast<QQuickItem*>(watched);
    if (item == nullptr || !item->hasActiveFocus() || !item->inherits("QQuickAbstractButton"))
        return false;
    // A view's current row holds the focus for its view, whose own keys
    // decide what Enter does there (opens the entry, say).
    if (item->inherits("QQuickItemDelegate"))
        return false;
    // Sent to the button itself, so that the window's space-bar shortcut
    // (the tap pad's) does not see it: the button goes down and clicks on
    // release exactly as with the space bar.
    QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
    QCoreApplication::sendEvent(item, &space);
    return true;
}

} // namespace quintrel
