# SDL2 for the browser, built from Debian's source package without SDL's own configure step:
# SDL ships a ready configuration for emscripten (include/SDL_config_emscripten.h), so only the
# sources that configuration uses are listed here. SDL's configure runs several hundred
# compiler checks, each a full emcc start, and takes minutes; this script takes none.
#
# Use: emcmake cmake -S web/deps -B BUILD -DDEP=sdl2 -DSOURCE=<libsdl2 source> -DCMAKE_INSTALL_PREFIX=...
set(S ${SOURCE}/src)
file(GLOB sdl_sources
  ${S}/*.c
  ${S}/atomic/*.c
  ${S}/audio/*.c ${S}/audio/disk/*.c ${S}/audio/dummy/*.c ${S}/audio/emscripten/*.c
  ${S}/cpuinfo/*.c
  ${S}/dynapi/*.c
  ${S}/events/*.c
  ${S}/file/*.c
  ${S}/filesystem/emscripten/*.c
  ${S}/haptic/*.c ${S}/haptic/dummy/*.c
  ${S}/hidapi/*.c
  ${S}/joystick/*.c ${S}/joystick/emscripten/*.c
  ${S}/libm/*.c
  ${S}/loadso/dlopen/*.c
  ${S}/locale/*.c ${S}/locale/emscripten/*.c
  ${S}/misc/*.c ${S}/misc/emscripten/*.c
  ${S}/power/*.c ${S}/power/emscripten/*.c
  ${S}/render/*.c ${S}/render/*/*.c
  ${S}/sensor/*.c ${S}/sensor/dummy/*.c
  ${S}/stdlib/*.c
  ${S}/thread/*.c ${S}/thread/generic/*.c
  ${S}/timer/*.c ${S}/timer/unix/*.c
  ${S}/video/*.c ${S}/video/yuv2rgb/*.c ${S}/video/emscripten/*.c)
add_library(SDL2 STATIC ${sdl_sources})
target_include_directories(SDL2 PRIVATE ${SOURCE}/include ${S})
target_compile_options(SDL2 PRIVATE -Wno-warn-absolute-paths -Wno-deprecated-declarations)
install(TARGETS SDL2 ARCHIVE DESTINATION lib)
file(GLOB sdl_headers ${SOURCE}/include/*.h)
list(FILTER sdl_headers EXCLUDE REGEX "SDL_test")
install(FILES ${sdl_headers} DESTINATION include/SDL2)
