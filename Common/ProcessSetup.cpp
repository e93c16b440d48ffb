/*
 * Sets SIGXFSZ to ignored for the whole process and its threads.
 */
#include "ProcessSetup.h"

#include <csignal>

void ProcessSetup::Prepare()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
