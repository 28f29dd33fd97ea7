/*
 * Keeps one process-wide receiver behind a mutex. trace copies the receiver under the lock and
 * calls the copy outside it, so a receiver may itself trace without deadlocking.
 */
#include "foundation/Trace.h"

#include <mutex>

namespace foundation {
namespace {
std::mutex tapMutex;
std::function<void(std::string_view)> tap;
}  // namespace

void trace(std::string_view step) {
    std::function<void(std::string_view)> receiver;
    {
        std::lock_guard lock(tapMutex);
        receiver = tap;
    }
    if (receiver) receiver(step);
}

TraceTap::TraceTap(std::function<void(std::string_view)> receiver) {
    std::lock_guard lock(tapMutex);
    tap = std::move(receiver);
}

TraceTap::~TraceTap() {
    std::lock_guard lock(tapMutex);
    tap = nullptr;
}

}  // namespace foundation
