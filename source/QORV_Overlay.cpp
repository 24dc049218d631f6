/*
 * Lays a small read-only window of text and one graph over the finished frame with Dear ImGui,
 * drawn through GL objects of its own. Each Draw stores the frame's end time, saves the GL state,
 * lays the window out, turns ImGui's draw lists into GL calls and puts the saved state back.
 * RecordFrameTime hands its figures to BuildWindow through members, and BuildWindow has to run
 * before RenderDrawData, since ImGui::Render makes the draw data. GL objects are created in the
 * first Draw, so a context must be current there, while the constructor touches ImGui alone.
 */
#include "QORV_Overlay.h"

#include "QORV_CheckedProgram.h"
#include "QORV_DisplaySettings.h"
#include "QORV_Platform.h"
#include "QORV_Scene.h"
#include "QORV_Switches.h"
#include "QORV_WindowFit.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace QORV
{

namespace
{
// ImGui's vertices: screen position in pixels, font atlas coordinate, colour bytes.
const char* const kVertexSource = R"(#version 330 core
uniform mat4 m4ProjectionMatrix;
layout(location = 0) in vec2 v2Position;
layout(location = 1) in vec2 v2TexCoord;
layout(location = 2) in vec4 v4Color;
out vec2 vTexCoord;
out vec4 vColor;
void main()
{
    vTexCoord = v2TexCoord;
    vColor = v4Color;
    gl_Position = m4ProjectionMatrix * vec4(v2Position, 0.0, 1.0);
}
)";

// The font atlas is white with the glyph's coverage in alpha, so the product is the vertex colour
// faded by coverage. Filled shapes sample a white texel of the same atlas.
const char* const kFragmentSource = R"(#version 330 core
uniform sampler2D tFontTexture;
in vec2 vTexCoord;
in vec4 vColor;
out vec4 fragColor;
void main()
{
    fragColor = vColor * texture(tFontTexture, vTexCoord);
}
)";

// The GL state the overlay changes, as it was before.
struct SavedState
{
    // iTexture2D is the binding of texture unit 0, whichever unit was active before.
    GLint iProgram, iVertexArray, iArrayBuffer, iActiveTexture, iTexture2D, iDepthFunc;
    GLint iBlendSrcRgb, iBlendDstRgb, iBlendSrcAlpha, iBlendDstAlpha, iBlendEquationRgb, iBlendEquationAlpha;
    GLboolean bBlend, bCullFace, bScissorTest, bDepthMask;

    // Leaves unit 0 active, and has to run before CreateDeviceObjects, which already changes
    // bindings.
    void Take()
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &iProgram);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &iVertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &iArrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &iActiveTexture);
        // The font goes on unit 0, so that unit's binding is the one to keep; the caller's active
        // unit was read just before.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &iTexture2D);
        glGetIntegerv(GL_DEPTH_FUNC, &iDepthFunc);
        glGetIntegerv(GL_BLEND_SRC_RGB, &iBlendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &iBlendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &iBlendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &iBlendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &iBlendEquationRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &iBlendEquationAlpha);
        bBlend = glIsEnabled(GL_BLEND);
        bCullFace = glIsEnabled(GL_CULL_FACE);
        bScissorTest = glIsEnabled(GL_SCISSOR_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &bDepthMask);
    }

    static void Enable(GLenum eCapability, GLboolean bEnabled)
    {
        if (bEnabled)
            glEnable(eCapability);
        else
            glDisable(eCapability);
    }

    void Restore() const
    {
        glUseProgram(static_cast<GLuint>(iProgram));
        // A vertex array carries its index buffer binding with it, so this brings that back too.
        // The array buffer binding is separate state and needs its own line.
        glBindVertexArray(static_cast<GLuint>(iVertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(iArrayBuffer));
        // This must come before the active unit is put back: RenderDrawData left unit 0 active,
        // and the saved texture belongs there.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(iTexture2D));
        glActiveTexture(static_cast<GLenum>(iActiveTexture));
        glDepthFunc(static_cast<GLenum>(iDepthFunc));
        glDepthMask(bDepthMask);
        glBlendFuncSeparate(iBlendSrcRgb, iBlendDstRgb, iBlendSrcAlpha, iBlendDstAlpha);
        glBlendEquationSeparate(iBlendEquationRgb, iBlendEquationAlpha);
        Enable(GL_BLEND, bBlend);
        Enable(GL_CULL_FACE, bCullFace);
        Enable(GL_SCISSOR_TEST, bScissorTest);
    }
};

