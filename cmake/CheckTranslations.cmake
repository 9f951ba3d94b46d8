# cmake -DTS_FILES="a.ts;b.ts" [-DSTAMP=file] -P CheckTranslations.cmake
#
# Fails when a message in one of the .ts files is not translated: marked
# unfinished, or with an empty translation or plural form. lrelease leaves
# such messages out of the .qm without a word, and the window then shows
# them in English.
if(NOT TS_FILES)
  message(FATAL_ERROR "CheckTranslations: no TS_FILES given")
endif()
set(failed FALSE)
foreach(ts_file IN LISTS TS_FILES)
  if(NOT EXISTS "${ts_file}")
    message(SEND_ERROR "${ts_file}: no such file")
    set(failed TRUE)
    continue()
  endif()
  file(READ "${ts_file}" content)
  string(REGEX MATCHALL "type=\"unfinished\"" unfinished "${content}")
  string(REGEX MATCHALL "<translation>[ \t\r\n]*</translation>|<translation/>|<numerusform>[ \t\r\n]*</numerusform>|<numerusform/>"
    empty "${content}")
  string(REGEX MATCHALL "<message[ >]" messages "${content}")
  list(LENGTH unfinished unfinished_count)
  list(LENGTH empty empty_count)
  list(LENGTH messages message_count)
  if(unfinished_count GREATER 0 OR empty_count GREATER 0)
    message(SEND_ERROR "${ts_file}: ${unfinished_count} of ${message_count} messages unfinished, "
      "${empty_count} translations empty")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "Translate every message (Qt Linguist, or by hand) before building.")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
