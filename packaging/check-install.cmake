# Installs the build into a scratch folder (DESTDIR) under /usr, as the Debian
# package does, and checks that the programs, the desktop files and the
# licence terms land where Debian and the desktops look for them.

file(REMOVE_RECURSE ${STAGE})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(expected
  usr/bin/quintrel
  usr/bin/quintrel-cli
  usr/${MODULE_DIR}/quintrel-pulse.so
  usr/share/applications/${APP_ID}.desktop
  usr/share/metainfo/${APP_ID}.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg
  usr/share/doc/quintrel/copyright)
if(STATIC_FFMPEG)
  list(APPEND expected usr/share/doc/quintrel/ffmpeg/LICENSE.md usr/share/doc/quintrel/ffmpeg/COPYING.LGPLv2.1)
endif()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${STAGE}/${path})
    message(SEND_ERROR "not installed: /${path}")
  endif()
endforeach()
# quintrel-cli runs devices and listen itself: no second program beside it,
# and the installed one finds its sound system's module (with or without a
# sound server to ask, it gets as far as asking).
if(EXISTS ${STAGE}/usr/bin/quintrel-cli-live)
  message(SEND_ERROR "installed: /usr/bin/quintrel-cli-live (quintrel-cli runs devices and listen itself)")
endif()
execute_process(COMMAND ${STAGE}/usr/bin/quintrel-cli devices
  OUTPUT_QUIET ERROR_VARIABLE devices_errors TIMEOUT 60)
if(devices_errors MATCHES "can't load the sound system's module")
  message(SEND_ERROR "the installed quintrel-cli can't load its module: ${devices_errors}")
endif()

# The machine-readable form Debian's tools read: a header naming its format,
# then a Files paragraph for everything.
file(READ ${STAGE}/usr/share/doc/quintrel/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
  message(SEND_ERROR "the copyright file does not start with its Format line")
endif()
if(NOT copyright MATCHES "\nFiles: \\*\n")
  message(SEND_ERROR "the copyright file has no paragraph for every file")
endif()
file(REMOVE_RECURSE ${STAGE})
