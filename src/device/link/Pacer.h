#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace gm::device {

// Every wait of the protocol goes through one pacer, so that tests and
// benchmarks can record the waits instead of sleeping them. Waits happen on
// the device thread only.
class Pacer {
public:
    virtual ~Pacer() = default;
    virtual void Wait(std::chrono::milliseconds duration) = 0;
    // Called from another thread at shutdown: a wait in progress ends at
    // once, and so does every later one.
    virtual void Interrupt() {}
};

class SleepingPacer final : public Pacer {
public:
    void Wait(std::chrono::milliseconds duration) override;
    void Interrupt() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_interrupted = false;
};

// Sleeps nothing and keeps every wait asked for. Read it only while the
// device thread is idle (after the link has finished its requests).
class RecordingPacer final : public Pacer {
public:
    void Wait(std::chrono::milliseconds duration) override;

    std::vector<std::chrono::milliseconds> Waits() const;
    std::chrono::milliseconds Total() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::chrono::milliseconds> m_waits;
};

} // namespace gm::device
