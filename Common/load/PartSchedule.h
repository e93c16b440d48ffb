// PartSchedule: who reads which part of a long sequence, and when the read
// parts are joined.
//
// Any thread may read parts, in the order they are handed out, at most
// `ahead` of them beyond the last one joined (so at most that many tables
// wait in memory). One thread joins them, in order; while the next one to
// join is still being read elsewhere, that thread reads later parts itself
// instead of waiting.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

class PartSchedule {
public:
    static constexpr size_t kNone = size_t(-1);

    PartSchedule(size_t parts, size_t ahead);

    // For a reading thread: the next part to read, kNone when all are handed
    // out or the schedule stopped. Waits while `ahead` parts are not joined.
    size_t Claim();
    // Marks a claimed part as read.
    void Done(size_t part);

    // For the joining thread: the next part to join, once read; kNone when
    // all are joined or the schedule stopped. Until then it reads the parts
    // it can claim with `read`.
    size_t NextToJoin(const std::function<void(size_t)>& read);
    // Marks the part NextToJoin gave as joined.
    void Joined();
    // Hands out nothing more; parts being read are still marked read.
    void Stop();

private:
    bool CanClaim() const { return !m_stopped && m_claimed < m_done.size() && m_claimed < m_joined + m_ahead; }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_done;
    size_t m_ahead;
    size_t m_claimed = 0;
    size_t m_joined = 0;
    bool m_stopped = false;
};
