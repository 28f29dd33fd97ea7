// The one function the widget extension exports: the host calls it after loading the extension.
#include "widget/CorvaloWidget.h"

__attribute__((visibility("default"))) int main() {
    widgetkit::widgetBundleMain<corvalo::CorvaloWidgetBundle>();
    return 0;
}
