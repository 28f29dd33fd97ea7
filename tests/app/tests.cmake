# The shell's tests run the built program and read the bundle copied beside it.
if(TARGET app_tests)
  add_dependencies(app_tests Corvalo)
endif()
