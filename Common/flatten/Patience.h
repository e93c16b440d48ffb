// Patience: a way of reading that keeps failing is tried only every so
// often: after kTries failures in a row, once in kTries times.
#pragma once

#include <cstdint>

class Patience {
public:
    static constexpr uint32_t kTries = 16;
    bool Skip() { return m_failures >= kTries && ++m_skipped % kTries != 0; }
    void Failed() { ++m_failures; }
    void Worked() { m_failures = 0; }

private:
    uint32_t m_failures = 0;
    uint32_t m_skipped = 0;
};
