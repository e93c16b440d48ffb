/*
 * Runs the work on a new thread, which the caller must join or detach.
 */
#include "WorkerThread.h"

#include <new>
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
