#include "widgetkit/WidgetBundle.h"

#include <mutex>

namespace widgetkit {
namespace {

struct Registry {
    std::mutex mutex;
    std::optional<WidgetBundle> bundle;
};

// Never destroyed: the bundle holds objects the extension made, and at exit the extension may be
// finalised before this library.
Registry& registry() {
    static auto* instance = new Registry;
    return *instance;
}

}  // namespace

void registerWidgetBundle(WidgetBundle bundle) {
    std::lock_guard lock(registry().mutex);
    registry().bundle = std::move(bundle);
}

std::optional<WidgetBundle> registeredWidgetBundle() {
    std::lock_guard lock(registry().mutex);
    return registry().bundle;
}

void clearRegisteredWidgetBundle() {
    std::lock_guard lock(registry().mutex);
    registry().bundle.reset();
}

}  // namespace widgetkit
