# Builds the 64-bit tree (cmake/Tree64.cmake) with the x86_64 cross compiler, into ${CMAKE_BINARY_DIR}/x64,
# as part of every build of this one; its programs and plug-ins land in ${QUARNEL_BIN_DIR}.
include(ExternalProject)
ExternalProject_Add(quarnel64
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/x64
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchain-mingw64.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DQUARNEL_BIN_DIR=${QUARNEL_BIN_DIR}
    -DBUILD_TESTING=${BUILD_TESTING}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)
