# The browser's programs and the site folder (included by CMakeLists.txt in a browser's build):
# - skewer: the page's program (skewer.js, skewer.wasm, skewer.data with the levels and fonts);
# - skewer-node: the same game for node, headless (the figures in docs/performance.md);
# - skewer-icon: paints the app's icons under node at build time (tools/paint_icon.cpp);
# - web-site: build-web/site/, a static folder any web host can serve as it is.

# The data file: the shipped levels and the fonts, under /game in the page's file system. The
# game draws printable ASCII only (render/font.h), so the page gets the DejaVu fonts cut down to
# those letters (fontTools' subsetter, Debian's python3-fonttools): the same outlines, 14 KB
# each instead of 700.
set(web_data ${CMAKE_BINARY_DIR}/data)
file(GLOB web_levels CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/levels/*.json)
find_program(SKEWER_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)  # Debian's, with fontTools
set(web_font_commands)
set(web_fonts)
foreach(font DejaVuSans DejaVuSans-Bold)
  set(source /usr/share/fonts/truetype/dejavu/${font}.ttf)
  list(APPEND web_fonts ${source})
  list(APPEND web_font_commands
       COMMAND ${SKEWER_PYTHON3} -m fontTools.subset ${source} --unicodes=U+0020-007E --no-hinting
               --drop-tables+=FFTM --output-file=${web_data}/fonts/${font}.ttf)
endforeach()
add_custom_command(
  OUTPUT ${web_data}/stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_data}/levels ${web_data}/fonts
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_data}/levels ${web_data}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${web_levels} ${web_data}/levels
  ${web_font_commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${web_data}/stamp
  DEPENDS ${web_levels} ${web_fonts}
  COMMENT "Packing the levels and fonts for the page")
add_custom_target(skewer_web_data DEPENDS ${web_data}/stamp)

# Link flags every browser program shares. Exceptions are caught (the level loader and the
# command line report faults through them); the JavaScript form, since emscripten's prebuilt
# libraries have no wasm-exceptions variant.
set(web_link_options
    -fexceptions -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2 "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/page/pre.js")
# The page downloads its data file beside the program (with the loading bar); node's program
# carries the same files inside it, so it runs from any working folder.
set(web_page_data "SHELL:--preload-file ${web_data}/levels@/game/levels"
                  "SHELL:--preload-file ${web_data}/fonts@/game/fonts")
set(web_node_data "SHELL:--embed-file ${web_data}/levels@/game/levels"
                  "SHELL:--embed-file ${web_data}/fonts@/game/fonts")

add_executable(skewer app/web_main.cpp)
target_link_libraries(skewer PRIVATE skewer_app ${SKEWER_ALL})
target_link_options(skewer PRIVATE ${web_link_options} ${web_page_data}
    -sENVIRONMENT=web -lidbfs.js "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/page/library.js"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[skewer_keep_audio])
set_target_properties(skewer PROPERTIES SUFFIX ".js" LINK_DEPENDS
                      "${web_data}/stamp;${PROJECT_SOURCE_DIR}/web/page/pre.js;${PROJECT_SOURCE_DIR}/web/page/library.js")
add_dependencies(skewer skewer_web_data)

# Not part of the default build (make web, make test): scripts/measure-web builds it.
add_executable(skewer-node EXCLUDE_FROM_ALL app/web_main.cpp)
target_link_libraries(skewer-node PRIVATE skewer_app ${SKEWER_ALL})
target_link_options(skewer-node PRIVATE ${web_link_options} ${web_node_data} -sENVIRONMENT=node)
set_target_properties(skewer-node PROPERTIES SUFFIX ".js" LINK_DEPENDS
                      "${web_data}/stamp;${PROJECT_SOURCE_DIR}/web/page/pre.js")
add_dependencies(skewer-node skewer_web_data)

add_executable(skewer-icon tools/paint_icon.cpp)
target_link_libraries(skewer-icon PRIVATE skewer_render skewer_files)
target_link_options(skewer-icon PRIVATE -fexceptions -sENVIRONMENT=node -sNODERAWFS=1
                    -sALLOW_MEMORY_GROWTH=1)
set_target_properties(skewer-icon PROPERTIES SUFFIX ".js")

# The site: the page, its program and data, the icons, the manifest and the service worker,
# with the version (a digest of the files) in the service worker's cache name.
set(web_site ${CMAKE_BINARY_DIR}/site)
file(GLOB web_page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/page/*)
add_custom_target(web-site ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${web_site} -DBUILD=${CMAKE_BINARY_DIR}
          -DPAGE=${PROJECT_SOURCE_DIR}/web/page -DNODE=node
          -P ${PROJECT_SOURCE_DIR}/web/make_site.cmake
  DEPENDS skewer skewer-icon ${web_page_files} ${PROJECT_SOURCE_DIR}/web/make_site.cmake
  COMMENT "Making the site folder ${web_site}")
