# brassel_deliverable(target)
# A program or library that ships: it finds the libraries beside it
# wherever the folder is copied ($ORIGIN, and no path of the build tree), and
# `cmake --install` puts it into the one folder where everything of the
# system lies side by side (KELVORA_INSTALL_DIR under the prefix).
set(KELVORA_INSTALL_DIR "lib/kelvora" CACHE STRING "Folder, under the install prefix, of the programs and plug-ins")

function(brassel_deliverable target)
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} RUNTIME DESTINATION ${KELVORA_INSTALL_DIR} LIBRARY DESTINATION ${KELVORA_INSTALL_DIR})
endfunction()
