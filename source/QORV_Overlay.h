// The in-window overlay (F2): the build, the renderer and its OpenGL version, frame
// rate and frame time (average, minimum and maximum over the last second, and a graph
// of the latest frames), the time of each pass, the mode and the state of every
// switch, drawn with Dear ImGui in the top left corner of the picture over the
// finished image, small enough to leave the picture readable. It is for reading only:
// ImGui gets no input, so the mouse stays captured for mouse look and the keyboard
// drives the switches. ImGui's draw lists go through this class's own GL objects,
// made once, so an open overlay creates no GL object per frame.
#pragma once

#include "QORV_PassTimer.h"

#include <GL/glew.h>

struct ImDrawData;

namespace QORV
{

class Scene;

class Overlay
{
public:
    static Overlay* GetInstance();

    // Times the passes while the overlay is open: glFinish around each pass, so that
    // each is charged for its own drawing and not for what the driver still had queued.
    PassTimer* GetPassTimer() { return &m_PassTimer; }

    // Over whatever the window's frame buffer holds; leaves the GL state as it found it.
    void Draw(const Scene& scene);

    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

private:
    Overlay();

    void RecordFrameTime(double dNow);
    void BuildWindow(const Scene& scene);
    void CreateDeviceObjects();
    void RenderDrawData(const ImDrawData* pDrawData);

    PassTimer m_PassTimer{true};

    // The end times of the latest frames, a ring, for the figures over the last second.
    static constexpr int kFrameTimeCount = 512;
    double m_adFrameEnds[kFrameTimeCount] = {};
    int m_iNewestFrame = -1;
    int m_nFrames = 0;
    double m_dFramesPerSecond = 0.0;
    double m_dFrameMilliseconds = 0.0;
    double m_dMinFrameMilliseconds = 0.0;
    double m_dMaxFrameMilliseconds = 0.0;
    // The graph's frame times, a ring of fixed size, oldest at m_iGraphNext.
    static constexpr int kGraphCount = 90;
    float m_afGraphMilliseconds[kGraphCount] = {};
    int m_iGraphNext = 0;
    char m_acGraphText[48] = {};

    const char* m_pRenderer = "";
    const char* m_pVersion = "";

    bool m_bDeviceObjectsCreated = false;
    GLuint m_glnProgramID = 0;
    GLint m_iProjectionLocation = -1;
    GLint m_iTextureLocation = -1;
    GLuint m_glnFontTextureID = 0;
    GLuint m_glnVertexArrayID = 0;
    GLuint m_glnVertexBufferID = 0;
    GLuint m_glnIndexBufferID = 0;
    GLsizeiptr m_nVertexBufferBytes = 0;
    GLsizeiptr m_nIndexBufferBytes = 0;
};

} // namespace QORV
