/*
 * Holds five pairs of vertex and fragment stages: lit meshes, shadow depth, billboards, the 2D
 * pass and full-target copies. The shadow pair reads attributes 0 and 3 just as the mesh pair
 * does, so one vertex layout serves both. The depth it produces is what the mesh fragment stage
 * compares against through uShadowMap, so the shadow map has to be drawn before the meshes that
 * read it. Each source must begin with exactly the 330 core version line, because the web dialect
 * replaces that line only when it is the very start of the text.
 */
#pragma once
// GLSL 3.30 sources of the OpenGL back end's programs. Internal to render/gl.

namespace skewer::gl {

// Meshes, instanced: attribute 3..6 is the instance's world matrix.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aWorld;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPosition;
void main() {
    vec4 world = aWorld * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(aWorld))) * aNormal;
    vUv = aUv;
    vLightPosition = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Sunlit maps the light's clip space from -1..1 to 0..1 and counts points off the map's sides or
// past its far depth as lit. The bias grows from 0.0004 facing the light to 0.0015 at grazing
// angles, where a surface would shadow itself sooner. Four comparisons are averaged: three full
// passes give 0.75, which uShadowStrength 0.5 softens to 0.875. Shadow scales only the direct
// light, not the ambient. uToLight must have unit length, as only the normal is normalized here.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPosition;
uniform vec4 uColor;
uniform bool uHasTexture;
uniform sampler2D uTexture;
uniform bool uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform bool uShadows;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
out vec4 fragColor;

float Sunlit(float ndl) {
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.0015, 0.0004, ndl);
    float sum = 0.0;
    for (int i = -1; i <= 1; i += 2)
        for (int j = -1; j <= 1; j += 2)
            sum += texture(uShadowMap, vec3(p.xy + vec2(i, j) * 0.5 * uShadowTexel, p.z - bias));
    return sum * 0.25;
}

void main() {
    vec4 color = uColor;
    if (uHasTexture) color *= texture(uTexture, vUv);
    if (uLit) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = max(dot(n, uToLight), 0.0);
        float lit = 1.0;
        if (uShadows && ndl > 0.0) lit = mix(1.0, Sunlit(ndl), uShadowStrength);
        color.rgb *= uAmbient + uLightColor * ndl * lit;
    }
    fragColor = color;
}
)";

// Depth only, for the shadow map.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aWorld;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * aWorld * vec4(aPosition, 1.0); }
)";

// The body is empty because the depth comes from gl_Position without any colour output.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Camera-facing quads: per instance a centre and size (attribute 0) and a colour (attribute 1);
// the corner comes from the vertex number of a four-vertex strip.
inline constexpr const char* kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec4 aCentreSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 corner = vec2((gl_VertexID & 1) == 0 ? -0.5 : 0.5, (gl_VertexID & 2) == 0 ? -0.5 : 0.5);
    vec3 world = aCentreSize.xyz + (uRight * corner.x + uUp * corner.y) * aCentreSize.w;
    vCorner = corner * 2.0;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// vCorner runs from -1 to 1 on both axes, so a round quad fades from length 0.75, has half its
// alpha at 0.875 and is gone at 1, which cuts off the corners.
inline constexpr const char* kBillboardFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
uniform bool uRound;
out vec4 fragColor;
void main() {
    float alpha = vColor.a;
    if (uRound) alpha *= 1.0 - smoothstep(0.75, 1.0, length(vCorner));
    if (alpha <= 0.0) discard;
    fragColor = vec4(vColor.rgb, alpha);
}
)";

// The 2D pass: positions in screen pixels, y up.
inline constexpr const char* kScreenVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// There is no switch for untextured shapes: they need a white texture bound to show their plain
// vertex colour.
inline constexpr const char* kScreenFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Copies a texture over the whole target: one triangle that covers it.
inline constexpr const char* kBlitVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The triangle's corners (-1, -1), (3, -1) and (-1, 3) carry uvs from 0 to 2, so the visible part
// gets exactly 0..1. Scaling uses the filter set on the source texture.
inline constexpr const char* kBlitFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv); }
)";

}  // namespace skewer::gl
