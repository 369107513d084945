#pragma once
// A request to end the tool runs of one thread early. A front end that runs a check on a thread
// of its own opens a CancellationScope there with a flag it keeps; once it raises the flag,
// RunProcess on that thread ends its process group, as it does when the time limit is up, and
// starts no further program.

#include <atomic>
#include <memory>

namespace belegwart::platform {

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

class CancellationScope {
public:
    explicit CancellationScope(CancelFlag flag);
    ~CancellationScope();
    CancellationScope(const CancellationScope&) = delete;
    CancellationScope& operator=(const CancellationScope&) = delete;

private:
    CancelFlag m_previous;
};

// True when this thread is inside a scope.
bool InCancellationScope();
// True when the flag of this thread's scope is raised.
bool CancellationRequested();

} // namespace belegwart::platform
