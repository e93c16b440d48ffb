// WorkerThread: starts the engine's second threads. A thread that cannot be
// started (under a memory limit there is no room for its stack) is out of
// memory like any allocation: std::bad_alloc, reported as such, where the
// library's std::system_error would end the program.
#pragma once

#include <functional>
#include <thread>

class WorkerThread {
public:
    static std::thread Start(std::function<void()> work);
    // The cores this process may run on, at least one: those its CPU
    // affinity allows (a container's, taskset's), not all the machine has,
    // so that it starts no more threads than can run at once (each costs
    // memory).
    static unsigned Cores();
};
