# The shell's tests run the built program and read the bundle copied beside it; EchoedInputTests
# also reads the messages of the other programs.
if(TARGET app_tests)
  add_dependencies(app_tests Corvalo defaults widget-host CorvaloWidgetExtension ui-sample)
endif()
