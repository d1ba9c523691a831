# brassel_add_component(NAME target [LIBS lib...] [TEST_LIBS lib...])
# One folder, one static library: every .cpp of the folder (a program's own
# main file lives in a subfolder or is added by the folder itself), and every
# tests/*.cpp as one GoogleTest program named <target>_tests.
function(brassel_add_component)
  cmake_parse_arguments(C "" "NAME" "LIBS;TEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${C_NAME} STATIC ${sources})
    target_link_libraries(${C_NAME} PUBLIC brassel ${C_LIBS})
  else()
    add_library(${C_NAME} INTERFACE)
    target_link_libraries(${C_NAME} INTERFACE brassel ${C_LIBS})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    brassel_add_test(NAME ${C_NAME}_tests SOURCES ${tests} LIBS ${C_NAME} ${C_TEST_LIBS})
  endif()
endfunction()
