# The host tests run the widget host on the built extension.
if(TARGET widget_tests)
  add_dependencies(widget_tests widget-host CorvaloWidgetExtension defaults)
endif()
# The hostile-photo tests make their images with gdk-pixbuf's savers.
if(TARGET widget_tests)
  target_link_libraries(widget_tests PRIVATE PkgConfig::PIXBUF)
endif()