const char* OnOff(const SwitchStates& switches, Switch eSwitch)
{
    return switches.IsOn(eSwitch) ? "on" : "off";
}

// The switch's name, "environment_map" shortened so that two switches share a line.
const char* ShortName(Switch eSwitch)
{
    // The short form has seven characters, the width of the %-7s column in BuildWindow; the full
    // name has fifteen and would push the rest of its line to the right.
    return eSwitch == Switch::EnvironmentMap ? "env_map" : Switches::GetName(eSwitch);
}
} // namespace

// Makes the overlay on the first call, which needs no GL context yet.
Overlay* Overlay::GetInstance()
{
    static Overlay* s_pInstance = new Overlay();
    return s_pInstance;
}

Overlay::Overlay()
{
    // Compares the version and struct sizes seen by this file with those the linked library was
    // built with.
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing written next to the program, and no input: the overlay only shows.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouse | ImGuiConfigFlags_NoMouseCursorChange;
    // No vertex offsets: WebGL has no glDrawElementsBaseVertex, and the overlay's few
    // thousand vertices never need one.
    io.BackendRendererName = "halcyra";
    ImGui::StyleColorsDark();
    // Tight spacing: the overlay must leave most of a small window's picture free.
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(5.0f, 4.0f);
    style.ItemSpacing = ImVec2(4.0f, 1.0f);
    style.FramePadding = ImVec2(2.0f, 1.0f);
}

void Overlay::Draw(const Scene& scene)
{
    const double dNow = Platform::GetTime();
    // Read before RecordFrameTime moves m_iNewestFrame on. The first call has no earlier frame and
    // gets a difference of zero.
    const double dPrevious = m_iNewestFrame >= 0 ? m_adFrameEnds[m_iNewestFrame] : dNow;
    RecordFrameTime(dNow);

    SavedState saved;
    saved.Take();
    if (!m_bDeviceObjectsCreated)
    {
        CreateDeviceObjects();
        // A new window that sizes itself to its contents shows from its second frame
        // on; the first is laid out here so that the first frame shown has it.
        BuildWindow(scene);
    }

    ImGuiIO& io = ImGui::GetIO();
    // ImGui wants time to pass; a stepped clock may stand still.
    io.DeltaTime = static_cast<float>(dNow - dPrevious) > 1e-4f ? static_cast<float>(dNow - dPrevious) : 1e-4f;
    BuildWindow(scene);
    // The draw data belongs to ImGui and stays valid until the next NewFrame.
    RenderDrawData(ImGui::GetDrawData());
    // RenderDrawData set the viewport to ImGui's display size, which may be the whole window, and
    // SavedState does not hold the viewport.
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    saved.Restore();
}

