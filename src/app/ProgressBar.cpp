// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgressBar.h"

namespace {
// Keeps the exact percentage and the caption beside the base bar, which only gets a rounded,
// clamped position in hundredths of a percent.
constexpr int Scale = 100; // steps per percent, so fractions show
}

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setObjectName(QStringLiteral("ProgressBar1"));
    setRange(0, 100 * Scale);
    setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

void ProgressBar::setPercent(double percent)
{
    m_percent = percent;
    // 33.333 becomes 3333 of 10000; 120 stops at 10000.
    setValue(qBound(0, qRound(percent * Scale), 100 * Scale));
}

void ProgressBar::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}
