/*
 * Draws the live picture with OpenGL: a decoded frame's three 8-bit planes go into three
 * single-channel textures, and a fragment shader turns them into RGB on a quad filling the
 * viewport. The GL object names, the ready flag and the stream mark of the uploaded picture live
 * in the surface's gl struct, which creation fills, rendering reads and release resets. These
 * calls need the GL context current, and creation has to come before a picture can show. Until
 * then, or when setup stopped halfway, rendering clears to opaque black.
 */
#include "ui/lumara/scenebuilder/PreviewRenderer.h"

#include "audio/formats/CodecLibraries.h"
#include "ui/lumara/scenebuilder/RTSPComponent.h"
#include "ui/lumara/scenebuilder/VideoPanel.h"

#include <juce_opengl/juce_opengl.h>

#include <cstdio>
#include <utility>

using namespace juce::gl;

namespace {

// No vertex buffer: the quad's corners are constants picked by the vertex
// index; the picture's first row lands at the top of the viewport.
const char* const vertexStage = R"(#version 150 core
out vec2 v_coord;
const vec2 verts[4] = vec2[4](vec2(-1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(1.0, 1.0));
const vec2 texcoords[4] = vec2[4](vec2(0.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(1.0, 0.0));
void main()
{
    gl_Position = vec4(verts[gl_VertexID], 0.0, 1.0);
    v_coord = texcoords[gl_VertexID];
}
)";

// Limited range (luma 16-235, chroma 16-240) to full range RGB, BT.709.
const char* const fragmentStage = R"(#version 150 core
in vec2 v_coord;
uniform sampler2D y_tex;
uniform sampler2D u_tex;
uniform sampler2D v_tex;
out vec4 fragcolor;
const float y_scale = 255.0 / (235.0 - 16.0);
const float cbcr_scale = 255.0 / (240.0 - 16.0);
const vec3 scale = vec3(y_scale, cbcr_scale, cbcr_scale);
const vec3 R_cf = vec3(1.0, 0.0000, 1.5748) * scale;
const vec3 G_cf = vec3(1.0, -0.1873, -0.4681) * scale;
const vec3 B_cf = vec3(1.0, 1.8556, 0.0000) * scale;
const vec3 offset = vec3(-0.0625, -0.5, -0.5);
void main()
{
    vec3 yuv = vec3(texture(y_tex, v_coord).r, texture(u_tex, v_coord).r, texture(v_tex, v_coord).r) + offset;
    fragcolor = vec4(dot(yuv, R_cf), dot(yuv, G_cf), dot(yuv, B_cf), 1.0);
}
)";

const char* const samplerNames[3] = { "y_tex", "u_tex", "v_tex" };

void drainErrors()
{
    // glGetError hands back one recorded error per call, so it is repeated; the limit ends the
    // loop even if an error is reported every time.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
}

} // namespace

