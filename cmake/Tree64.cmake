# What the 64-bit tree builds; included from the top-level list, which returns after it.
add_subdirectory(Source/bridge)
add_subdirectory(bench64)
