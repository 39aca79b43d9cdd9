# Warnings every target of the project keeps clean, on g++ and clang alike.
function(toolbox_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast -Wcast-align
    -Wnull-dereference -Wimplicit-fallthrough)
  if(TOOLBOX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
