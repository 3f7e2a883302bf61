#pragma once

// Lets the window handle pending input in the middle of a long loop.
class Events
{
public:
    static void processPending();
};
