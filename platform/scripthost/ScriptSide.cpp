/*
 * Keeps a weak pointer to the running script side and a list of content-appeared observers, both
 * under runningMutex. Each received event goes to the optional observer and is then printed.
 * Because the pointer is weak, running() answers null once the last owner drops that script side,
 * with no explicit clearing.
 */
#include "scripthost/ScriptSide.h"

#include "foundation/Console.h"

namespace scripthost {
namespace {
std::mutex runningMutex;
std::weak_ptr<ScriptSide> runningScriptSide;
std::vector<std::function<void()>> contentObservers;
}  // namespace

ScriptSide::ScriptSide(std::string moduleName, foundation::URL bundleURL, std::uintmax_t bundleSize)
    : moduleName_(std::move(moduleName)), bundleURL_(std::move(bundleURL)), bundleSize_(bundleSize) {}

std::shared_ptr<ScriptSide> ScriptSide::running() {
    std::lock_guard lock(runningMutex);
    // lock() gives a shared pointer that keeps the script side alive for the caller even if its
    // owner drops it meanwhile.
    return runningScriptSide.lock();
}

void ScriptSide::setRunning(const std::shared_ptr<ScriptSide>& scriptSide) {
    std::lock_guard lock(runningMutex);
    runningScriptSide = scriptSide;
}

void ScriptSide::receive(const std::string& event, const std::string& source) {
    {
        std::lock_guard lock(mutex_);
        // The observer is called while mutex_ is held. It must not call receive or setObserver on
        // this script side, since std::mutex cannot be locked twice by one thread.
        if (observer_) observer_(event, source);
    }
    foundation::printLine("script: " + event + " (" + source + ")");
}

void ScriptSide::setObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void ScriptSide::contentAppeared() {
    std::vector<std::function<void()>> observers;
    {
        std::lock_guard lock(runningMutex);
        // Swapping empties the shared list under the lock, so each observer runs at most once. The
        // observers then run outside the lock. Observers added while they run wait for the next
        // contentAppeared.
        observers.swap(contentObservers);
    }
    for (auto& observer : observers) observer();
}

void ScriptSide::addContentAppearedObserver(std::function<void()> observer) {
    std::lock_guard lock(runningMutex);
    contentObservers.push_back(std::move(observer));
}

}  // namespace scripthost
