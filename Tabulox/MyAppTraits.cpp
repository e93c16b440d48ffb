#include "MyAppTraits.h"

#include "MyLogGui.h"

// The logging facility owns the target and deletes it at shutdown.
wxLog* MyAppTraits::CreateLogTarget()
{
    return new MyLogGui;
}
