# SQLite for the browser: the one-file form (sqlite3.c), which scripts/web-deps makes from
# Debian's source package with its native `make sqlite3.c`, compiled without threads or
# loadable extensions (a page has neither). The store's file goes through SQLite's ordinary
# unix layer onto emscripten's file system (IDBFS under the data folder).
#
# Use: emcmake cmake -S web/deps -B BUILD -DDEP=sqlite -DSOURCE=<folder with sqlite3.c> -DCMAKE_INSTALL_PREFIX=...
add_library(sqlite3 STATIC ${SOURCE}/sqlite3.c)
target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                                           SQLITE_DEFAULT_MEMSTATUS=0)
install(TARGETS sqlite3 ARCHIVE DESTINATION lib)
install(FILES ${SOURCE}/sqlite3.h ${SOURCE}/sqlite3ext.h DESTINATION include)
