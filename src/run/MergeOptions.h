// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextConventions.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// How the blocks of a merge are laid down.
struct MergeOptions
{
    // Whether the run's documents stay out of sight: the window program shows them, batch
    // runs hide them.
    bool hidden = false;
    // Batch options: rows left out at the top of every block after the first, and a first
    // column naming the file and sheet each row came from.
    std::int32_t headerRows = 0;
    bool sourceColumn = false;
    // What the source column names each file by: its path as given, its name alone, or its
    // path within the folder it was found in (`foundAs`; a file named by itself keeps its
    // path as given).
    enum class SourceNaming { Path, Name, Relative };
    SourceNaming sourceNaming = SourceNaming::Path;
    QHash<QString, QString> foundAs;
    // Each block's header is looked for (see HeaderRow), instead of `headerRows` at the top.
    bool headerRowAuto = false;
    // Rows left out at the foot of every block (totals, signatures), and rows that hold
    // nothing.
    std::int32_t footerRows = 0;
    bool dropBlankRows = false;
    // A row that repeats an earlier one of its result sheet exactly is left out.
    bool distinct = false;
    // A batch run closes a source whose append failed; the window leaves it open for the
    // user to look at.
    bool closeFailedSources = false;
    // Where a batch run's time goes, step by step within a file (QUORVANE_TRACE); none in
    // the window.
    std::function<void(const QString&)> trace;
    // Batch shaping: the first row of every block names its columns, and the blocks' columns
    // go under one header row by name (case folded when asked); every cell arrives as its
    // value; only the sheets named (wildcards, case ignored) or numbered (from 1), when any
    // are, and hidden ones not when asked.
    bool matchHeaders = false;
    bool ignoreCase = false;
    bool valuesOnly = false;
    QStringList sheetNames;
    QList<int> sheetNumbers;
    bool skipHiddenSheets = false;
    // Every landed cell is kept with its file's value, so the run can prove it at the end;
    // without it only formula cells are, for the value rule.
    bool prove = false;
    // The shape of the result: every block stacked on one sheet; every source sheet as a
    // sheet of its own; or the blocks of same-named sheets stacked, one sheet per name.
    enum class Layout { Stack, Sheets, ByName };
    Layout layout = Layout::Stack;
    // Every file of the run, so that a sheet named after its file is named by what tells
    // that file from the others, whichever office copies it.
    QStringList runFiles;
    // How every text table's dates, numbers and text columns are read, where the run says.
    TextConventions::Asked textAsked;

    // The source column's words for a block of `file`'s sheet `sheet`.
    QString sourceLabel(const QString& file, const QString& sheet) const
    {
        QString named = file;
        if (sourceNaming == SourceNaming::Name)
            named = file.section(QLatin1Char('/'), -1);
        else if (sourceNaming == SourceNaming::Relative)
            named = foundAs.value(file, file);
        return named + QStringLiteral(" / ") + sheet;
    }
};
