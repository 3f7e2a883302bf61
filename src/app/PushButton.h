// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

// A push button whose caption wraps onto more lines when the button is narrow, as the
// tall "Move Up" and "Move Down" buttons need.
class PushButton : public QPushButton
{
    Q_OBJECT

public:
    PushButton(const QString& name, const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
