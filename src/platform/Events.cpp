/*
 * Runs the Qt events already waiting, then returns to the caller.
 */
#include "Events.h"

#include <QCoreApplication>

void Events::processPending()
{
    QCoreApplication::processEvents();
}