// Adds a frame end to the ring, then walks back from the newest for the last second's figures.
// Ends at 0.00, 0.02 and 0.05 s give intervals of 30 and 20 ms: minimum 20, maximum 30, average 25
// ms and 40 frames per second.
void Overlay::RecordFrameTime(double dNow)
{
    if (m_iNewestFrame >= 0)
    {
        m_afGraphMilliseconds[m_iGraphNext] = static_cast<float>(1000.0 * (dNow - m_adFrameEnds[m_iNewestFrame]));
        // The slot to be written next is also the oldest one, which is where PlotLines starts
        // reading.
        m_iGraphNext = (m_iGraphNext + 1) % kGraphCount;
    }
    // Starting from -1, the first frame lands in slot 0.
    m_iNewestFrame = (m_iNewestFrame + 1) % kFrameTimeCount;
    m_adFrameEnds[m_iNewestFrame] = dNow;
    if (m_nFrames < kFrameTimeCount)
        ++m_nFrames;

    // The oldest frame end still within the last second, and how many frames since;
    // a frame longer than a second is its own average.
    int nIntervals = 0;
    double dOldest = dNow;
    double dLater = dNow;
    m_dMinFrameMilliseconds = 0.0;
    m_dMaxFrameMilliseconds = 0.0;
    for (int i = 1; i < m_nFrames; ++i)
    {
        // Adding the ring's size keeps the index from going negative: newest 3 and i = 5 give slot
        // 510. A full ring holds 511 intervals, so at higher frame rates the figures cover less
        // than a second.
        const double dEnd = m_adFrameEnds[(m_iNewestFrame - i + kFrameTimeCount) % kFrameTimeCount];
        // The newest interval is exempt, so a frame of 1.5 s still counts and gives 0.67 frames
        // per second.
        if (dNow - dEnd > 1.0 && i > 1)
            break;
        const double dFrame = 1000.0 * (dLater - dEnd);
        // The first interval sets the minimum, because the starting zero would otherwise win every
        // comparison.
        m_dMinFrameMilliseconds = i == 1 ? dFrame : std::min(m_dMinFrameMilliseconds, dFrame);
        m_dMaxFrameMilliseconds = std::max(m_dMaxFrameMilliseconds, dFrame);
        dLater = dEnd;
        dOldest = dEnd;
        nIntervals = i;
    }
    const double dSpan = dNow - dOldest;
    // The span is zero on the first frame or when the clock stands still. Both averages are then
    // zero, which BuildWindow shows as dashes.
    m_dFramesPerSecond = dSpan > 0.0 ? nIntervals / dSpan : 0.0;
    m_dFrameMilliseconds = nIntervals > 0 ? 1000.0 * dSpan / nIntervals : 0.0;
}

