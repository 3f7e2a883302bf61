// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Layout.h"

#include "import/Layouts.h"
#include "import/MergeTarget.h"

#include <array>
#include <utility>

namespace {

// Where layouts are chosen, in the order users read them.
const std::array<std::pair<MergeOptions::Layout, const Layout& (*)()>, 3> Chosen{{
    {MergeOptions::Layout::Stack, &Layouts::stack},
    {MergeOptions::Layout::Sheets, &Layouts::sheets},
    {MergeOptions::Layout::ByName, &Layouts::byName},
}};

} // namespace

// Layouts that do not continue below can join even a whole without blocks; for the others, zero
// blocks means no.
bool Layout::joinsBelow(const MergeTarget& whole) const
{
    return !continuesBelow() || whole.blocks() > 0;
}

const Layout& Layout::of(MergeOptions::Layout layout)
{
    for (const auto& [which, made] : Chosen)
        if (which == layout)
            return made();
    // A value the table does not list falls back to stacking.
    return Layouts::stack();
}

// The name must match exactly, case included. `which` must point to a value, and is written only
// on a match.
const Layout* Layout::named(const QString& name, MergeOptions::Layout* which)
{
    for (const auto& [one, made] : Chosen)
        if (made().name() == name) {
            *which = one;
            return &made();
        }
    return nullptr;
}

// Reads the same table as named, so each name listed here is found there.
QStringList Layout::names()
{
    QStringList all;
    for (const auto& chosen : Chosen)
        all << chosen.second().name();
    return all;
}
