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

    int fd() const { return m_fd; }
    void signal();
    // Consumes every signal given so far.
    void clear();
    // Blocks until signalled or `timeoutMs` passed (-1: no limit); true
    // when signalled. Does not clear.
    bool waitFor(int timeoutMs) const;

private:
    int m_fd = -1;
};

} // namespace gm::device
