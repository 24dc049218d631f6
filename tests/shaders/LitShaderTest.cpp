// The lit programs on a real shadow map: a scaled sphere drawn with the
// parallax program (a convex body must not shadow its own lit side, and a caster
// between it and the light must), and a mirror sphere that reflects the cube-map
// face its reflected view ray points at. The pictures are saved for a person to look at.
#include "GLTestWindow.h"
#include "OffscreenTarget.h"
#include "ShaderTestSupport.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using QORV::Test::Image;

const float kPi = 3.14159265f;

// Only the vertex array's name is kept. MakeSphere does not return the buffers' names, so they
// stay reachable only through the state that array has recorded.
struct Mesh
{
    GLuint glnVertexArray = 0;
    GLsizei iIndexCount = 0;
};

// A UV sphere in the model layout: position, texcoord, normal, tangent, bitangent
// at locations 0 to 4, one buffer each.
Mesh MakeSphere(float fRadius, int iSlices, int iStacks)
{
    // The seam column and the pole rows are stored as separate vertices, (iSlices + 1) * (iStacks
    // + 1) in all, so that u can reach 1 instead of falling back to 0 in the last slice. A 64 by
    // 32 sphere has 65 * 33 = 2145 vertices.
    std::vector<float> positions, texcoords, normals, tangents, bitangents;
    for (int j = 0; j <= iStacks; ++j)
        for (int i = 0; i <= iSlices; ++i)
        {
            float u = float(i) / iSlices, v = float(j) / iStacks;
            float phi = u * 2.0f * kPi, theta = (1.0f - v) * kPi; // v = 0 at the south pole
            // As u grows from 0 the point moves from +x towards -z, which is why z carries a minus
            // sign. On the equator at u = 0, n is (1, 0, 0), t is (0, 0, -1) and their cross
            // product is (0, 1, 0), so t, b and n form a right-handed frame.
            glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), -std::sin(theta) * std::sin(phi));
            // Taken from phi alone, so the tangent keeps unit length at the poles, where the
            // horizontal part of n shrinks to nothing and gives no direction.
            glm::vec3 t(-std::sin(phi), 0.0f, -std::cos(phi)); // along +u
            glm::vec3 b = glm::normalize(glm::cross(n, t));    // along +v
            for (float f : {n.x * fRadius, n.y * fRadius, n.z * fRadius})
                positions.push_back(f);
            // The texture runs twice round the equator and once from pole to pole, because the
            // equator is twice as long as a meridian. The panels therefore come out square at the
            // equator.
            for (float f : {u * 2.0f, v})
                texcoords.push_back(f);
            for (float f : {n.x, n.y, n.z})
                normals.push_back(f);
            for (float f : {t.x, t.y, t.z})
                tangents.push_back(f);
            for (float f : {b.x, b.y, b.z})
                bitangents.push_back(f);
        }
    std::vector<GLuint> indices;
    for (int j = 0; j < iStacks; ++j)
        for (int i = 0; i < iSlices; ++i)
        {
            // a and c are the same column in neighbouring rows. With 64 slices the first quad has
            // a = 0 and c = 65, giving the triangles 0, 1, 66 and 0, 66, 65.
            GLuint a = j * (iSlices + 1) + i, c = a + iSlices + 1;
            // Going along +u and then +v winds each triangle counter-clockwise seen from outside,
            // which GL takes as front-facing by default. Swapping two indices would turn the
            // sphere inside out for both culling modes used below. Next to a pole one triangle of
            // each quad collapses to a line and covers no pixels.
            for (GLuint k : {a, a + 1, c + 1, a, c + 1, c})
                indices.push_back(k);
        }

    Mesh mesh;
    glGenVertexArrays(1, &mesh.glnVertexArray);
    glBindVertexArray(mesh.glnVertexArray);
    // The position in this array is the attribute location, so its order must match the layout
    // given above.
    const std::vector<float>* attributes[] = {&positions, &texcoords, &normals, &tangents, &bitangents};
    for (GLuint location = 0; location < 5; ++location)
    {
        GLuint glnBuffer = 0;
        glGenBuffers(1, &glnBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, glnBuffer);
        glBufferData(GL_ARRAY_BUFFER, attributes[location]->size() * sizeof(float), attributes[location]->data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(location);
        // This records the buffer bound to GL_ARRAY_BUFFER at this moment, so the bind has to come
        // first. Stride 0 means tightly packed; location 1 holds the two-component texture
        // coordinates.
        glVertexAttribPointer(location, location == 1 ? 2 : 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    GLuint glnIndices = 0;
    glGenBuffers(1, &glnIndices);
    // The index buffer binding is part of the vertex array's state. It must be made while that
    // array is bound, since DrawMesh binds nothing else.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, glnIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLuint), indices.data(), GL_STATIC_DRAW);
    mesh.iIndexCount = GLsizei(indices.size());
    return mesh;
}

// Draws with whatever program, framebuffer and culling mode are current. The null pointer is an
// offset of 0 into the index buffer, not a missing argument.
void DrawMesh(const Mesh& mesh)
{
    glBindVertexArray(mesh.glnVertexArray);
    glDrawElements(GL_TRIANGLES, mesh.iIndexCount, GL_UNSIGNED_INT, nullptr);
}

// vRGBA must hold at least iSize * iSize * 4 bytes. The wrap mode stays at GL's default, repeat,
// which the sphere's u range of 0 to 2 needs. The new texture is left bound on the active unit.
GLuint MakeMipmappedTexture(int iSize, const std::vector<std::uint8_t>& vRGBA)
{
    GLuint glnTexture = 0;
    glGenTextures(1, &glnTexture);
    glBindTexture(GL_TEXTURE_2D, glnTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, iSize, iSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, vRGBA.data());
    // The smaller levels are computed from level 0, so this has to follow the upload; without them
    // the mipmapped filter below would leave the texture incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return glnTexture;
}

// Hull panels: raised tiles between grooves, as colour, specular, normal and height maps.
struct PanelTextures
{
    // MakePanelTextures fills these by position, so a change of order here needs the same change
    // in its return statement.
    GLuint glnColor, glnSpecular, glnNormal, glnBump;
};

PanelTextures MakePanelTextures()
{
    // 128 / 16 gives 8 tiles a side. A whole and even number lets both the grooves and the light
    // and dark checks carry on unbroken where the texture repeats.
    const int n = 128, kTile = 16;
    // Height from 0 to 1, by distance in texels to the nearest tile border: 0 at the border texel,
    // then 0.25, 0.75, and 1 from the third texel inwards. Two neighbouring border texels make a
    // groove two texels wide.
    auto Height = [&](int x, int y) {
        // The normal code asks for x - 1 and x + 1, so -1 must wrap to 127. Adding n first matters
        // because % keeps the sign of a negative operand in C++.
        x = (x + n) % n;
        y = (y + n) % n;
        int dx = std::min(x % kTile, kTile - 1 - x % kTile), dy = std::min(y % kTile, kTile - 1 - y % kTile);
        return std::clamp((std::min(dx, dy) - 0.5f) / 2.0f, 0.0f, 1.0f);
    };
    std::vector<std::uint8_t> color, specular, normal, bump;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            float h = Height(x, y);
            bool bLight = ((x / kTile) + (y / kTile)) % 2 == 0;
            // Grooves keep 40 percent of the tile's colour: a light tile goes from 200 down to 80,
            // a dark one from 150 down to 60.
            std::uint8_t c = std::uint8_t((bLight ? 200 : 150) * (0.4f + 0.6f * h));
            color.insert(color.end(), {c, std::uint8_t(c * 0.95f), std::uint8_t(c * 0.85f), 255});
            std::uint8_t s = std::uint8_t(20 + 140 * h);
            specular.insert(specular.end(), {s, s, s, 255});
            // The slope is a central difference, and the normal leans against it. On the first
            // texel inside a left border, halfway up the tile, the heights either side are 0 and
            // 0.75, so x is -1.125 before normalising and about -0.75 after.
            glm::vec3 nrm = glm::normalize(glm::vec3(-(Height(x + 1, y) - Height(x - 1, y)) * 1.5f,
                                                     -(Height(x, y + 1) - Height(x, y - 1)) * 1.5f, 1.0f));
            // Maps each component from -1..1 to 0..255. The example above is stored as 32 in red
            // and 212 in blue.
            normal.insert(normal.end(), {std::uint8_t(127.5f + 127.5f * nrm.x), std::uint8_t(127.5f + 127.5f * nrm.y),
                                         std::uint8_t(127.5f + 127.5f * nrm.z), 255});
            std::uint8_t b = std::uint8_t(255 * h);
            bump.insert(bump.end(), {b, b, b, 255});
        }
    return {MakeMipmappedTexture(n, color), MakeMipmappedTexture(n, specular), MakeMipmappedTexture(n, normal),
            MakeMipmappedTexture(n, bump)};
}

class LitShaderTest : public ::testing::Test
{
protected:
    // ToPixel scales by this size, so its results only fit a target of kImageSize by kImageSize.
    static constexpr int kImageSize = 320;
    static constexpr int kShadowSize = 4096;

    void SetUp() override
    {
        // Has to come first, as the GL calls after it need a current context.
        QORV::Test::EnsureGLContext();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
    // Puts depth test and culling back to GL's defaults, so that a later test drawing in the same
    // context does not inherit them.
    void TearDown() override
    {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }

    // glUniform calls act on the program in use, so glnProgram must already be current; the
    // argument only serves to look up the location. A name the program does not have gives
    // location -1, which GL ignores without an error. The same holds for SetVector.
    static void SetMatrix(GLuint glnProgram, const char* pName, const glm::mat4& m)
    {
        glUniformMatrix4fv(glGetUniformLocation(glnProgram, pName), 1, GL_FALSE, glm::value_ptr(m));
    }
    static void SetVector(GLuint glnProgram, const char* pName, const glm::vec3& v)
    {
        glUniform3fv(glGetUniformLocation(glnProgram, pName), 1, glm::value_ptr(v));
    }
    // Finds the pixel that shows a world-space point in front of the camera, counting rows from
    // the bottom as GL does. The centre, 0 in normalised device coordinates, becomes 160; an exact
    // 1 becomes 320, one past the last pixel.
    static glm::ivec2 ToPixel(const glm::mat4& viewProjection, const glm::vec3& p)
    {
        glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * float(kImageSize));
    }
};

TEST_F(LitShaderTest, ParallaxSphereIsLitShadowedByACasterAndFreeOfSelfShadowAcne)
{
    // The scene's light and the shadow camera a quarter of the way to it.
    const glm::vec3 v3Light(0.0f, 10.0f, 20.0f);
    const glm::vec3 v3ShadowEye = v3Light * 0.25f;
    // mat4(0.5f) sets only the diagonal. With the last column replaced, the matrix maps -1..1 to
    // 0..1 on x, y and z, the range of texture coordinates and stored depth.
    glm::mat4 m4Bias(0.5f);
    m4Bias[3] = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    const glm::mat4 m4LightViewProjection = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f) *
                                            glm::lookAt(v3ShadowEye, glm::vec3(0.0f), glm::vec3(0, 1, 0));

    // A sphere in large model units scaled down, as the scene's models are, and a
    // small caster hovering between it and the light.
    const Mesh sphere = MakeSphere(12.0f, 64, 32);
    // 12 * 0.05 gives a world radius of 0.6, the factor used for the surface points probed at the
    // end of this test.
    const glm::mat4 m4Model = glm::scale(glm::mat4(1.0f), glm::vec3(0.05f));
    // The caster has radius 12 * 0.01 = 0.12 and so spans 0.83 to 1.07 from the origin, clear of
    // the sphere's surface at 0.6.
    const glm::vec3 v3CasterCentre = glm::normalize(v3ShadowEye) * 0.95f;
    const glm::mat4 m4CasterModel = glm::translate(glm::mat4(1.0f), v3CasterCentre) *
                                    glm::scale(glm::mat4(1.0f), glm::vec3(0.01f));

    GLuint glnShadowMap = 0;
    glGenTextures(1, &glnShadowMap);
    glBindTexture(GL_TEXTURE_2D, glnShadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups return the result of comparing a reference depth with the stored one, and not the
    // depth itself. With GL_LEQUAL a point no farther than the stored depth counts as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    const GLuint glnShadowFramebuffer = QORV::Test::BindDepthOnlyFramebuffer(glnShadowMap);

    // The depth pass as the program runs it: flat colour program, front faces culled.
    GLuint glnDepthProgram = QORV::Test::BuildProgram("SimpleColoring.vert", "SimpleColoring.frag");
    // Redraws the one shared shadow map. With both flags false it only clears it to the far depth,
    // so nothing is in shadow.
    auto RenderShadowMap = [&](bool bWithSphere, bool bWithCaster) {
        glBindFramebuffer(GL_FRAMEBUFFER, glnShadowFramebuffer);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Storing the far side's depth keeps the lit surface well in front of what it is compared
        // with, so rounding cannot make it shadow itself.
        glCullFace(GL_FRONT);
        glUseProgram(glnDepthProgram);
        SetVector(glnDepthProgram, "v3Color", glm::vec3(1.0f));
        if (bWithSphere)
        {
            SetMatrix(glnDepthProgram, "m4ModelViewProjectionMatrix", m4LightViewProjection * m4Model);
            DrawMesh(sphere);
        }
        if (bWithCaster)
        {
            SetMatrix(glnDepthProgram, "m4ModelViewProjectionMatrix", m4LightViewProjection * m4CasterModel);
            DrawMesh(sphere);
        }
        // RenderView relies on back-face culling and does not set it.
        glCullFace(GL_BACK);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };

    const glm::vec3 v3Camera(1.6f, 0.4f, 1.0f);
    const glm::mat4 m4View = glm::lookAt(v3Camera, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    const glm::mat4 m4ViewProjection = glm::perspective(glm::radians(45.0f), 1.0f, 0.1f, 100.0f) * m4View;
    const PanelTextures textures = MakePanelTextures();
    GLuint glnProgram = QORV::Test::BuildProgram("Parallax.vert", "Parallax.frag");
    const QORV::Test::OffscreenTarget target(kImageSize, kImageSize);
    // Captures by reference: it draws with whatever glnProgram holds at the time of the call and
    // reads whatever the shadow map then contains. Only the sphere is drawn, so the caster shows
    // up solely as a shadow.
    auto RenderView = [&]() {
        target.BindCleared(glm::vec4(0.0f));
        glUseProgram(glnProgram);
        SetMatrix(glnProgram, "m4ModelViewProjectionMatrix", m4ViewProjection * m4Model);
        SetMatrix(glnProgram, "m4ModelViewMatrix", m4View * m4Model);
        // Takes model coordinates straight to shadow map coordinates and depth, still to be
        // divided by w.
        SetMatrix(glnProgram, "m4ShadowMatrix", m4Bias * m4LightViewProjection * m4Model);
        SetMatrix(glnProgram, "m4ViewMatrix", m4View);
        // Gives eye-space normals. The scale of 0.05 stretches them by 20, so only their direction
        // is meaningful until they are normalised.
        glm::mat3 m3Normal = glm::transpose(glm::inverse(glm::mat3(m4View * m4Model)));
        glUniformMatrix3fv(glGetUniformLocation(glnProgram, "m3NormalMatrix"), 1, GL_FALSE, glm::value_ptr(m3Normal));
        SetVector(glnProgram, "v3LightPosition", v3Light);
        SetVector(glnProgram, "v3CameraPosition", v3Camera);
        const GLuint aglnTextures[] = {glnShadowMap, textures.glnColor, textures.glnSpecular, textures.glnNormal,
                                       textures.glnBump};
        const char* apSamplers[] = {"tShadowMap", "tColorTexture", "tSpecularTexture", "tNormalMap", "tBumpMap"};
        // Entry i of both arrays belongs to texture unit i, so the two lists must keep the same
        // order.
        for (int i = 0; i < 5; ++i)
        {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, aglnTextures[i]);
            glUniform1i(glGetUniformLocation(glnProgram, apSamplers[i]), i);
        }
        DrawMesh(sphere);
        glActiveTexture(GL_TEXTURE0);
        return target.ReadColor();
    };

    // All three passes write the same texture, so each view has to be drawn before the next pass
    // overwrites it.
    RenderShadowMap(false, false);
    const Image unshadowed = RenderView();
    RenderShadowMap(true, false);
    const Image selfShadowed = RenderView();
    RenderShadowMap(true, true);
    const Image casterShadowed = RenderView();
    // The taps skipped on faces turned from the light change no pixel: the same
    // view drawn with them taken everywhere is identical, bit for bit.
    std::string tapsEverywhere = QORV::Test::ReadShaderFile("Parallax.frag");
    // Must match the shader's text exactly, spaces included. If that line is reworded, the
    // assertion below stops the test before replace is called with an invalid position.
    const std::string facesLight = "bool bFacesLight = fGeometricNdotL > 0.0;";
    ASSERT_NE(tapsEverywhere.find(facesLight), std::string::npos);
    tapsEverywhere.replace(tapsEverywhere.find(facesLight), facesLight.size(), "bool bFacesLight = true;");
    const GLuint glnSkippingProgram = glnProgram;
    // Reassigning glnProgram is what makes RenderView use the altered shader. The shadow map still
    // holds the sphere and the caster, so the program is the only difference between the two
    // images.
    glnProgram = QORV::Test::BuildProgramFromSource(QORV::Test::ReadShaderFile("Parallax.vert").c_str(),
                                                    tapsEverywhere.c_str());
    const Image casterShadowedAllTaps = RenderView();
    glnProgram = glnSkippingProgram;
    EXPECT_TRUE(casterShadowedAllTaps.vRGBA == casterShadowed.vRGBA) << "skipping the taps changed a pixel";
    QORV::Test::SavePNG(selfShadowed, "shaders_parallax_sphere");
    QORV::Test::SavePNG(casterShadowed, "shaders_parallax_sphere_with_caster");
    // GL keeps an error flag until it is read, so this also catches errors raised by earlier
    // calls.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A convex body shades itself through its normals alone: its own depth must
    // change nothing (acne would speckle the lit side).
    int iChanged = 0;
    for (int y = 0; y < kImageSize; ++y)
        for (int x = 0; x < kImageSize; ++x)
            iChanged += std::abs(int(unshadowed.At(x, y)[1]) - int(selfShadowed.At(x, y)[1])) > 3;
    // Allows 320 * 320 / 1000 = 102 pixels whose green differs by more than 3.
    EXPECT_LE(iChanged, kImageSize * kImageSize / 1000) << "pixels changed by the sphere's own shadow";

    // The side towards the light is bright, the far side dim but not black: the
    // earth's fill keeps it readable, well below the lit side.
    const glm::vec3 v3ToLight = glm::normalize(v3ShadowEye), v3ToCamera = glm::normalize(v3Camera);
    // Halfway between the two directions, the surface faces both light and camera.
    glm::ivec2 lit = ToPixel(m4ViewProjection, glm::normalize(v3ToLight + v3ToCamera) * 0.6f);
    // Taking away 0.9 of the light direction gives a normal whose cosine is about -0.38 to the
    // light and 0.56 to the camera, so the point is unlit yet in view.
    glm::ivec2 dark = ToPixel(m4ViewProjection, glm::normalize(v3ToCamera - 0.9f * v3ToLight) * 0.6f);
    // A 15 by 15 patch centred on the point averages over the panel pattern.
    float fLit = unshadowed.MeanLuminance(lit.x - 7, lit.y - 7, 15, 15);
    float fDark = unshadowed.MeanLuminance(dark.x - 7, dark.y - 7, 15, 15);
    EXPECT_GT(fLit, 60.0f);
    EXPECT_GT(fDark, 2.0f) << "the far side is black: no ambient";
    EXPECT_LT(fDark, fLit * 0.4f);

    // Under the caster the lit side darkens to the ambient level.
    glm::ivec2 under = ToPixel(m4ViewProjection, v3ToLight * 0.6f);
    float fOpen = selfShadowed.MeanLuminance(under.x - 2, under.y - 2, 5, 5);
    float fCovered = casterShadowed.MeanLuminance(under.x - 2, under.y - 2, 5, 5);
    EXPECT_LT(fCovered, fOpen * 0.4f) << "open " << fOpen << " covered " << fCovered;
    EXPECT_GT(fCovered, 1.0f);
}

TEST_F(LitShaderTest, MirrorSphereReflectsTheCubeFaceItsViewRayMeets)
{
    // One plain colour per cube face, in face order +X, -X, +Y, -Y, +Z, -Z.
    const std::uint8_t kFaces[6][3] = {{255, 0, 0},  {0, 255, 255}, {255, 255, 255},
                                       {40, 40, 40}, {0, 255, 0},   {0, 0, 255}};
    GLuint glnCube = 0;
    glGenTextures(1, &glnCube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, glnCube);
    for (int f = 0; f < 6; ++f)
    {
        std::vector<std::uint8_t> face;
        for (int i = 0; i < 16 * 16; ++i)
            face.insert(face.end(), {kFaces[f][0], kFaces[f][1], kFaces[f][2], 255});
        // The six face constants are consecutive and follow the order of kFaces, so adding f
        // selects the face.
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     face.data());
    }
    // Only level 0 exists, and GL's default minifying filter would need mipmaps.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The sphere off the origin and scaled, seen straight down -z.
    const Mesh sphere = MakeSphere(10.0f, 64, 32);
    // The scale applies first, then the move: a sphere of radius 10 * 0.05 = 0.5 centred on (1, 2,
    // 0).
    const glm::mat4 m4Model = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 0.0f)) *
                              glm::scale(glm::mat4(1.0f), glm::vec3(0.05f));
    const glm::vec3 v3Camera(1.0f, 2.0f, 2.5f), v3Light(0.0f, 10.0f, 20.0f);
    const glm::mat4 m4View = glm::lookAt(v3Camera, glm::vec3(1.0f, 2.0f, 0.0f), glm::vec3(0, 1, 0));
    const glm::mat4 m4ViewProjection = glm::perspective(glm::radians(30.0f), 1.0f, 0.1f, 100.0f) * m4View;

    GLuint glnProgram = QORV::Test::BuildProgram("EnvironmentMapping.vert", "EnvironmentMapping.frag");
    const QORV::Test::OffscreenTarget target(kImageSize, kImageSize);
    target.BindCleared(glm::vec4(0.0f));
    glUseProgram(glnProgram);
    SetMatrix(glnProgram, "m4ModelViewProjectionMatrix", m4ViewProjection * m4Model);
    SetMatrix(glnProgram, "m4ModelViewMatrix", m4View * m4Model);
    SetMatrix(glnProgram, "m4ModelMatrix", m4Model);
    // Built from the model matrix alone, so normals end up in world space, unlike the eye-space
    // ones of the parallax test.
    glm::mat3 m3Normal = glm::transpose(glm::inverse(glm::mat3(m4Model)));
    glUniformMatrix3fv(glGetUniformLocation(glnProgram, "m3NormalMatrix"), 1, GL_FALSE, glm::value_ptr(m3Normal));
    SetVector(glnProgram, "v3LightPosition", v3Light);
    SetVector(glnProgram, "v3TransformedLightPosition", glm::vec3(m4View * glm::vec4(v3Light, 1.0f)));
    SetVector(glnProgram, "v3CameraPosition", v3Camera);
    // This is the origin up to rounding, since the view matrix moves the camera there.
    SetVector(glnProgram, "v3TransformedCameraPosition", glm::vec3(m4View * glm::vec4(v3Camera, 1.0f)));
    glActiveTexture(GL_TEXTURE0);
    // The cube map is not bound again here; this counts on unit 0 having been active when it was
    // created.
    glUniform1i(glGetUniformLocation(glnProgram, "tCubeMap"), 0);
    DrawMesh(sphere);
    const Image image = target.ReadColor();
    QORV::Test::SavePNG(image, "shaders_mirror_sphere");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    struct Probe
    {
        const char* pWhat;
        glm::vec3 v3Normal;
        // An index into red, green, blue, or -1 for the grey face, where no channel leads.
        int iDominant; // channel of the face seen there
    } const kProbes[] = {
        {"facing the camera: +Z", {0.0f, 0.0f, 1.0f}, 1},
        {"rim at -x: grazing, -Z", glm::normalize(glm::vec3(-1.0f, 0.0f, 0.12f)), 2},
        {"lower rim, 45 degrees: -Y", glm::normalize(glm::vec3(0.0f, -1.0f, 1.0f)), -1},
        {"right, 45 degrees: +X", glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f)), 0},
    };
    for (const Probe& probe : kProbes)
    {
        // The centre and 0.5 repeat the model matrix and must change with it. For the probe on the
        // right, the view ray (0.16, 0, -0.99) reflects to about (0.99, 0, -0.16), which meets +X.
        // The rim probe lands barely inside the outline, so moving the camera or changing its 0.12
        // can push it off the sphere.
        glm::ivec2 p = ToPixel(m4ViewProjection, glm::vec3(1.0f, 2.0f, 0.0f) + probe.v3Normal * 0.5f);
        const std::uint8_t* c = image.At(p.x, p.y);
        if (probe.iDominant < 0)
        {
            // The -Y face is a grey of 40, so brightness is tested instead of hue.
            EXPECT_LT(image.Luminance(p.x, p.y), 60.0f) << probe.pWhat;
            continue;
        }
        for (int i = 0; i < 3; ++i)
        {
            if (i != probe.iDominant)
            {
                // A lead of 40 over both other channels also rules out the white and cyan faces,
                // where at least two channels are equal.
                EXPECT_GT(int(c[probe.iDominant]), int(c[i]) + 40) << probe.pWhat << " channel " << i;
            }
        }
    }
}

} // namespace
