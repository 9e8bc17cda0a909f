# Bullet for the browser: the three libraries the game links (LinearMath, BulletCollision,
# BulletDynamics), each built from its one-file form that Bullet ships (bt*All.cpp), in single
# precision like Debian's default libbullet.
#
# Use: emcmake cmake -S web/deps -B BUILD -DDEP=bullet -DSOURCE=<bullet source> -DCMAKE_INSTALL_PREFIX=...
set(S ${SOURCE}/src)
foreach(lib LinearMath BulletCollision BulletDynamics)
  add_library(${lib} STATIC ${S}/bt${lib}All.cpp)
  target_include_directories(${lib} PRIVATE ${S})
  install(TARGETS ${lib} ARCHIVE DESTINATION lib)
endforeach()
target_compile_options(BulletCollision PRIVATE -Wno-deprecated-declarations)
foreach(dir LinearMath BulletCollision BulletDynamics)
  install(DIRECTORY ${S}/${dir} DESTINATION include/bullet FILES_MATCHING PATTERN "*.h")
endforeach()
install(FILES ${S}/btBulletCollisionCommon.h ${S}/btBulletDynamicsCommon.h
        DESTINATION include/bullet)
