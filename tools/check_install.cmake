# Installs the build into a fresh folder and checks that a desktop finds the program there:
# the desktop entry, its icon in the sizes given and the program it starts.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT BUILD_DIR OR NOT PREFIX)
  message(FATAL_ERROR "usage: cmake -DBUILD_DIR=<build> -DPREFIX=<folder> -P check_install.cmake")
endif()
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
set(entry ${PREFIX}/share/applications/invalid.racesheet.Racesheet.desktop)
foreach(f ${entry} ${PREFIX}/bin/racesheet
          ${PREFIX}/share/icons/hicolor/48x48/apps/racesheet.png
          ${PREFIX}/share/icons/hicolor/256x256/apps/racesheet.png)
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(STRINGS ${entry} lines)
foreach(want "[Desktop Entry]" "Type=Application" "Exec=racesheet" "Icon=racesheet")
  if(NOT want IN_LIST lines)
    message(FATAL_ERROR "desktop entry lacks \"${want}\"")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
