// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/MergeOptions.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class MergeTarget;

// How a merge lays its blocks down, for every program and every step of a run: where a
// file's sheet goes, where a part's sheet goes when offices join, which sheets are spare at
// the end, and whether a later stretch of the list continues below an earlier one. Each
// layout is one file (StackLayout.cpp, ...); Layout::of is where they are chosen. Its header
// holds no UNO, so the command line reads its names and needs.
class Layout
{
public:
    // A sheet of a source file, ready to land.
    class FileSheet
    {
    public:
        virtual QString name() const = 0;
        // Below everything on the merged document's current sheet, shaped by the run's
        // options (header rows, matched headers).
        virtual void stack() = 0;
        // Whole, as a sheet of its own, copied by the office.
        virtual void copyWhole() = 0;

    protected:
        ~FileSheet() = default;
    };
    // A result sheet of another office's part, read into this office for the join.
    class PartSheet
    {
    public:
        // What the part's sheet is named after (the source sheet's name, for by-name).
        virtual QString base() const = 0;
        // Below everything on the whole's current sheet, its first `skipRows` rows left out.
        virtual void stack(std::int32_t skipRows) = 0;
        virtual void copyWhole() = 0;

    protected:
        ~PartSheet() = default;
    };

    virtual ~Layout() = default;

    // Its name on the command line ("by-name").
    virtual QString name() const = 0;
    // Whether blocks are cut and shaped (header rows, matched headers) or copied whole.
    virtual bool shapesBlocks() const = 0;
    // Whether the result is one sheet, as a text table's output holds.
    virtual bool makesOneSheet() const = 0;
    // Whether its sheets are named after the run's files, all known before the first lands.
    virtual bool namesSheetsByFile() const = 0;
    // Whether a later stretch's blocks go below those of the stretches before it on one
    // sheet, and so leave out the header rows of their first block too.
    virtual bool continuesBelow() const = 0;

    virtual void land(MergeTarget& target, FileSheet& sheet) const = 0;
    virtual void join(MergeTarget& whole, PartSheet& sheet) const = 0;
    // The sheets no block landed on, at the end: a new document's first spare ("Sheet2"),
    // which the window removes as a step of its own, and the rest.
    virtual void removeFirstSpareSheet(MergeTarget& target) const = 0;
    virtual void removeSpareSheets(MergeTarget& target) const = 0;

    // Whether a stretch can join below what `whole` holds: one that continues below needs
    // blocks there to continue below (else its first block is the merge's first, with its
    // header rows, and it is merged again instead).
    bool joinsBelow(const MergeTarget& whole) const;

    static const Layout& of(MergeOptions::Layout layout);
    // The layout of that name, if there is one; every name, in the order users read them.
    static const Layout* named(const QString& name, MergeOptions::Layout* which);
    static QStringList names();
};
