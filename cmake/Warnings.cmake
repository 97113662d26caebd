# Our own targets compile with warnings as errors; third-party code (GoogleTest) does not.
function(quarnel_strict target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter>)
endfunction()

# Code that runs on an audio thread: GCC would turn its clearing and copying loops into calls of
# the C runtime's memset and memcpy, calls into a system DLL on every block.
function(quarnel_audio_code target)
  target_compile_options(${target} PRIVATE -fno-tree-loop-distribute-patterns)
endfunction()
