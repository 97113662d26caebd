# Our own targets compile with warnings as errors; third-party code (GoogleTest) does not.
function(quarnel_strict target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter>)
endfunction()
