// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

// Holds the user's input back while the import run's office work goes on aside: the window
// paints, resizes and closes as ever, but a click or key waits for the run's own event
// point, where the run takes input, and reaches its widget then, in order. A drop lands at
// once, unless input is held already: then it waits its turn behind that input.
class HeldInput : public QObject
{
public:
    explicit HeldInput(QObject* parent = nullptr);
    ~HeldInput() override;

    void setHolding(bool holding) { m_holding = holding; }
    bool holding() const { return m_holding; }
    // Hands every held event to its receiver now, in the order it came.
    void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QMimeData> data; // what a held drop carries: the drag's own goes with it
        std::unique_ptr<QEvent> event;
    };
    // Keeps a drop for later, with a copy of what it carries.
    void holdDrop(QObject* receiver, QDropEvent& drop);
    std::vector<Held> m_held;
    bool m_holding = false;
};
