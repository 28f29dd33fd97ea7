# The sample program's tests run it.
if(TARGET ui_tests)
  add_dependencies(ui_tests ui-sample)
endif()
