/*
 * Starts threads, rethrowing std::system_error as std::bad_alloc, and counts the cores in the
 * process's affinity mask.
 */
#include "WorkerThread.h"

#include <algorithm>
#include <new>
#include <sched.h>
#include <system_error>
#include <utility>

std::thread WorkerThread::Start(std::function<void()> work)
{
    try {
        return std::thread(std::move(work));
    } catch (const std::system_error&) {
        throw std::bad_alloc();
    }
}

unsigned WorkerThread::Cores()
{
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return unsigned(CPU_COUNT(&cores));
    // Reached when the mask cannot be read; hardware_concurrency may return 0, which becomes 1.
    return std::max(1u, std::thread::hardware_concurrency());
}
