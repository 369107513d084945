/*
 * A fixed pool of worker threads, started in the constructor, takes tasks from one mutex-guarded
 * deque that TrySubmit fills and bounds. Workers count themselves in m_running while a task runs.
 * On destruction the stop flag wakes them, and each exits only once the deque is empty.
 */
#include "server/CheckQueue.h"

namespace belegwart::server {

CheckQueue::CheckQueue(int threads, int waiting)
    : m_threads(static_cast<std::size_t>(threads)), m_waitingLimit(static_cast<std::size_t>(waiting)) {
    for (int i = 0; i < threads; ++i)
        m_workers.emplace_back([this] { Work(); });
}

CheckQueue::~CheckQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_workers.clear(); // joins
}

bool CheckQueue::TrySubmit(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        // A free thread takes the task at once; beyond them only the waiting places count.
        const std::size_t idle = m_threads - m_running;
        // Example: 4 threads, 3 running and a limit of 2 give idle 1, so a task is accepted while
        // fewer than 3 wait.
        if (m_tasks.size() >= idle + m_waitingLimit || m_stopping)
            return false;
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
    return true;
}

std::size_t CheckQueue::Waiting() const {
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

std::size_t CheckQueue::Running() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

void CheckQueue::Work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_tasks.empty(); });
            // The deque is empty here only when stopping, so accepted tasks still run before a
            // thread ends.
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            ++m_running;
        }
        task();
        std::lock_guard lock(m_mutex);
        --m_running;
    }
}

} // namespace belegwart::server
