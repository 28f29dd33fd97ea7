// The one function the widget extension exports: the host calls it after loading the extension.
#include "widget/CorvaloWidget.h"

int main() {
    widgetkit::widgetBundleMain<corvalo::CorvaloWidgetBundle>();
    return 0;
}
