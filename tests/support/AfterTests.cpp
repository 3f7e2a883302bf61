// SPDX-License-Identifier: GPL-3.0-or-later
// Set by helpers that start something to stop once every test has run (the shared office).
void (*quorvaneAfterTests)() = nullptr;
