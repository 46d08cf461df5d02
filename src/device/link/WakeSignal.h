#pragma once

namespace gm::device {

// A descriptor that becomes readable when signalled from any thread and
// stays readable until cleared: the window watches it with a socket
// notifier, the device thread and the command-line tool with poll.
class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    int Fd() const { return m_fd; }
    void Signal();
    // Consumes every signal given so far.
    void Clear();
    // Blocks until signalled or `timeoutMs` passed (-1: no limit); true
    // when signalled. Does not clear.
    bool WaitFor(int timeoutMs) const;

private:
    int m_fd = -1;
};

} // namespace gm::device
