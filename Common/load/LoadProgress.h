// LoadProgress: what a load tells whoever follows it (how far it read the
// input) and their wish to stop it. Told on the loading thread only; the
// stop is seen by the threads that read ahead too. Without a callback it
// costs nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

class LoadProgress {
public:
    using Callback = std::function<bool(uint64_t done, uint64_t total)>;

    LoadProgress(const char* begin, size_t size) : m_begin(begin), m_size(size) {}

    void SetCallback(const Callback* callback) { m_callback = callback && *callback ? callback : nullptr; }
    bool Active() const { return m_callback != nullptr; }

    // Tells that the input was read up to `at`; false once a stop was asked.
    bool Tell(const char* at)
    {
        if (!m_callback)
            return true;
        if (!Stopped() && !(*m_callback)(uint64_t(at - m_begin), uint64_t(m_size)))
            m_stopped.store(true, std::memory_order_relaxed);
        return !Stopped();
    }
    bool Stopped() const { return m_stopped.load(std::memory_order_relaxed); }

private:
    const char* m_begin;
    size_t m_size;
    const Callback* m_callback = nullptr;
    std::atomic<bool> m_stopped{false};
};
