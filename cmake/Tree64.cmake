# What the 64-bit tree builds; included from the top-level list, which returns after it.
add_subdirectory(Source/common)
add_subdirectory(Source/vst)
add_subdirectory(Source/machinefile)
add_subdirectory(Source/bridge)
add_subdirectory(tools/host)
add_subdirectory(bench64)

# The tests are built only when the 32-bit tree's test build asks for them (tests/CMakeLists.txt),
# not with the plug-ins; that tree's ctest runs them, in its Wine prefix.
if(BUILD_TESTING)
  include(cmake/GoogleTest.cmake)
  add_subdirectory(tests/support EXCLUDE_FROM_ALL)
  add_subdirectory(tests/bridge EXCLUDE_FROM_ALL)
endif()
