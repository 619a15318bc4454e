# The browser build's libraries (web/build-deps.sh), under the names the native build finds them by,
# so the engine and the game link the same way: PkgConfig::SDL2, PkgConfig::SDL2_IMAGE,
# PkgConfig::SDL2_TTF, PkgConfig::SDL2_MIXER, pugixml::pugixml (and GTest for the tests).
set(TP_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the browser (web/build-deps.sh)")
if(NOT EXISTS "${TP_WEB_DEPS}/complete")
  message(FATAL_ERROR "TP_WEB_DEPS must name a finished web/build-deps.sh prefix (scripts/web sets it)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${TP_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${TP_WEB_DEPS}")

function(tp_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib ${ARGN})
    list(APPEND files "${TP_WEB_DEPS}/lib/${lib}")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${TP_WEB_DEPS}/include/SDL2;${TP_WEB_DEPS}/include"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

# Each with what it needs below it, in link order.
tp_web_library(PkgConfig::SDL2 libSDL2.a)
tp_web_library(PkgConfig::SDL2_IMAGE libSDL2_image.a libSDL2.a)
tp_web_library(PkgConfig::SDL2_TTF libSDL2_ttf.a libfreetype.a libSDL2.a)
tp_web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a libSDL2.a)
find_package(pugixml REQUIRED CONFIG)
