// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/Layout.h"

// Each layout, from its own file, for Layout::of to choose among.
namespace Layouts {

const Layout& stack();
const Layout& sheets();
const Layout& byName();

} // namespace Layouts
