/*
 * Test doubles for the subscriber fan-out and deep-link tests. RecordingSubscriber writes one line
 * per call into a log it borrows, returns a set answer, and claims only the events it was given.
 * ScriptRecorder hooks a ScriptSide's observer and keeps each event with its source until the
 * recorder is destroyed.
 */
#pragma once
// A subscriber that records what it is asked and answers as it is told, for the fan-out tests.
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "scripthost/AppDelegateSubscriber.h"
#include "scripthost/ScriptSide.h"

namespace scripthost_test {

using namespace scripthost;

class RecordingSubscriber : public AppDelegateSubscriber {
public:
    // The log is held by reference, so it must outlive the subscriber.
    RecordingSubscriber(std::string name, std::set<SubscriberEvent> events, std::vector<std::string>& log)
        : name_(std::move(name)), events_(std::move(events)), log_(log) {}

    // Returned from every launch, URL and activity call.
    bool answer = false;
    // What a handled activity does with its completion; by default it completes at once with nothing.
    std::function<void(uikit::RestorationHandler)> complete = [](uikit::RestorationHandler done) { done(std::nullopt); };

    std::string name() const override { return name_; }
    bool handles(SubscriberEvent event) const override { return events_.count(event) != 0; }
    void subscriberDidRegister() override { log_.push_back(name_ + " did-register"); }
    bool didFinishLaunchingWithOptions(uikit::Application&, const std::optional<uikit::LaunchOptions>& options) override {
        log_.push_back(name_ + " launch " + (options ? foundation::describe(*options) : "none"));
        return answer;
    }
    bool openURL(uikit::Application&, const foundation::URL& url, const uikit::OpenURLOptions&) override {
        log_.push_back(name_ + " url " + url.absoluteString());
        return answer;
    }
    bool continueUserActivity(uikit::Application&, const uikit::UserActivity& activity,
                              uikit::RestorationHandler completion) override {
        log_.push_back(name_ + " activity " + activity.activityType());
        // The completion goes to complete before the call returns, so a test can replace complete
        // to hold it or drop it.
        complete(std::move(completion));
        return answer;
    }

private:
    std::string name_;
    std::set<SubscriberEvent> events_;
    std::vector<std::string>& log_;
};

// Keeps what a script side receives, as "url corvalo://home (deep-link router)", while alive.
class ScriptRecorder {
public:
    explicit ScriptRecorder(std::shared_ptr<ScriptSide> script) : script_(std::move(script)) {
        // The observer captures this, which is why copying is deleted and the destructor clears
        // the observer before the recorder goes away.
        script_->setObserver([this](const std::string& event, const std::string& source) {
            // The lock lets events() read while the observer appends.
            std::lock_guard lock(mutex_);
            events_.push_back(event + " (" + source + ")");
        });
    }
    ~ScriptRecorder() { script_->setObserver(nullptr); }
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // Returns a copy taken under the lock.
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::shared_ptr<ScriptSide> script_;
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

}  // namespace scripthost_test
