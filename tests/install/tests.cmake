# The system-wide install and its Debian package.

if(KELPORAN_CONTENT)
  add_test(NAME install_package COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_package PROPERTIES TIMEOUT 300 LABELS install)
endif()
