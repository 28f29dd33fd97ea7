#pragma once
// A temporary main bundle and a recording deep-link router for the shell's tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Bundle.h"
#include "scripthost/DeepLinkRouter.h"

namespace corvalo_test {

// A main bundle in a fresh temporary folder, with or without main.jsbundle.
class TemporaryMainBundle {
public:
    explicit TemporaryMainBundle(bool withScriptBundle) {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvalo-bundle-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
        if (withScriptBundle) std::ofstream(path / "main.jsbundle") << "// test bundle\n";
        override_.emplace(path.string(), "Corvalo");
    }
    ~TemporaryMainBundle() {
        override_.reset();
        std::filesystem::remove_all(path);
    }
    std::filesystem::path scriptBundle() const { return path / "main.jsbundle"; }

    std::filesystem::path path;

private:
    std::optional<foundation::Bundle::MainOverride> override_;
};

class RecordingRouter : public scripthost::DeepLinkRouter {
public:
    explicit RecordingRouter(std::vector<std::string>& log) : log_(log) {}

    bool answer = false;
    // How often the router calls the restoration handler it is given, and with what.
    std::vector<std::optional<uikit::RestoringObjects>> handlerCalls;

    bool openURL(uikit::Application&, const foundation::URL& url, const uikit::OpenURLOptions&) override {
        log_.push_back("router url " + url.absoluteString());
        return answer;
    }
    bool continueUserActivity(uikit::Application&, const uikit::UserActivity& activity,
                              uikit::RestorationHandler handler) override {
        log_.push_back("router activity " + activity.activityType());
        for (auto& objects : handlerCalls) handler(objects);
        return answer;
    }

private:
    std::vector<std::string>& log_;
};

}  // namespace corvalo_test
