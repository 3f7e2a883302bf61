// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's mouse pointer, which doubles as the busy flag: while it is the
// hourglass, list editing holds back and hovering leaves it alone.
enum class Pointer { Default = 0, Hourglass = 11, Custom = 99 };

// Whoever owns the main window's pointer.
class PointerOwner
{
public:
    virtual ~PointerOwner() = default;
    virtual Pointer pointer() const = 0;
    virtual void setPointer(Pointer pointer) = 0;
    bool busy() const { return pointer() == Pointer::Hourglass; }
};
