# Each library publishes only its own folder. A library's include root is a staging directory in
# the build tree holding one symlink, e.g. build/include/td_core/engine/core -> <source>/engine/core,
# so `#include "engine/core/log.h"` resolves while nothing else of the source tree is visible.
# A library sees its own headers and those of the libraries it links, nothing more: an engine file
# that includes game/, or a game module that includes a module above it, fails to compile.
function(td_stage_headers target subdir)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${subdir} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  set(link ${root}/${subdir})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} old)
    if(NOT old STREQUAL ${CMAKE_SOURCE_DIR}/${subdir})
      file(REMOVE ${link})  # the source tree moved since the last configure
    endif()
  endif()
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${subdir} ${link} SYMBOLIC)
  endif()
  set(${target}_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

# td_module(<target> <folder> [deps...]): a static library of every .cpp in <folder> (new files are
# picked up on the next build), or an INTERFACE library while the folder has headers only.
function(td_module target folder)
  td_stage_headers(${target} ${folder})
  set(root ${${target}_INCLUDE_ROOT})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
  if(folder MATCHES "^engine/")
    set_property(GLOBAL APPEND PROPERTY TD_ENGINE_LIBRARIES ${target})  # for the layering probe
  endif()
endfunction()
