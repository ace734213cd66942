// Draws the preview surface's newest picture with OpenGL: three single-channel
// planes (8-bit 4:2:0) turned into RGB by the fragment stage, ITU-R BT.709
// from limited range. Every function runs on the OpenGL thread with the
// context current.
#pragma once

class RTSPComponent;
class VideoPanel;

// The context can run the preview's "#version 150 core" shaders: OpenGL 3.2
// or later with the core profile. A legacy 2.x context also reports a shading
// language, so that alone is no answer.
bool HasCoreProfile32();

// Textures, shaders, program, sampler locations and vertex array of the
// surface; its gl.ready tells whether a program linked with all of them.
void CreatePreviewGLResources(RTSPComponent& surface);
// One frame into the surface's viewport: a new picture is uploaded, the last
// one drawn again, black while there is no stream or no picture of it yet.
void RenderPreviewFrame(VideoPanel& panel);
void ReleasePreviewGLResources(RTSPComponent& surface);

