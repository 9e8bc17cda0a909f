# Makes the site folder from the browser's build (cmake -P, run by the web-site target):
#   cmake -DSITE=<folder> -DBUILD=<build-web> -DPAGE=<web/page> -DNODE=node -P make_site.cmake
# The folder holds everything the page needs and nothing else, so it can be copied to any
# static web host as it is. The version (a digest of the game's files) goes into the service
# worker's cache name, so a new build replaces the cached one, and into files.json, which the
# loading screen reads for the download sizes.
foreach(var SITE BUILD PAGE NODE)
  if(NOT ${var})
    message(FATAL_ERROR "make_site.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/icons)
set(game_files skewer.js skewer.wasm skewer.data)
foreach(f IN LISTS game_files)
  file(COPY ${BUILD}/${f} DESTINATION ${SITE})
endforeach()
set(page_files index.html page.js page.css manifest.webmanifest)
foreach(f IN LISTS page_files)
  file(COPY ${PAGE}/${f} DESTINATION ${SITE})
endforeach()

# The icons, painted by the game's own code.
set(icon_sizes 192 512 180 32)
set(icon_files)
foreach(size IN LISTS icon_sizes)
  # (emscripten 3.1.6 loads its wasm with fetch when node has it: --no-experimental-fetch)
  execute_process(COMMAND ${NODE} --no-experimental-fetch ${BUILD}/skewer-icon.js
                          ${SITE}/icons/icon-${size}.png ${size}
                  RESULT_VARIABLE painted)
  if(NOT painted EQUAL 0)
    message(FATAL_ERROR "skewer-icon could not paint the ${size} px icon")
  endif()
  list(APPEND icon_files icons/icon-${size}.png)
endforeach()

# The version: a digest of every file the page loads.
set(all_files ${game_files} ${page_files} ${icon_files})
set(digests "")
foreach(f IN LISTS all_files)
  file(SHA256 ${SITE}/${f} d)
  string(APPEND digests "${f} ${d}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 12 version)

set(sizes "")
foreach(f IN LISTS game_files)
  file(SIZE ${SITE}/${f} size)
  string(APPEND sizes "\"${f}\": ${size}, ")
endforeach()
string(REGEX REPLACE ", $" "" sizes "${sizes}")
file(WRITE ${SITE}/files.json "{\"version\": \"${version}\", \"sizes\": {${sizes}}}\n")

# The service worker caches the page's files under a name with the version in it.
set(cached "'./', ")
foreach(f IN LISTS all_files ITEMS files.json)
  string(APPEND cached "'./${f}', ")
endforeach()
string(REGEX REPLACE ", $" "" cached "${cached}")
file(READ ${PAGE}/service-worker.js worker)
string(REPLACE "@VERSION@" "${version}" worker "${worker}")
string(REPLACE "@FILES@" "${cached}" worker "${worker}")
file(WRITE ${SITE}/service-worker.js "${worker}")
message(STATUS "Site ${SITE}: version ${version}")
