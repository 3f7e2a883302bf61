// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProgressBar>

// A progress bar that shows a line of text and keeps the exact fractional value it was
// handed (33.33... for the first of three files).
class ProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget* parent = nullptr);

    void setPercent(double percent);
    double percent() const { return m_percent; }
    void setCaption(const QString& caption);
    QString text() const override { return m_caption; }

private:
    double m_percent = 0;
    QString m_caption;
};
