# Validates the launcher entry and the AppStream file with the desktop's own
# tools, and checks that the names tying them to the program agree: a
# mismatch leaves the window without its icon or its entry in a dock.

function(run_tool what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message(STATUS "${what}:\n${out}")
  # Hints and pedantic notes pass; errors and warnings fail.
  if(NOT result EQUAL 0 OR out MATCHES "(^|\n)[^\n]*(error|warning): " OR out MATCHES "(^|\n) *[EW]: ")
    message(SEND_ERROR "${what} failed (exit ${result})")
  endif()
endfunction()

function(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(SEND_ERROR "${what}: '${actual}', expected '${expected}'")
  endif()
endfunction()

set(desktop ${SOURCE_DIR}/${APP_ID}.desktop)
set(metainfo ${SOURCE_DIR}/${APP_ID}.metainfo.xml)
set(icon ${SOURCE_DIR}/icons/${APP_ID}.svg)

run_tool("desktop-file-validate" ${DESKTOP_FILE_VALIDATE} ${desktop})
run_tool("appstreamcli validate" ${APPSTREAMCLI} validate --no-net --pedantic ${metainfo})

# The three files as they are installed, so AppStream sees them together
# (launchable, icon) as a software centre would.
file(REMOVE_RECURSE ${TREE})
file(COPY ${desktop} DESTINATION ${TREE}/usr/share/applications)
file(COPY ${metainfo} DESTINATION ${TREE}/usr/share/metainfo)
file(COPY ${icon} DESTINATION ${TREE}/usr/share/icons/hicolor/scalable/apps)
run_tool("appstreamcli validate-tree" ${APPSTREAMCLI} validate-tree --no-net --pedantic ${TREE})

file(READ ${desktop} entry)
string(REGEX MATCH "\nIcon=([^\n]*)" _ "${entry}")
expect("Icon in the desktop file" "${CMAKE_MATCH_1}" "${APP_ID}")
string(REGEX MATCH "\nExec=([^ \n]*)" _ "${entry}")
expect("Exec in the desktop file" "${CMAKE_MATCH_1}" "quintrel")

file(READ ${metainfo} component)
string(REGEX MATCH "<id>([^<]*)</id>" _ "${component}")
expect("AppStream id" "${CMAKE_MATCH_1}" "${APP_ID}")
string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]*)</launchable>" _ "${component}")
expect("AppStream launchable" "${CMAKE_MATCH_1}" "${APP_ID}.desktop")

# "Open With" offers the window for every file its open panel offers: each
# audio file extension (the open panel's filter and the list's folders take
# them from one list) that the desktop's MIME database knows must have one of
# its types listed in the entry.
string(REGEX MATCH "\nMimeType=([^\n]*)" _ "${entry}")
set(listed ";${CMAKE_MATCH_1}")
file(READ ${AUDIO_EXTENSIONS} extensions)
string(REGEX MATCH "audioFileExtensions = {([^}]*)}" _ "${extensions}")
string(REGEX MATCHALL "\"[a-z0-9]+\"" quoted "${CMAKE_MATCH_1}")
set(patterns "")
foreach(name IN LISTS quoted)
  string(REPLACE "\"" "" name "${name}")
  list(APPEND patterns "*.${name}")
endforeach()
if(NOT patterns)
  message(SEND_ERROR "no audio file extensions in ${AUDIO_EXTENSIONS}")
endif()
if(EXISTS ${MIME_GLOBS})
  file(STRINGS ${MIME_GLOBS} globs)
  foreach(pattern IN LISTS patterns)
    set(types "")
    foreach(glob IN LISTS globs)
      if(glob MATCHES "^[0-9]+:([^:]+):(.+)$" AND CMAKE_MATCH_2 STREQUAL pattern)
        list(APPEND types ${CMAKE_MATCH_1})
      endif()
    endforeach()
    set(covered FALSE)
    if(NOT types)
      set(covered TRUE)
    endif()
    foreach(type IN LISTS types)
      string(FIND "${listed}" ";${type};" at)
      if(at GREATER_EQUAL 0)
        set(covered TRUE)
      endif()
    endforeach()
    if(NOT covered)
      message(SEND_ERROR "The desktop file's MimeType names none of ${types}, the types of ${pattern}")
    endif()
  endforeach()
endif()

# Wayland matches the window to its entry by this name alone.
file(READ ${ENTRY_SOURCE} main)
string(REGEX MATCH "setDesktopFileName\\([^\")]*\"([^\"]*)\"" _ "${main}")
expect("Desktop file name set by the application" "${CMAKE_MATCH_1}" "${APP_ID}")
string(REGEX MATCH "QIcon::fromTheme\\([^\")]*\"([^\"]*)\"" _ "${main}")
expect("Theme icon the window asks for" "${CMAKE_MATCH_1}" "${APP_ID}")
