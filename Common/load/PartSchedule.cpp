/*
 * Hands out parts in order and gives them back for joining in order; one mutex guards all the
 * state, one condition variable wakes readers and joiner alike.
 */
#include "PartSchedule.h"

// With 0 ahead, no part could ever be claimed.
PartSchedule::PartSchedule(size_t parts, size_t ahead) : m_done(parts, false), m_ahead(ahead ? ahead : 1) {}

size_t PartSchedule::Claim()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return CanClaim() || m_stopped || m_claimed == m_done.size(); });
    return CanClaim() ? m_claimed++ : kNone;
}

void PartSchedule::Done(size_t part)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done[part] = true;
    }
    m_changed.notify_all();
}

size_t PartSchedule::NextToJoin(const std::function<void(size_t)>& read)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_stopped || m_joined == m_done.size())
            return kNone;
        if (m_done[m_joined])
            return m_joined;
        if (CanClaim()) {
            const size_t part = m_claimed++;
            // Unlocked, so that other threads can claim and finish parts during the long read.
            lock.unlock();
            read(part);
            lock.lock();
            m_done[part] = true;
            m_changed.notify_all();
            continue;
        }
        m_changed.wait(lock);
    }
}

void PartSchedule::Joined()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Moves the window on: with 3 ahead, joining part 0 lets part 3 be claimed.
        ++m_joined;
    }
    m_changed.notify_all();
}

void PartSchedule::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so that no thread about to wait misses it.
        m_stopped = true;
    }
    m_changed.notify_all();
}
