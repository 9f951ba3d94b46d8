# FFmpeg: the static audio-only build that scripts/lib/ffmpeg.sh makes, when
# QUINTREL_FFMPEG_PREFIX names it, else the system's shared libraries.
# Defines PkgConfig::LIBAV either way.
set(QUINTREL_FFMPEG_PREFIX "" CACHE PATH
  "Install prefix of a static FFmpeg build to link; empty: the system's FFmpeg")
if(QUINTREL_FFMPEG_PREFIX)
  if(NOT EXISTS "${QUINTREL_FFMPEG_PREFIX}/lib/pkgconfig/libavcodec.pc")
    message(FATAL_ERROR "QUINTREL_FFMPEG_PREFIX=${QUINTREL_FFMPEG_PREFIX} holds no FFmpeg build")
  endif()
endif()

# Look again on every configure, so that switching between the two never
# keeps libraries found for the other.
unset(__pkg_config_checked_LIBAV CACHE)
get_cmake_property(_quintrel_cache_variables CACHE_VARIABLES)
foreach(_variable IN LISTS _quintrel_cache_variables)
  if(_variable MATCHES "^pkgcfg_lib_LIBAV_")
    unset(${_variable} CACHE)
  endif()
endforeach()

set(_quintrel_pkg_config_path "$ENV{PKG_CONFIG_PATH}")
if(QUINTREL_FFMPEG_PREFIX)
  set(ENV{PKG_CONFIG_PATH} "${QUINTREL_FFMPEG_PREFIX}/lib/pkgconfig:$ENV{PKG_CONFIG_PATH}")
endif()
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
set(ENV{PKG_CONFIG_PATH} "${_quintrel_pkg_config_path}")

if(QUINTREL_FFMPEG_PREFIX)
  # The .pc files name the prefix the build was made in; a prefix reached
  # through a link is the same place.
  file(REAL_PATH "${QUINTREL_FFMPEG_PREFIX}" _quintrel_ffmpeg_real)
  foreach(_library IN LISTS LIBAV_LINK_LIBRARIES)
    if(NOT _library MATCHES "/lib(av|sw)[a-z]+\\.(a|so)")
      continue()
    endif()
    file(REAL_PATH "${_library}" _quintrel_library_real)
    string(FIND "${_quintrel_library_real}" "${_quintrel_ffmpeg_real}/" _at)
    if(NOT _at EQUAL 0)
      message(FATAL_ERROR "FFmpeg library ${_library} is not from ${QUINTREL_FFMPEG_PREFIX}")
    endif()
  endforeach()
  message(STATUS "FFmpeg: static build in ${QUINTREL_FFMPEG_PREFIX}")
else()
  message(STATUS "FFmpeg: the system's libraries")
endif()