// Reads the leading numbers of the version string and then the profile mask. "4.1 ..." with the
// core bit passes; "2.1 ..." fails on the number, and a string that starts with text fails the
// parse. Errors are drained first so old ones don't linger, and again so that a failed query
// leaves none for the caller.
bool HasCoreProfile32()
{
    drainErrors();
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        return false;
    // A context before 3.2 knows no profile mask: the query fails and leaves 0.
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    drainErrors();
    return (major > 3 || (major == 3 && minor >= 2)) && (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

// Every early return leaves ready false and keeps the objects made so far in gl, where
// ReleasePreviewGLResources finds them. Names are overwritten here, so release the old ones before
// calling this again.
void CreatePreviewGLResources(RTSPComponent& surface)
{
    auto& gl = surface.gl;
    gl.ready = false;
    gl.pictureOf = 0;
    for (auto& texture : gl.textures)
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Only level 0 is ever uploaded; the default minifying filter expects mipmaps, and the
        // texture would then be incomplete and not sample the picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    gl.vertexShader = RTSPComponent::CompileShader(vertexStage, GL_VERTEX_SHADER);
    if (gl.vertexShader == 0)
        return;
    gl.fragmentShader = RTSPComponent::CompileShader(fragmentStage, GL_FRAGMENT_SHADER);
    if (gl.fragmentShader == 0)
        return;
    gl.program = glCreateProgram();
    if (gl.program == 0)
        return;
    glAttachShader(gl.program, gl.vertexShader);
    glAttachShader(gl.program, gl.fragmentShader);
    glLinkProgram(gl.program);
    GLint linked = GL_FALSE;
    glGetProgramiv(gl.program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
        return;
    for (int i = 0; i < 3; ++i)
        gl.samplers[std::size_t(i)] = glGetUniformLocation(gl.program, samplerNames[i]);
    // The quad has no vertex attributes, but a core profile still refuses to draw without a bound
    // vertex array.
    glGenVertexArrays(1, &gl.vertexArray);
    gl.ready = gl.vertexArray != 0 && gl.samplers[0] >= 0 && gl.samplers[1] >= 0 && gl.samplers[2] >= 0;
}

// Needs a panel whose surface and streaming thread are set, as both are dereferenced unchecked.
void RenderPreviewFrame(VideoPanel& panel)
{
    auto& surface = *panel.previewSurface;
    auto& thread = *surface.streamingThread;
    auto& gl = surface.gl;
    const int x = surface.viewportX, y = surface.viewportY, w = surface.viewportWidth, h = surface.viewportHeight;
    if (w <= 0 || h <= 0)
        return;
    glViewport(x, y, w, h);
    if (thread.threadShouldExit() || !thread.isStreaming || !gl.ready)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }

    // Taken out of the slot under the thread's lock, uploaded outside it: the
    // decoder never waits for the upload.
    std::uint64_t start = 0;
    // A null frame means nothing new: the loop below then just binds the textures, which still
    // hold the last upload.
    AVFrame* frame = thread.threadShouldExit() ? nullptr : thread.takeFrame(&start);
    glUseProgram(gl.program);
    glDisable(GL_DEPTH_TEST);
    // Planes of odd widths have rows of any length.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i)
    {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, gl.textures[std::size_t(i)]);
        glUniform1i(gl.samplers[std::size_t(i)], i);
        if (frame == nullptr)
            continue;
        // Chroma covers the odd last column and row: (w + 1) / 2 x (h + 1) / 2.
        const int pw = i == 0 ? frame->width : (frame->width + 1) / 2;
        const int ph = i == 0 ? frame->height : (frame->height + 1) / 2;
        // Rows may be padded: with a width of 1918 and a linesize of 1920, two bytes are skipped
        // after each row. One byte is one pixel here, so linesize serves as the row length.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, frame->linesize[i]);
        // Storage is specified anew for each frame, so a change of size needs no special case. GL
        // has copied the plane when this returns, which is why the frame can be released after the
        // loop.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, pw, ph, 0, GL_RED, GL_UNSIGNED_BYTE, frame->data[i]);
    }
    if (frame != nullptr)
    {
        gl.pictureOf = start;
        thread.releaseFrame(frame);
    }

    // Only a picture of this stream: textures without one (the first renders
    // after connecting) or with the last console's would draw a wrong colour.
    const bool picture = gl.pictureOf != 0 && gl.pictureOf == thread.currentStart.load();
    // The clear is not confined to the viewport. With a picture, the area around the quad stays
    // transparent while the quad writes alpha 1; without one, everything turns opaque black.
    glClearColor(0.0f, 0.0f, 0.0f, picture ? 0.0f : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (picture)
    {
        glBindVertexArray(gl.vertexArray);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    for (int i = 0; i < 3; ++i)
    {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
    // Row length 0 and alignment 4 are GL's defaults; a leftover row length would skew later
    // texture uploads in this context.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// The zero checks make this work after a partial creation and when called twice.
void ReleasePreviewGLResources(RTSPComponent& surface)
{
    auto& gl = surface.gl;
    gl.ready = false;
    gl.pictureOf = 0;
    // A shader still attached to the program is only marked here and goes when the program is
    // deleted below.
    if (gl.vertexShader != 0)
        glDeleteShader(std::exchange(gl.vertexShader, 0u));
    if (gl.fragmentShader != 0)
        glDeleteShader(std::exchange(gl.fragmentShader, 0u));
    if (gl.program != 0)
        glDeleteProgram(std::exchange(gl.program, 0u));
    if (gl.vertexArray != 0)
        glDeleteVertexArrays(1, &gl.vertexArray);
    gl.vertexArray = 0;
    for (auto& texture : gl.textures)
        if (texture != 0)
        {
            glDeleteTextures(1, &texture);
            texture = 0;
        }
    gl.samplers = { -1, -1, -1 };
}
