# What the 64-bit tree builds; included from the top-level list, which returns after it.
add_subdirectory(tools/host)

# Its tests run from the 32-bit tree's ctest (tests/CMakeLists.txt), in that tree's Wine prefix.
if(BUILD_TESTING)
  include(cmake/GoogleTest.cmake)
  add_subdirectory(tests/support ${CMAKE_BINARY_DIR}/tests/support)
  add_subdirectory(tests/bridge ${CMAKE_BINARY_DIR}/tests/bridge)
endif()
