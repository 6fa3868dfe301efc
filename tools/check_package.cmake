# Builds the Debian package of a build, unpacks it into a fresh root and starts the unpacked
# program offscreen until its main window shows. The PDF engine module is in the package, under
# the prefix at PDFENGINE, and the program itself does not link the PDF library. MINIMUMS lists
# packages the program needs at least at a version ("package>=version|..."): the package's
# Depends must ask for each at that version or newer, and no newer than this system has.
#   cmake -DBUILD_DIR=<build> -DWORK=<empty folder> -DCPACK=<cpack> -DREADELF=<readelf>
#         -DPDFENGINE=<module path under the prefix> -DMINIMUMS=<list> -P check_package.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT BUILD_DIR OR NOT WORK OR NOT CPACK OR NOT READELF OR NOT PDFENGINE OR NOT MINIMUMS)
  message(FATAL_ERROR "usage: cmake -DBUILD_DIR=<build> -DWORK=<folder> -DCPACK=<cpack> -DREADELF=<readelf> "
                      "-DPDFENGINE=<module> -DMINIMUMS=<package>=<version>|... -P check_package.cmake")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)

execute_process(COMMAND ${CPACK} -G DEB -B ${WORK}/out WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}\n${err}")
endif()
file(GLOB debs ${WORK}/out/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb, found: ${debs}")
endif()
file(SIZE ${debs} size)
message(STATUS "package: ${debs} (${size} bytes)")

execute_process(COMMAND dpkg-deb -f ${debs} Package Depends OUTPUT_VARIABLE fields RESULT_VARIABLE rc)
# The PDF library's package comes from the module's dependencies.
if(NOT rc EQUAL 0 OR NOT fields MATCHES "Package: racesheet" OR NOT fields MATCHES "libqt6widgets6"
   OR NOT fields MATCHES "libpodofo")
  message(FATAL_ERROR "package fields wrong:\n${fields}")
endif()

# "a (>= 1), b, c (>= 2)": each named package at its minimum, from the newest of its entries.
string(REGEX REPLACE ".*Depends: ([^\n]*).*" "\\1" depends "${fields}")
string(REPLACE ", " ";" depends "${depends}")
string(REPLACE "|" ";" minimums "${MINIMUMS}")
foreach(minimum ${minimums})
  if(NOT minimum MATCHES "^([^>]+)>=(.+)$")
    message(FATAL_ERROR "not package>=version: ${minimum}")
  endif()
  set(package "${CMAKE_MATCH_1}")
  set(needed "${CMAKE_MATCH_2}")
  set(asked "")
  foreach(entry ${depends})
    if(entry MATCHES "^([^ ]+) \\(>= ([^)]+)\\)$" AND CMAKE_MATCH_1 STREQUAL package)
      set(version "${CMAKE_MATCH_2}")
      set(newer 0)
      if(asked)
        execute_process(COMMAND dpkg --compare-versions "${version}" gt "${asked}" RESULT_VARIABLE newer)
      endif()
      if(newer EQUAL 0)
        set(asked "${version}")
      endif()
    endif()
  endforeach()
  if(NOT asked)
    message(FATAL_ERROR "Depends asks for no minimum version of ${package} (needs >= ${needed}):\n${fields}")
  endif()
  execute_process(COMMAND dpkg --compare-versions "${asked}" ge "${needed}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Depends asks for ${package} (>= ${asked}), older than the ${needed} it needs:\n${fields}")
  endif()
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package} OUTPUT_VARIABLE installed RESULT_VARIABLE rc)
  execute_process(COMMAND dpkg --compare-versions "${installed}" ge "${asked}" RESULT_VARIABLE newer)
  if(NOT rc EQUAL 0 OR NOT newer EQUAL 0)
    message(FATAL_ERROR "Depends asks for ${package} (>= ${asked}), newer than this system's \"${installed}\"")
  endif()
endforeach()

set(root ${WORK}/root)
execute_process(COMMAND dpkg-deb -x ${debs} ${root} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed: ${rc}")
endif()
foreach(f usr/bin/racesheet usr/${PDFENGINE} usr/share/racesheet/Resources/racesheet.conf
          usr/share/doc/racesheet/copyright usr/share/doc/racesheet/changelog.Debian.gz
          usr/share/metainfo/invalid.racesheet.Racesheet.metainfo.xml
          usr/share/applications/invalid.racesheet.Racesheet.desktop
          usr/share/icons/hicolor/48x48/apps/racesheet.png
          usr/share/icons/hicolor/256x256/apps/racesheet.png)
  if(NOT EXISTS ${root}/${f})
    message(FATAL_ERROR "not in the package: ${f}")
  endif()
endforeach()

# The report fonts are links to the system's, not copies.
foreach(face Regular Bold)
  set(font ${root}/usr/share/racesheet/Resources/LiberationSans-${face}.ttf)
  if(NOT IS_SYMLINK ${font})
    message(FATAL_ERROR "not a link to the system's font: ${font}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb --ctrl-tarfile ${debs} COMMAND tar -t OUTPUT_VARIABLE control_files)
if(control_files MATCHES "triggers|shlibs")
  message(FATAL_ERROR "the package runs scripts or triggers it does not need:\n${control_files}")
endif()

# Debian's and AppStream's own checks, where installed (scripts/install-deps installs both).
find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND ${LINTIAN} --tag-display-limit 0 ${debs} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "lintian (${rc}):\n${out}${err}")
  if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)E: ")
    message(FATAL_ERROR "lintian found errors")
  endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net
                          ${root}/usr/share/metainfo/invalid.racesheet.Racesheet.metainfo.xml
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "appstreamcli validate (${rc}):\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the AppStream metadata is not valid")
  endif()
endif()

execute_process(COMMAND ${READELF} -d ${root}/usr/bin/racesheet OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR dynamic MATCHES "podofo")
  message(FATAL_ERROR "the program links the PDF library (${rc}):\n${dynamic}")
endif()

# A first start in an empty home: the unpacked program finds its Resources beside itself and
# quits once its main window is shown.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=RACESHEET_RESOURCES --unset=RACESHEET_CONFIG
          HOME=${WORK}/home XDG_DATA_HOME=${WORK}/home/data XDG_CONFIG_HOME=${WORK}/home/config
          QT_QPA_PLATFORM=offscreen RACESHEET_QUIT_AFTER_SHOW=1
          ${root}/usr/bin/racesheet
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the unpacked program did not show its window (${rc}):\n${out}\n${err}")
endif()
if(NOT EXISTS ${WORK}/home/data/Racesheet/racesheet.log)
  message(FATAL_ERROR "the unpacked program wrote no log in its data folder")
endif()
file(REMOVE_RECURSE ${WORK})
