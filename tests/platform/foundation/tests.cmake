# The defaults tool's tests run the program.
if(TARGET foundation_tests)
  add_dependencies(foundation_tests defaults)
endif()
