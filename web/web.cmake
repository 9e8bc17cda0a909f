# The browser's build: the same tree compiled with emscripten (emcmake cmake ... -DSKEWER_WEB_DEPS=
# <prefix>), linking SDL2, Bullet and SQLite built from Debian's source packages by
# scripts/web-deps, and the header-only libraries of the desktop's Debian packages (GLM,
# nlohmann-json, fmt in its header-only form, CLI11, stb). Nothing is fetched here: emscripten's
# "ports" are never used. The tests, benchmarks and desktop tools are not part of it.
set(SKEWER_WEB_DEPS "" CACHE PATH "prefix of the browser's libraries, made by scripts/web-deps")
if(NOT EXISTS "${SKEWER_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "SKEWER_WEB_DEPS (${SKEWER_WEB_DEPS}) holds no browser libraries: "
                      "run scripts/web-deps (make web does) and pass the folder it prints")
endif()
set(SKEWER_TESTS OFF CACHE BOOL "" FORCE)
set(SKEWER_BENCH OFF CACHE BOOL "" FORCE)

# Header-only libraries from the desktop's packages, each through a folder of its own: adding
# /usr/include itself would put the desktop's C library before emscripten's.
set(web_headers ${CMAKE_BINARY_DIR}/desktop-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir glm nlohmann CLI fmt stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()
function(skewer_header_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()
skewer_header_library(glm::glm ${web_headers})
skewer_header_library(nlohmann_json::nlohmann_json ${web_headers})
skewer_header_library(CLI11::CLI11 ${web_headers})
skewer_header_library(fmt::fmt ${web_headers})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
skewer_header_library(PkgConfig::STB ${web_headers} ${web_headers}/stb)

# The libraries built from Debian's sources.
# Their headers come first (-I, not -isystem): emscripten's own include path has an SDL 1.2
# SDL.h that must not be found before SDL2's.
function(skewer_web_library name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${SKEWER_WEB_DEPS}/lib/${file}
                                           INTERFACE_INCLUDE_DIRECTORIES "${ARGN}" SYSTEM FALSE)
endfunction()
skewer_web_library(SDL2::SDL2 libSDL2.a ${SKEWER_WEB_DEPS}/include ${SKEWER_WEB_DEPS}/include/SDL2)
skewer_web_library(SQLite::SQLite3 libsqlite3.a ${SKEWER_WEB_DEPS}/include)
skewer_web_library(skewer_web_bullet_dynamics libBulletDynamics.a ${SKEWER_WEB_DEPS}/include/bullet)
skewer_web_library(skewer_web_bullet_collision libBulletCollision.a)
skewer_web_library(skewer_web_linear_math libLinearMath.a)
set(BULLET_INCLUDE_DIRS ${SKEWER_WEB_DEPS}/include/bullet)
set(BULLET_LIBRARIES skewer_web_bullet_dynamics skewer_web_bullet_collision
                     skewer_web_linear_math)

# Exceptions are caught in the browser too (the level loader and the command line report faults
# through them), in emscripten's JavaScript form: its prebuilt libraries have no other variant.
add_compile_options(-fexceptions)
