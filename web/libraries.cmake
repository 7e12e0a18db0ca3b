# The browser build's libraries, as scripts/web_libs.sh installed them in
# ZELVORA_WEB_LIBS: static WebAssembly archives of Debian's sources, named
# as the native build names its packages so src/ links them the same way.
set(ZELVORA_WEB_LIBS "" CACHE PATH "The folder scripts/web_libs.sh printed")
if(NOT EXISTS "${ZELVORA_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in '${ZELVORA_WEB_LIBS}': build them with scripts/web_libs.sh "
                      "and pass its answer as -DZELVORA_WEB_LIBS (scripts/web.sh does both)")
endif()

function(zelvora_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${ZELVORA_WEB_LIBS}/lib/${file}
                                             INTERFACE_INCLUDE_DIRECTORIES ${ZELVORA_WEB_LIBS}/include)
  if(ARGN)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endfunction()

zelvora_web_library(ZLIB::ZLIB libz.a)
zelvora_web_library(PNG::PNG libpng16.a ZLIB::ZLIB)
zelvora_web_library(zelvora_web_freetype libfreetype.a ZLIB::ZLIB)
zelvora_web_library(zelvora_web_harfbuzz libharfbuzz.a zelvora_web_freetype)
zelvora_web_library(zelvora_web_sdl2 libSDL2.a)
set_property(TARGET zelvora_web_sdl2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${ZELVORA_WEB_LIBS}/include/SDL2)
zelvora_web_library(zelvora_web_sdl2_ttf libSDL2_ttf.a zelvora_web_harfbuzz zelvora_web_freetype zelvora_web_sdl2)
zelvora_web_library(zelvora_web_sdl2_mixer libSDL2_mixer.a zelvora_web_sdl2)

# What the SDL kit links in the page.
add_library(zelvora_web_sdl INTERFACE)
target_link_libraries(zelvora_web_sdl INTERFACE zelvora_web_sdl2_mixer zelvora_web_sdl2_ttf PNG::PNG zelvora_web_sdl2)
