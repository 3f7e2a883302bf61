// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QuitOnSignal.h"

#include <QMetaObject>

// Queues the quit call to this object's thread, so it runs from the event loop, not inside the
// signal callback.
QuitOnSignal::QuitOnSignal(std::function<void()> quit, QObject* parent)
    : QObject(parent), m_quit(std::move(quit)), m_signals([this](int) {
          QMetaObject::invokeMethod(
              this, [this] { m_quit(); }, Qt::QueuedConnection);
      })
{
}
