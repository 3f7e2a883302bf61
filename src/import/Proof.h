// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class MergeTarget;
struct MergedCells;

// The end of a run: every landed cell is compared with the value its file had when its
// block was copied. A formula that now shows another value (it reads whole rows or columns,
// or past its block, and later blocks landed there) becomes the value it had, with its
// format: the value rule holds for the merged document as it is saved. A text or number
// the office's copy changed (control characters dropped, a time value off in its last bit)
// is written as the file had it. Whatever else differs is named.
class Proof
{
public:
    struct Result
    {
        qint64 cells = 0; // cells compared
        int formulasAsValues = 0;
        int textsMended = 0;   // texts and numbers the copy changed, written again
        int errorsAsTexts = 0; // errors that became their texts (see CellErrors)
        int nansAsTexts = 0;   // NaNs, which no saved file holds, as the text they show
        // Texts the saved file holds without the control characters its XML cannot carry.
        int controlsLeftOut = 0;
        // Numbers the saved file holds to fewer digits than its files had, and the output
        // format's digits and name (".ods").
        int toSavedDigits = 0;
        int savedDigits = 0;
        QString savedFormat;
        QStringList differences; // "file", sheet, cell, both values
        // The same, each part on its own.
        struct Difference
        {
            QString file;
            QString sheet;
            QString cell;
            QString fileValue;
            QString mergedValue;
            // Found in the saved file: the merged sheet had `fileValue`, the file as saved
            // holds `mergedValue`.
            bool inSavedFile = false;
        };
        std::vector<Difference> differing;
        // The merged sheets as read, where every cell was proven: what the saved file is
        // checked against (see SavedProof).
        std::shared_ptr<MergedCells> merged;
    };

    // Whether the blocks' values from their files are still wanted once a check has read
    // every cell: the run's last look lets each block's go as soon as its rows are read.
    enum class Values { Kept, LetGo };

    // Blocks from `fromBlock` on. Without the blocks' full values (no proof asked for), only
    // their formula cells are compared, for the value rule.
    // `formulasOnly`: the formula cells alone, where every cell was proven before.
    // `meanwhile` (the save) runs once the office has been asked for the merged values,
    // while they cross to this side; whatever the check then writes comes after it.
    static Result check(MergeTarget& target, size_t fromBlock = 0, bool formulasOnly = false,
                        const std::function<void()>& meanwhile = {}, Values values = Values::Kept);

    // The line a run prints: "checked 60,241 cells against their files: all equal", with
    // " (2 written again as their files have them)" when the copy changed any, and
    // " (3 values kept to the 15 digits .ods stores)" for the numbers a saved file holds to
    // fewer digits than their files,
    // " (1 NaN written as its text)" for a NaN a damaged file held,
    // " (2 texts saved without the control characters .ods cannot hold)",
    // " (1 error written as its text)" where a formula that shows an error became a value
    // (--values, or an error of the office's own, which no formula writes alone);
    // cells empty in their files and on the merged sheet are not counted.
    static QString summary(const Result& result);

    // Counts into `result` the landed numbers a file of `format` (".ods") holding `digits`
    // significant digits keeps to fewer digits than their files had.
    static void countToSavedDigits(const MergeTarget& target, int digits, const QString& format,
                                   Result& result);
};
