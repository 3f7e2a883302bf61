// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HeldInput.h"

#include <QCoreApplication>

namespace {

// Installs itself as an event filter on the whole application, and while holding is set, queues a
// clone of each spontaneous mouse, key, wheel, context-menu or touch event instead of letting it
// through. Other events, paints and closes among them, pass untouched. Releasing replays the queue
// through sendEvent, which marks an event as not spontaneous, so the filter doesn't catch it again
// even while still holding.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

HeldInput::HeldInput(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

HeldInput::~HeldInput()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void HeldInput::release()
{
    // Swapped out first, since a receiver may run code that holds new input or calls release
    // again; the loop's own vector then stays unchanged.
    std::vector<Held> held;
    held.swap(m_held);
    for (Held& h : held)
        if (h.receiver)
            QCoreApplication::sendEvent(h.receiver, h.event.get());
}

void HeldInput::holdDrop(QObject* receiver, QDropEvent& drop)
{
    auto data = std::make_unique<QMimeData>();
    for (const QString& format : drop.mimeData()->formats())
        data->setData(format, drop.mimeData()->data(format));
    // Handed over as a drag that enters and drops: a drop is delivered only to the widget a
    // drag has entered, and this drag has long left.
    auto enters =
        std::make_unique<QDragEnterEvent>(drop.position().toPoint(), drop.possibleActions(),
                                          data.get(), drop.buttons(), drop.modifiers());
    auto later = std::make_unique<QDropEvent>(drop.position(), drop.possibleActions(), data.get(),
                                              drop.buttons(), drop.modifiers());
    m_held.push_back({receiver, nullptr, std::move(enters)});
    m_held.push_back({receiver, std::move(data), std::move(later)});
    drop.acceptProposedAction();
}

bool HeldInput::eventFilter(QObject* watched, QEvent* event)
{
    // A drop after held input would land before it: it waits behind it instead.
    if (m_holding && event->type() == QEvent::Drop && !m_held.empty()) {
        holdDrop(watched, *static_cast<QDropEvent*>(event));
        return true;
    }
    // Only what the user did: events the program sends itself pass.
    if (!m_holding || !event->spontaneous() || !isUserInput(event->type()))
        return QObject::eventFilter(watched, event);
    m_held.push_back({watched, nullptr, std::unique_ptr<QEvent>(event->clone())});
    return true;
}
