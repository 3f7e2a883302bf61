// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// An .xlsx written part by part, with each sheet's XML exactly as a test gives it (damaged,
// or holding what no office would write), so that the office reads what a broken or odd
// file really holds.
struct HandMadeSheet
{
    QByteArray name;
    QByteArray body; // what goes inside <worksheet>
};
// `sharedStrings`: what goes inside the workbook's <sst>, where its sheets' cells of type
// "s" find their texts.
bool writeHandMadeXlsx(const QString& path, const std::vector<HandMadeSheet>& sheets,
                       int activeTab = 0, const QByteArray& sharedStrings = {});
// A sheet body of one row, "A1", "B1", ... holding these raw cell values.
QByteArray handMadeRow(const std::vector<QByteArray>& values);
