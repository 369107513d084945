#pragma once
// A fixed number of threads that run checks, and a bounded number of checks waiting for them.
// A check that does not fit is refused at once (the server answers 503), so that a burst never
// grows an unbounded backlog.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace belegwart::server {

class CheckQueue {
public:
    CheckQueue(int threads, int waiting);
    // Finishes what was accepted, then joins the threads.
    ~CheckQueue();
    CheckQueue(const CheckQueue&) = delete;
    CheckQueue& operator=(const CheckQueue&) = delete;

    // False when every thread is busy and the waiting places are taken.
    bool TrySubmit(std::function<void()> task);
    std::size_t Waiting() const;
    std::size_t Running() const;

private:
    void Work();

    const std::size_t m_threads;
    const std::size_t m_waitingLimit;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::size_t m_running = 0;
    bool m_stopping = false;
    std::vector<std::jthread> m_workers;
};

} // namespace belegwart::server
