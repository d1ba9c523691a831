# brassel_deliverable(target [SUBFOLDER name])
# A program or library that ships: it finds the libraries beside it
# wherever the folder is copied ($ORIGIN, and no path of the build tree), and
# `cmake --install` puts it into the one folder where everything of the
# system lies side by side (KELVORA_INSTALL_DIR under the prefix), or into a
# folder of that folder (the PDF creator's "KLVPdf"), from where it finds the
# library one folder up. Every deliverable is built by the target
# `deliverables`, so that a build of that target can be installed.
set(KELVORA_INSTALL_DIR "lib/kelvora" CACHE STRING "Folder, under the install prefix, of the programs and plug-ins")

function(brassel_deliverable target)
  cmake_parse_arguments(D "" "SUBFOLDER" "" ${ARGN})
  set(destination ${KELVORA_INSTALL_DIR})
  set(runpath "$ORIGIN")
  if(D_SUBFOLDER)
    string(APPEND destination "/${D_SUBFOLDER}")
    set(runpath "$ORIGIN/..")
  endif()
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${runpath}")
  install(TARGETS ${target} RUNTIME DESTINATION ${destination} LIBRARY DESTINATION ${destination})
  set_property(GLOBAL APPEND PROPERTY KLV_DELIVERABLES ${target})
endfunction()
