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
