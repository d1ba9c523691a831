# The standard library's headers are most of what a source of this tree
# parses: with the sanitizers, clang spends a third to a half of a source's
# compile time reading <memory>, <string>, <functional> and their kin again.
# Precompiled once per target they cost that once. The test and fuzz builds
# (clang) turn this on; a user's build leaves it off, so that the release
# build still proves every source includes what it uses.
option(BRASSEL_STD_PCH "Precompile the common standard headers for every target of several sources" OFF)

set(BRASSEL_STD_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstdint> <cstdio> <cstdlib>
    <cstring> <fstream> <functional> <iostream> <map> <memory> <mutex> <optional> <set> <sstream>
    <string> <string_view> <thread> <unordered_map> <utility> <vector>)

# A precompiled header costs about one source's compile time, so only
# targets of at least this many C++ sources get one.
set(BRASSEL_STD_PCH_MIN_SOURCES 3)

# The window toolkit's headers cost a sanitized source about one and a half
# seconds more than the standard ones. The window layer and the window tests'
# programs include them in most of their sources (many through a test support
# header), so a target with at least this many such sources, a third of its
# sources or more, precompiles them too: on the window layer and four window
# test programs that took over a quarter off their compile time. In a target where
# few sources include them, the larger header cost the others more than it
# saved.
set(BRASSEL_TOOLKIT_PCH_HEADERS <QApplication> <QWidget> <QKeyEvent> <QImage>)
set(BRASSEL_TOOLKIT_PCH_MIN_SOURCES 5)
# Headers of the tree are included by their path from its top.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH BRASSEL_TREE)

# Whether the file includes a toolkit header, itself or through a header of
# the tree it includes (their answers are kept for the next file).
function(brassel_includes_toolkit file depth out)
  get_property(known GLOBAL PROPERTY "BRASSEL_TOOLKIT_${file}" SET)
  if(known)
    get_property(answer GLOBAL PROPERTY "BRASSEL_TOOLKIT_${file}")
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  set(answer OFF)
  if(EXISTS ${file})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*<Q[A-Za-z]+>")
        set(answer ON)
        break()
      endif()
      if(depth GREATER 0 AND line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        math(EXPR next "${depth} - 1")
        brassel_includes_toolkit(${BRASSEL_TREE}/${CMAKE_MATCH_1} ${next} included)
        if(included)
          set(answer ON)
          break()
        endif()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY "BRASSEL_TOOLKIT_${file}" ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

function(brassel_precompile_std_headers target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  list(LENGTH sources count)
  if(count LESS BRASSEL_STD_PCH_MIN_SOURCES)
    return()
  endif()
  foreach(header IN LISTS BRASSEL_STD_PCH_HEADERS)
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  get_target_property(folder ${target} SOURCE_DIR)
  set(toolkit_sources 0)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
    brassel_includes_toolkit(${source} 2 includes)
    if(includes)
      math(EXPR toolkit_sources "${toolkit_sources} + 1")
    endif()
  endforeach()
  math(EXPR share "${toolkit_sources} * 3")
  if(toolkit_sources GREATER_EQUAL BRASSEL_TOOLKIT_PCH_MIN_SOURCES AND share GREATER_EQUAL count)
    foreach(header IN LISTS BRASSEL_TOOLKIT_PCH_HEADERS)
      target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
  endif()
endfunction()

# Every compiled target defined in the folder and the folders below it.
function(brassel_precompile_std_headers_below folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      brassel_precompile_std_headers(${target})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    brassel_precompile_std_headers_below(${subfolder})
  endforeach()
endfunction()
