# Installing the desktop game (`cmake --install`, `make install PREFIX=...`) where the XDG
# conventions say, and packing the same files as a Debian package (`make deb`, CPack):
#   <prefix>/bin/skewer
#   <prefix>/share/skewer/levels/*.json          (found from bin/ without --content)
#   <prefix>/share/applications/skewer.desktop   (the desktop's menu entry)
#   <prefix>/share/icons/hicolor/<N>x<N>/apps/skewer.png, painted at build time
include(GNUInstallDirs)

add_executable(skewer-icon tools/paint_icon.cpp)
target_link_libraries(skewer-icon PRIVATE skewer_render skewer_files)
set(icon_sizes 48 128 256)
set(icon_files)
foreach(size IN LISTS icon_sizes)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/skewer.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND skewer-icon ${icon} ${size}
    DEPENDS skewer-icon COMMENT "Painting the ${size} px icon")
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(skewer_icons ALL DEPENDS ${icon_files})

install(TARGETS skewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/levels/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/skewer/levels FILES_MATCHING PATTERN "*.json")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/skewer.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skewer)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Action game: run along the path, skewer the small ones, shield off the big ones")
set(CPACK_PACKAGE_CONTACT "Skewer developers <skewer@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the game links (dpkg-shlibdeps finds their packages), the OpenGL
# libraries SDL loads itself when it opens a window (GLX's and EGL's), and the fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core")
include(CPack)
