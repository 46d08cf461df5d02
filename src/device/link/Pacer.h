#pragma once

#include <chrono>
#include <vector>

namespace gm::device {

// Every wait of the protocol goes through one pacer, so that tests and
// benchmarks can record the waits instead of sleeping them.
class Pacer {
public:
    virtual ~Pacer() = default;
    virtual void wait(std::chrono::milliseconds duration) = 0;
};

class SleepingPacer final : public Pacer {
public:
    void wait(std::chrono::milliseconds duration) override;
};

// Sleeps nothing and keeps every wait asked for.
class RecordingPacer final : public Pacer {
public:
    void wait(std::chrono::milliseconds duration) override { waits_.push_back(duration); }

    const std::vector<std::chrono::milliseconds>& waits() const { return waits_; }
    std::chrono::milliseconds total() const;
    void clear() { waits_.clear(); }

private:
    std::vector<std::chrono::milliseconds> waits_;
};

} // namespace gm::device