// Runs one complete ImGui frame and leaves its result for ImGui::GetDrawData. The display size has
// to be set before NewFrame, and RenderDrawData later takes its projection and viewport from it.
void Overlay::BuildWindow(const Scene& scene)
{
    // In the top left corner of the picture, wherever the picture is in the window.
    const WindowFit fit = WindowFit::ForWindow();
    ImGuiIO& io = ImGui::GetIO();
    if (fit.bAsBuilt)
        io.DisplaySize = ImVec2(static_cast<float>(DisplaySettings::Width),
                                static_cast<float>(DisplaySettings::Height));
    else
    {
        int iWindowWidth = 0;
        int iWindowHeight = 0;
        Platform::GetFramebufferSize(iWindowWidth, iWindowHeight);
        io.DisplaySize = ImVec2(static_cast<float>(iWindowWidth), static_cast<float>(iWindowHeight));
    }
    // The fit counts iY from the bottom as GL does, ImGui from the top. In a window 1000 high, a
    // picture 800 high that starts at 150 has its top at 1000 - 950 = 50.
    const float fTop = io.DisplaySize.y - static_cast<float>(fit.iY + fit.iHeight);

    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(fit.iX) + 6.0f, fTop + 6.0f));
    ImGui::SetNextWindowBgAlpha(0.65f);
    const ImGuiWindowFlags eFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                    ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
    ImGui::Begin("Halcyra", nullptr, eFlags);

    ImGui::TextUnformatted(DisplaySettings::BuildName);
    // The driver's string is printed as it is, so a percent sign in it is not taken for a format.
    ImGui::TextUnformatted(m_pRenderer);
    ImGui::Text("OpenGL %s", m_pVersion);
    if (m_dFrameMilliseconds > 0.0)
    {
        ImGui::Text("%.1f fps  %.1f ms per frame", m_dFramesPerSecond, m_dFrameMilliseconds);
        // The text is cut to the array's 48 bytes if the figures are long.
        std::snprintf(m_acGraphText, sizeof(m_acGraphText), "min %.1f  max %.1f ms", m_dMinFrameMilliseconds,
                      m_dMaxFrameMilliseconds);
    }
    else
    {
        ImGui::TextUnformatted("-- fps  -- ms per frame");
        std::snprintf(m_acGraphText, sizeof(m_acGraphText), "min --  max -- ms");
    }
    // The label after ## is hidden and serves as an ID only. The scale starts at zero and FLT_MAX
    // leaves its top to ImGui, so the tallest frame in the ring sets it. Slots not yet filled draw
    // as zero.
    ImGui::PlotLines("##frame times", m_afGraphMilliseconds, kGraphCount, m_iGraphNext, m_acGraphText, 0.0f, FLT_MAX,
                     ImVec2(ImGui::GetContentRegionAvail().x, 12.0f));

    // The passes two to a line; the last line's free half says what the figures are.
    for (int i = 0; i < FramePassCount; i += 2)
    {
        const FramePass& pass = kFramePasses[i];
        // The unit and the glFinish note are printed in the branch without a partner, so they show
        // when FramePassCount is odd.
        if (i + 1 < FramePassCount)
        {
            const FramePass& next = kFramePasses[i + 1];
            ImGui::Text("%-10s%6.1f  %-10s%6.1f", pass.pName, m_PassTimer.GetMilliseconds(pass), next.pName,
                        m_PassTimer.GetMilliseconds(next));
        }
        else
            ImGui::Text("%-10s%6.1f  ms%s", pass.pName, m_PassTimer.GetMilliseconds(pass),
                        m_PassTimer.FinishesEachPass() ? ", glFinish each" : "");
    }

    if (DisplaySettings::EarlierRevision)
        ImGui::Text("free mode, %s camera, t = %.1f s",
                    scene.GetActiveCamera() == scene.GetAstronautCamera() ? "astronaut" : "flight", scene.GetTime());
    else if (!scene.IsAutoFlight())
        ImGui::Text("free mode, %s camera",
                    scene.GetActiveCamera() == scene.GetAstronautCamera() ? "astronaut" : "flight");
    else
        ImGui::Text("automatic flight, t = %.1f s", scene.GetTime());

    // Two switches a line, as the frame just drawn read them; an odd one out has its
    // line to itself.
    const SwitchStates& switches = scene.GetFrame().switches;
    // The value 0 gets no line. With a SwitchCount of 6 the lines hold 1 and 2, 3 and 4, then 5
    // alone.
    for (int i = 1; i < SwitchCount; i += 2)
    {
        const Switch eSwitch = static_cast<Switch>(i);
        if (i + 1 == SwitchCount)
        {
            ImGui::Text("%s %-7s %s", Switches::GetKeyName(eSwitch), ShortName(eSwitch), OnOff(switches, eSwitch));
            break;
        }
        const Switch eNext = static_cast<Switch>(i + 1);
        // %-3s pads "on" to the width of "off", which keeps the second switch in its column.
        ImGui::Text("%s %-7s %-3s %s %-7s %s", Switches::GetKeyName(eSwitch), ShortName(eSwitch),
                    OnOff(switches, eSwitch), Switches::GetKeyName(eNext), ShortName(eNext), OnOff(switches, eNext));
    }

    ImGui::End();
    // Closes the frame and builds the draw lists; no GL call is made here.
    ImGui::Render();
}

// Runs once, inside the first Draw and after the state was saved, because it leaves its own
// texture, vertex array and buffers bound.
void Overlay::CreateDeviceObjects()
{
    m_glnProgramID = CheckedProgram::Build(kVertexSource, kFragmentSource);
    m_pRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_pVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString returns null on an error, and the text calls in BuildWindow need a string. The
    // strings belong to GL and are not freed.
    if (m_pRenderer == nullptr)
        m_pRenderer = "";
    if (m_pVersion == nullptr)
        m_pVersion = "";
    m_iProjectionLocation = glGetUniformLocation(m_glnProgramID, "m4ProjectionMatrix");
    m_iTextureLocation = glGetUniformLocation(m_glnProgramID, "tFontTexture");

    // ImGui's own font, built into the library: no file to load.
    unsigned char* pPixels = nullptr;
    int iWidth = 0;
    int iHeight = 0;
    // Builds the atlas if needed. The pixels stay ImGui's own, so they are not freed after the
    // upload.
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pPixels, &iWidth, &iHeight);
    glGenTextures(1, &m_glnFontTextureID);
    glBindTexture(GL_TEXTURE_2D, m_glnFontTextureID);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, iWidth, iHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pPixels);
    // The texture's name travels through ImGui as an opaque ID and is cast back in RenderDrawData.
    // It is set before the first BuildWindow so that the draw commands carry it.
    ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(m_glnFontTextureID)));

    glGenVertexArrays(1, &m_glnVertexArrayID);
    glGenBuffers(1, &m_glnVertexBufferID);
    glGenBuffers(1, &m_glnIndexBufferID);
    // The vertex array is bound first, as it records the index buffer and the attribute layout set
    // below. Each attribute also remembers the array buffer bound at that moment, so later calls
    // need only bind the vertex array to draw.
    glBindVertexArray(m_glnVertexArrayID);
    glBindBuffer(GL_ARRAY_BUFFER, m_glnVertexBufferID);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_glnIndexBufferID);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const GLsizei iStride = sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, iStride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, iStride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, iStride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    m_bDeviceObjectsCreated = true;
}

