#pragma once
// The shared store of the app group, read by the widget and never written by it.
#include <string_view>

#include "widget/WidgetData.h"

namespace corvalo {

inline constexpr std::string_view widgetAppGroup = "group.com.corvalo.widget";
inline constexpr std::string_view widgetDataKey = "widgetData";

// The record as the shared store holds it now, read and decoded afresh at every call; the
// default record when the store cannot be opened, holds no text under "widgetData", holds a text
// that has no UTF-8 form, or holds one that does not decode. Only a decoding failure prints, one
// line on standard output: "Error decoding widget data: " and the error's description. The
// store is never changed and nothing is kept between calls.
WidgetData loadWidgetData();

}  // namespace corvalo
