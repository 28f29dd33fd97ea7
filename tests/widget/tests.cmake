# The host tests run the widget host on the built extension.
if(TARGET widget_tests)
  add_dependencies(widget_tests widget-host CorvaloWidgetExtension defaults)
endif()
