#pragma once
// The script side: what runs the application's bundle. Ours does not execute JavaScript; it
// writes every event the host hands it on standard output, one line each, and keeps none of
// them, so it runs for any number of events in the same memory:
//     script: url corvalo://home (deep-link router)
//     script: push-token 00ab10 (notifications module)
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/URL.h"

namespace scripthost {

class ScriptSide {
public:
    ScriptSide(std::string moduleName, foundation::URL bundleURL, std::uintmax_t bundleSize);

    // The script side of the host started last, while it runs; null when none runs.
    static std::shared_ptr<ScriptSide> running();
    static void setRunning(const std::shared_ptr<ScriptSide>& scriptSide);

    const std::string& moduleName() const { return moduleName_; }
    const foundation::URL& bundleURL() const { return bundleURL_; }
    std::uintmax_t bundleSize() const { return bundleSize_; }

    // Hands the script an event ("url corvalo://home") from a source ("deep-link router").
    void receive(const std::string& event, const std::string& source);

    // Hears every event as it is received, until replaced (null: nobody); for tests, which
    // keep what they observe themselves.
    using Observer = std::function<void(const std::string& event, const std::string& source)>;
    void setObserver(Observer observer);

    // The root component's first content is on screen: observers added before hear of it once.
    void contentAppeared();
    static void addContentAppearedObserver(std::function<void()> observer);

private:
    std::string moduleName_;
    foundation::URL bundleURL_;
    std::uintmax_t bundleSize_;
    std::mutex mutex_;
    Observer observer_;
};

}  // namespace scripthost
