# What every target of the project shares: its warnings and its layer.

# One place for the warning flags of every target of the project.
function(notravo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wconversion -Wshadow -Wpedantic)
  if(NOTRAVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The layers: core <- controls <- ui <- hosts (Qt, Win32, with app/) <- programs.
# Each library's include root is a folder of its own in the build tree holding
# links to its own source folders only; a target sees a lower layer's headers
# through what it links. So an include that reaches upward ("ui/..." or a Qt
# header from core/) fails to build. Includes stay written as "core/x.h".
# notravo_include_root(target PUBLIC|PRIVATE folder...), top-level folders.
function(notravo_include_root target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target}-${scope})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
