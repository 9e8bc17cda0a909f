#pragma once
// The OpenGL declarations of the back end's dialect: OpenGL 3.3 core on the desktop, through
// our own pointers to the driver's functions (desktop/gl_entry_points.h), OpenGL ES 3.0
// (WebGL 2) from emscripten's headers in a browser. Internal to render/gl; gl_dialect.h has
// what differs between the two.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define GLAPIENTRY
#else
#include "platform/render/gl/desktop/gl_entry_points.h"
#define GLAPIENTRY APIENTRY
#endif
