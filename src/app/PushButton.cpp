// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PushButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

// Paints the button in two passes, because the style's own label drawing does not wrap: first the
// button without its caption, then the caption, word-wrapped and centred in the style's contents
// area.
PushButton::PushButton(const QString& name, const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setObjectName(name);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PushButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // Emptied after the copy, or the style would draw the caption too, under the wrapped one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
}