void Overlay::RenderDrawData(const ImDrawData* pDrawData)
{
    const float fWidth = pDrawData->DisplaySize.x;
    const float fHeight = pDrawData->DisplaySize.y;
    // Pixels, top left origin, to clip space.
    const glm::mat4 m4Projection = glm::ortho(0.0f, fWidth, fHeight, 0.0f);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(fWidth), static_cast<GLsizei>(fHeight));
    // Alpha-blended text over the image; the depth test stays on but passes everything
    // and writes nothing.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own source factor, GL_ONE, so an opaque picture stays opaque: under a
    // background of alpha 0.65 it becomes 0.65 + 0.35 = 1. GL_SRC_ALPHA there would give about
    // 0.77.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);

    glUseProgram(m_glnProgramID);
    glUniformMatrix4fv(m_iProjectionLocation, 1, GL_FALSE, glm::value_ptr(m4Projection));
    glUniform1i(m_iTextureLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_glnVertexArrayID);
    glBindBuffer(GL_ARRAY_BUFFER, m_glnVertexBufferID);

    for (int iList = 0; iList < pDrawData->CmdListsCount; ++iList)
    {
        const ImDrawList* pList = pDrawData->CmdLists[iList];
        const GLsizeiptr nVertexBytes = pList->VtxBuffer.Size * static_cast<GLsizeiptr>(sizeof(ImDrawVert));
        const GLsizeiptr nIndexBytes = pList->IdxBuffer.Size * static_cast<GLsizeiptr>(sizeof(ImDrawIdx));
        // The buffers only grow, so a steady overlay reuses their storage.
        if (nVertexBytes > m_nVertexBufferBytes)
        {
            // Twice the need is reserved: a list of 10000 bytes reserves 20000, and a later one of
            // 15000 fits without new storage.
            m_nVertexBufferBytes = nVertexBytes * 2;
            glBufferData(GL_ARRAY_BUFFER, m_nVertexBufferBytes, nullptr, GL_STREAM_DRAW);
        }
        if (nIndexBytes > m_nIndexBufferBytes)
        {
            m_nIndexBufferBytes = nIndexBytes * 2;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, m_nIndexBufferBytes, nullptr, GL_STREAM_DRAW);
        }
        // Every list is written from offset 0 over the one before. GL keeps the order of calls, so
        // the earlier list's draws still read their own data.
        glBufferSubData(GL_ARRAY_BUFFER, 0, nVertexBytes, pList->VtxBuffer.Data);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, nIndexBytes, pList->IdxBuffer.Data);

        for (int iCommand = 0; iCommand < pList->CmdBuffer.Size; ++iCommand)
        {
            const ImDrawCmd& command = pList->CmdBuffer[iCommand];
            const ImVec4 clip = command.ClipRect;
            // An empty or inverted rectangle shows nothing, and a negative size would be a GL
            // error in glScissor.
            if (clip.z <= clip.x || clip.w <= clip.y)
                continue;
            // The clip rectangle is left, top, right, bottom from the top left corner, while
            // glScissor wants the lower left one. With a height of 1080, a clip from 10 to 110
            // starts at 970 and is 100 high.
            glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(fHeight - clip.w),
                      static_cast<GLsizei>(clip.z - clip.x), static_cast<GLsizei>(clip.w - clip.y));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(command.GetTexID())));
            const GLenum eIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
            // IdxOffset counts indices and GL wants bytes: with 16-bit indices, 300 becomes 600.
            // No vertex offset is added, since the constructor does not announce support for one.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), eIndexType,
                           reinterpret_cast<void*>(command.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
}

} // namespace QORV
