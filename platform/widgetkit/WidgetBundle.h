#pragma once
// Widgets, the bundle that holds an extension's widgets, and the bundle main routine that makes
// the bundle known to the host. The host loads an extension, calls its exported `main`, which
// runs widgetBundleMain<TheBundle>(), and then finds the bundle with registeredWidgetBundle().
#include <concepts>
#include <optional>
#include <vector>

#include "widgetkit/WidgetConfiguration.h"

namespace widgetkit {

// A widget: a type whose body is its configuration.
template <class W>
concept Widget = requires(const W& widget) {
    { widget.body() } -> std::convertible_to<WidgetConfiguration>;
};

class WidgetBundle {
public:
    template <Widget... Ws>
    explicit WidgetBundle(const Ws&... widgets) : widgets_{WidgetConfiguration(widgets.body())...} {}

    // In the order given.
    const std::vector<WidgetConfiguration>& widgets() const { return widgets_; }

private:
    std::vector<WidgetConfiguration> widgets_;
};

// A widget bundle type: its body is the bundle of its widgets.
template <class B>
concept WidgetBundleType = std::default_initializable<B> && requires(const B& bundle) {
    { bundle.body() } -> std::convertible_to<WidgetBundle>;
};

// Makes the bundle the one the host serves, in place of any bundle registered before.
void registerWidgetBundle(WidgetBundle bundle);
std::optional<WidgetBundle> registeredWidgetBundle();
// Forgets the registered bundle (tests, and a host that unloads its extension).
void clearRegisteredWidgetBundle();

// The bundle main routine: makes a new B and registers its body with the host.
template <WidgetBundleType B>
int widgetBundleMain() {
    registerWidgetBundle(B().body());
    return 0;
}

}  // namespace widgetkit
