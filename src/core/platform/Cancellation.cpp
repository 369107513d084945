#include "core/platform/Cancellation.h"

#include <utility>

namespace belegwart::platform {

namespace {
// Per thread: a check on one thread must not end the tools of another.
thread_local CancelFlag t_flag;
} // namespace

CancellationScope::CancellationScope(CancelFlag flag) : m_previous(std::exchange(t_flag, std::move(flag))) {}

CancellationScope::~CancellationScope() {
    t_flag = std::move(m_previous);
}

bool InCancellationScope() {
    return t_flag != nullptr;
}

bool CancellationRequested() {
    return t_flag && t_flag->load();
}

} // namespace belegwart::platform
