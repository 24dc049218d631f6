// The scene's models: sky box, screen quad, the globes, the light's sphere, the
// space capsule and the astronaut. Dimensions are in model units; the program
// scales the capsule by 0.07 and the astronaut by 0.035.
#include "ArtJobs.h"
#include "AstronautAtlas.h"
#include "GlobeLayout.h"
#include "ListedFiles.h"
#include "Mesh.h"
#include "SkyLayout.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace artgen
{

namespace
{

constexpr float kPi = 3.14159265358979f;

glm::mat4 Identity()
{
    return glm::mat4(1.0f);
}

// A frame whose y axis runs from a to b (length included in the caller's profile),
// with its z axis as close to world +z as possible, so lathe seams face backwards.
glm::mat4 AlongSegment(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 y = glm::normalize(b - a);
    glm::vec3 z = glm::vec3(0, 0, 1) - y * y.z;
    z = glm::length(z) > 1e-4f ? glm::normalize(z) : glm::vec3(1, 0, 0);
    const glm::vec3 x = glm::cross(y, z);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(y, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(a, 1.0f);
    return m;
}

// A rounded tube from a to b. Small parts take fewer segments: every vertex is
// shaded once per pass on one thread, and the fingers are a few pixels across.
struct LimbDetail
{
    int iSegments;
    int iCapSteps;
};
constexpr LimbDetail kLargePart{24, 6};
constexpr LimbDetail kMediumPart{16, 4};
constexpr LimbDetail kSmallPart{12, 3};

void AddLimb(Mesh& mesh, const glm::vec3& a, const glm::vec3& b, float fRadius, const UVRect& uv,
             LimbDetail detail = kLargePart)
{
    AddLathe(mesh, CapsuleProfile(fRadius, 0.0f, glm::length(b - a), detail.iCapSteps), detail.iSegments, uv,
             AlongSegment(a, b));
}

// A short ring (a rounded band) of radius fRadius round the segment's start.
void AddRing(Mesh& mesh, const glm::vec3& a, const glm::vec3& b, float fRadius, float fWidth, const UVRect& uv,
             const glm::mat4& m4Extra = glm::mat4(1.0f))
{
    std::vector<glm::vec2> vProfile;
    for (int k = 0; k <= 8; ++k)
    {
        const float t = -0.5f * kPi + kPi * k / 8.0f;
        vProfile.emplace_back(fRadius + 0.35f * fWidth * std::cos(t), 0.5f * fWidth * std::sin(t));
    }
    // Close the band on the inside so it reads as solid from any side.
    vProfile.insert(vProfile.begin(), glm::vec2(fRadius - 0.3f * fWidth, -0.5f * fWidth));
    vProfile.emplace_back(fRadius - 0.3f * fWidth, 0.5f * fWidth);
    AddLathe(mesh, vProfile, 32, uv, m4Extra * AlongSegment(a, b));
}

std::vector<Mesh> SkyBox()
{
    std::vector<Mesh> vMeshes;
    const int n = kSkyFaceSize;
    for (const SkyFace& face : kSkyFaces)
    {
        Mesh mesh(std::string("Sky_") + face.pName, std::string("sky_") + face.pName);
        std::uint32_t ids[4];
        const float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k)
        {
            const float s = kCorners[k][0], t = kCorners[k][1];
            const glm::vec3 p = kSkyHalfSize * (face.v3Normal + s * face.v3Right + t * face.v3Up);
            ids[k] = mesh.AddVertex(p, glm::vec2(SkyFaceTexCoord(s, n), SkyFaceTexCoord(t, n)), -face.v3Normal);
        }
        // Counter-clockwise as seen from the centre, where the inward normals point.
        mesh.AddTriangle(ids[0], ids[1], ids[2]);
        mesh.AddTriangle(ids[0], ids[2], ids[3]);
        vMeshes.push_back(mesh);
    }
    return vMeshes;
}

std::vector<Mesh> ScreenQuad()
{
    Mesh mesh("ScreenQuad", "screen");
    const std::uint32_t a = mesh.AddVertex({-1, -1, 0}, {0, 0}, {0, 0, 1});
    const std::uint32_t b = mesh.AddVertex({1, -1, 0}, {1, 0}, {0, 0, 1});
    const std::uint32_t c = mesh.AddVertex({1, 1, 0}, {1, 1}, {0, 0, 1});
    const std::uint32_t d = mesh.AddVertex({-1, 1, 0}, {0, 1}, {0, 0, 1});
    mesh.AddTriangle(a, b, c);
    mesh.AddTriangle(a, c, d);
    return {mesh};
}

Mesh GlobeMesh(const char* pName, float fRadius, int iSegments, const glm::mat4& m4Placement)
{
    Mesh mesh(pName, pName);
    AddLathe(mesh, SphereProfile(fRadius, iSegments / 2), iSegments, UVRect{}, m4Placement, kGlobeSeamAngle);
    return mesh;
}

std::vector<Mesh> Globe(const char* pName, float fRadius, int iSegments, const glm::mat4& m4Placement)
{
    return {GlobeMesh(pName, fRadius, iSegments, m4Placement)};
}

// The earth's texture coordinates put the window the flight sees onto much of its map.
std::vector<Mesh> Earth()
{
    const glm::mat4 m4Tilt = glm::rotate(Identity(), glm::radians(kEarthTiltDegrees), glm::vec3(1, 0, 0));
    Mesh mesh = GlobeMesh("Earth", kEarthModelRadius, kEarthModelSegments, m4Tilt);
    mesh.MapUVs([](const glm::vec2& v2) { return glm::vec2(EarthMapU().ToMap(v2.x), EarthMapV().ToMap(v2.y)); });
    return {mesh};
}

// The capsule stands a little off the origin towards +x and -z, so it shows
// beside the astronaut from the start of the flight, and it leans a little.
std::vector<Mesh> Capsule()
{
    const glm::mat4 m4Place = glm::rotate(glm::translate(Identity(), glm::vec3(3.5f, 0.0f, -3.0f)),
                                          glm::radians(-10.0f), glm::vec3(0, 0, 1)) *
                              glm::rotate(Identity(), glm::radians(8.0f), glm::vec3(1, 0, 0));
    const UVRect whole{};

    // The hull's skin runs once from the bottom to the top of each part (its heat
    // shield at the bottom) and three times round.
    Mesh cabin("CrewCabin", "hull");
    {
        const std::vector<glm::vec2> vProfile = {
            {0.0f, -0.9f}, {2.4f, -0.7f}, {4.4f, -0.3f}, {5.6f, 0.0f},  {5.6f, 0.0f},  {5.6f, 0.4f},
            {5.6f, 0.4f},  {3.5f, 6.6f},  {3.5f, 6.6f},  {3.5f, 8.6f},  {3.5f, 8.6f},  {2.7f, 8.7f},
            {2.7f, 8.7f},  {2.3f, 11.0f}, {2.3f, 11.0f}, {1.5f, 11.3f}, {0.8f, 11.8f}, {0.0f, 12.0f}};
        AddLathe(cabin, vProfile, 64, whole, m4Place, kPi, 3.0f, 1.0f);
        // Antenna on the nose.
        AddLimb(cabin, glm::vec3(m4Place * glm::vec4(0.6f, 11.6f, 0.0f, 1.0f)),
                glm::vec3(m4Place * glm::vec4(0.9f, 15.5f, 0.3f, 1.0f)), 0.12f, whole);
    }

    Mesh service("ServiceModule", "hull");
    {
        const std::vector<glm::vec2> vBody = {{0.0f, -12.0f}, {6.0f, -12.0f}, {6.0f, -12.0f}, {6.2f, -11.6f},
                                              {6.2f, -11.6f}, {5.8f, -3.0f},  {5.8f, -3.0f},  {5.4f, -1.0f},
                                              {5.4f, -1.0f},  {0.0f, -1.0f}};
        AddLathe(service, vBody, 64, whole, m4Place, kPi, 3.0f, 1.0f);
        // The engine bell: inside surface down from the throat, lip, outside surface back up.
        const std::vector<glm::vec2> vBell = {{0.0f, -12.3f},  {0.8f, -12.3f}, {1.4f, -13.4f},
                                              {2.2f, -15.4f},  {2.2f, -15.4f}, {2.45f, -15.5f},
                                              {2.45f, -15.5f}, {1.6f, -13.6f}, {1.05f, -12.0f}};
        AddLathe(service, vBell, 40, whole, m4Place, kPi, 1.0f, 0.5f);
        // Four thruster pods round the module.
        for (int k = 0; k < 4; ++k)
        {
            const float fAngle = 0.25f * kPi + 0.5f * kPi * k;
            const glm::vec3 v3Out(std::sin(fAngle), 0.0f, std::cos(fAngle));
            const glm::vec3 a = v3Out * 5.9f + glm::vec3(0, -3.6f, 0);
            const glm::vec3 b = v3Out * 5.9f + glm::vec3(0, -1.8f, 0);
            AddLimb(service, glm::vec3(m4Place * glm::vec4(a, 1.0f)), glm::vec3(m4Place * glm::vec4(b, 1.0f)), 0.55f,
                    whole);
        }
    }

    Mesh container16("Container16", "container16");
    AddRoundedBox(container16, glm::vec3(1.6f, 2.2f, 1.9f), 0.25f, 8, whole,
                  m4Place * glm::translate(Identity(), glm::vec3(7.3f, -6.8f, 0.0f)));
    Mesh container14("Container14", "container14");
    AddRoundedBox(container14, glm::vec3(1.5f, 2.0f, 2.2f), 0.25f, 8, whole,
                  m4Place * glm::translate(Identity(), glm::vec3(-7.2f, -7.4f, 0.4f)));

    return {cabin, service, container16, container14};
}

// The astronaut stands on y = 0 facing +z; +x is its left. The helmet is a sphere
// round the head centre, its front cap is the visor; the program's astronaut
// camera sits inside it, behind the visor.
constexpr float kHeadY = 28.571f;
constexpr float kHelmetRadius = 3.3f;
constexpr float kVisorCentreZ = 2.571f;

// The hand hangs at the side, its palm towards the thigh and its fingers pointing
// down: a padded palm, four fingers curling a little inwards, a thumb in front
// and the cuff the arm's wrist ring closes over.
void AddGlove(Mesh& mesh, float fSide)
{
    const glm::vec3 v3Centre(5.15f * fSide, 12.7f, 2.45f);
    const glm::mat4 m = glm::translate(Identity(), v3Centre) *
                        glm::rotate(Identity(), glm::radians(8.0f * fSide), glm::vec3(0, 0, 1)) *
                        glm::scale(Identity(), glm::vec3(0.55f, 0.8f, 0.85f));
    AddLathe(mesh, SphereProfile(1.0f, 8), 16, UVRect{}, m);
    AddLimb(mesh, v3Centre + glm::vec3(0.0f, 0.4f, -0.1f), v3Centre + glm::vec3(0.0f, 1.5f, -0.35f), 0.9f, UVRect{},
            kMediumPart);
    for (int k = 0; k < 4; ++k)
    {
        // Index to little finger from front to back; the middle ones are longest.
        const float fZ = 0.5f - 0.33f * k;
        const float fLength = (k == 1 || k == 2) ? 1.25f : 1.05f;
        const glm::vec3 v3Knuckle = v3Centre + glm::vec3(0.0f, -0.55f, fZ);
        const glm::vec3 v3Joint = v3Knuckle + glm::vec3(-0.12f * fSide, -0.6f * fLength, 0.0f);
        const glm::vec3 v3Tip = v3Joint + glm::vec3(-0.3f * fSide, -0.45f * fLength, 0.05f);
        AddLimb(mesh, v3Knuckle, v3Joint, 0.2f, UVRect{}, kSmallPart);
        AddLimb(mesh, v3Joint, v3Tip, 0.18f, UVRect{}, kSmallPart);
    }
    const glm::vec3 v3ThumbBase = v3Centre + glm::vec3(-0.25f * fSide, 0.15f, 0.65f);
    const glm::vec3 v3ThumbJoint = v3ThumbBase + glm::vec3(-0.25f * fSide, -0.55f, 0.3f);
    AddLimb(mesh, v3ThumbBase, v3ThumbJoint, 0.24f, UVRect{}, kSmallPart);
    AddLimb(mesh, v3ThumbJoint, v3ThumbJoint + glm::vec3(-0.2f * fSide, -0.5f, 0.05f), 0.21f, UVRect{}, kSmallPart);
}

// The torso's top closes just below the neck ring, which then sits on it without
// the two surfaces crossing.
Mesh Torso()
{
    Mesh torso("Torso", "suit");
    const std::vector<glm::vec2> vProfile = {{0.0f, 14.6f},  {2.6f, 14.9f},  {3.3f, 16.0f}, {3.4f, 17.5f},
                                             {3.15f, 19.0f}, {3.45f, 21.0f}, {3.8f, 22.8f}, {3.65f, 24.2f},
                                             {3.0f, 24.7f},  {2.2f, 24.8f},  {0.0f, 24.8f}};
    AddLathe(torso, vProfile, 48, kAtlasFabric, glm::scale(Identity(), glm::vec3(1.0f, 1.0f, 0.78f)));
    return torso;
}

Mesh Glove(const char* pName, float fSide)
{
    Mesh glove(pName, "glove");
    AddGlove(glove, fSide);
    return glove;
}

Mesh Arm(const char* pName, float fSide)
{
    Mesh arm(pName, "suit");
    const glm::vec3 v3Shoulder(4.45f * fSide, 23.2f, 0.0f);
    const glm::vec3 v3Elbow(5.0f * fSide, 18.5f, 0.6f);
    const glm::vec3 v3Wrist(5.1f * fSide, 14.2f, 2.0f);
    AddLimb(arm, v3Shoulder, v3Elbow, 1.3f, kAtlasFabric);
    AddLimb(arm, v3Elbow, v3Wrist, 1.15f, kAtlasFabric);
    AddRing(arm, v3Wrist, v3Wrist + (v3Wrist - v3Elbow), 1.05f, 0.7f, kAtlasRing);
    AddRing(arm, v3Shoulder + glm::vec3(0.0f, 0.2f, 0.0f), v3Elbow, 1.45f, 0.6f, kAtlasRing);
    return arm;
}

Mesh Leg(const char* pName, float fSide)
{
    Mesh leg(pName, "suit");
    const glm::vec3 v3Hip(1.75f * fSide, 15.8f, 0.0f);
    const glm::vec3 v3Knee(2.0f * fSide, 8.8f, 0.35f);
    const glm::vec3 v3Ankle(2.1f * fSide, 2.3f, 0.0f);
    AddLimb(leg, v3Hip, v3Knee, 1.65f, kAtlasFabric);
    AddLimb(leg, v3Knee, v3Ankle, 1.45f, kAtlasFabric);
    return leg;
}

// A boot: a thick sole on the ground, the upper over the foot, a rounded toe cap
// and the cuff the leg goes into.
Mesh Boot(const char* pName, float fSide)
{
    Mesh boot(pName, "suit");
    const float x = 2.1f * fSide;
    AddRoundedBox(boot, glm::vec3(1.4f, 0.28f, 2.3f), 0.2f, 6, kAtlasBoot,
                  glm::translate(Identity(), glm::vec3(x, 0.28f, 0.65f)));
    AddRoundedBox(boot, glm::vec3(1.25f, 0.8f, 1.55f), 0.5f, 6, kAtlasBoot,
                  glm::translate(Identity(), glm::vec3(x, 1.3f, 0.25f)));
    const glm::mat4 m4Toe = glm::translate(Identity(), glm::vec3(x, 1.0f, 1.75f)) *
                            glm::scale(Identity(), glm::vec3(1.22f, 0.62f, 1.0f));
    AddLathe(boot, SphereProfile(1.0f, 8), 16, kAtlasBoot, m4Toe);
    AddRing(boot, glm::vec3(x, 2.2f, 0.0f), glm::vec3(x, 4.0f, 0.0f), 1.45f, 0.6f, kAtlasRing);
    return boot;
}

// The life-support pack: a main case rounded at its top, a slimmer module below it,
// two oxygen bottles down its sides and the hose to the chest.
Mesh Backpack()
{
    Mesh backpack("Backpack", "suit");
    AddRoundedBox(backpack, glm::vec3(3.0f, 3.6f, 1.8f), 0.8f, 6, kAtlasShell,
                  glm::translate(Identity(), glm::vec3(0.0f, 21.4f, -4.5f)));
    AddLimb(backpack, glm::vec3(-1.5f, 24.9f, -4.5f), glm::vec3(1.5f, 24.9f, -4.5f), 1.55f, kAtlasShell);
    AddRoundedBox(backpack, glm::vec3(2.6f, 1.3f, 1.5f), 0.6f, 6, kAtlasShell,
                  glm::translate(Identity(), glm::vec3(0.0f, 16.6f, -4.3f)));
    for (float fSide : {-1.0f, 1.0f})
        AddLimb(backpack, glm::vec3(3.05f * fSide, 17.8f, -4.6f), glm::vec3(3.05f * fSide, 24.0f, -4.6f), 0.75f,
                kAtlasRing, kMediumPart);
    AddLimb(backpack, glm::vec3(2.2f, 24.0f, -2.8f), glm::vec3(2.6f, 22.0f, 1.2f), 0.35f, kAtlasRing, kSmallPart);
    return backpack;
}

// The helmet's shell and its visor, the two parts of one sphere.
void AddHelmet(Mesh& helmet, Mesh& visor)
{
    // Polar angle from +z; the visor is the cap out to kVisorAngle, chosen so the
    // cap's bounding-box centre lies at z = kVisorCentreZ.
    const float fVisorAngle = std::acos(2.0f * kVisorCentreZ / kHelmetRadius - 1.0f);
    // The lathe's axis is turned from +y onto +z: rotate +90 degrees about x.
    const glm::mat4 m = glm::translate(Identity(), glm::vec3(0.0f, kHeadY, 0.0f)) *
                        glm::rotate(Identity(), glm::radians(90.0f), glm::vec3(1, 0, 0));
    AddLathe(helmet, SphereProfile(kHelmetRadius, 40, 0.0f, kPi - fVisorAngle), 48, kAtlasShell, m);
    AddLathe(visor, SphereProfile(kHelmetRadius, 16, kPi - fVisorAngle, kPi), 48, kAtlasShell, m);

    // So that it reads from behind too: a rim just behind the visor's edge (clear of
    // the visor, so the two never cross), a raised shell over the back of the head
    // with a band round its edge, and a lamp on each side.
    const float fRimZ = kHelmetRadius * std::cos(fVisorAngle);
    const float fRimWidth = 0.45f;
    AddRing(helmet, glm::vec3(0.0f, kHeadY, fRimZ - 0.52f * fRimWidth - 0.02f), glm::vec3(0.0f, kHeadY, 10.0f),
            kHelmetRadius * std::sin(fVisorAngle) + 0.08f, fRimWidth, kAtlasRing);
    const float fShellRadius = kHelmetRadius + 0.12f, fShellAngle = 0.95f;
    AddLathe(helmet, SphereProfile(fShellRadius, 10, 0.0f, fShellAngle), 48, kAtlasShell, m);
    AddRing(helmet, glm::vec3(0.0f, kHeadY, -fShellRadius * std::cos(fShellAngle)), glm::vec3(0.0f, kHeadY, -10.0f),
            fShellRadius * std::sin(fShellAngle), 0.3f, kAtlasRing);
    for (float fSide : {-1.0f, 1.0f})
        AddLimb(helmet, glm::vec3(2.75f * fSide, kHeadY + 1.3f, -0.6f), glm::vec3(2.75f * fSide, kHeadY + 1.3f, 1.2f),
                0.45f, kAtlasRing, kSmallPart);
}

Mesh NeckRing()
{
    Mesh neckRing("NeckRing", "suit");
    AddRing(neckRing, glm::vec3(0.0f, 25.4f, 0.0f), glm::vec3(0.0f, 30.0f, 0.0f), 2.75f, 1.0f, kAtlasRing);
    return neckRing;
}

Mesh WaistRing()
{
    Mesh waistRing("WaistRing", "suit");
    AddRing(waistRing, glm::vec3(0.0f, 18.3f, 0.0f), glm::vec3(0.0f, 30.0f, 0.0f), 3.2f, 0.8f, kAtlasRing,
            glm::scale(Identity(), glm::vec3(1.0f, 1.0f, 0.8f)));
    return waistRing;
}

Mesh ChestPack()
{
    Mesh chestPack("ChestPack", "suit");
    // +z is the face with the controls.
    const UVRect faces[6] = {kAtlasShell, kAtlasShell, kAtlasShell, kAtlasShell, kAtlasPanel, kAtlasShell};
    AddRoundedBox(chestPack, glm::vec3(2.2f, 1.5f, 0.8f), 0.3f, 8, faces,
                  glm::translate(Identity(), glm::vec3(0.0f, 21.2f, 3.05f)) *
                      glm::rotate(Identity(), glm::radians(-20.0f), glm::vec3(1, 0, 0)));
    return chestPack;
}

// The meshes in the model's order: the visor last.
std::vector<Mesh> Astronaut()
{
    Mesh helmet("HelmetShell", "suit");
    Mesh visor("Visor", "visor");
    AddHelmet(helmet, visor);
    return {Glove("GloveLeft", 1.0f),
            Torso(),
            Glove("GloveRight", -1.0f),
            Arm("ArmLeft", 1.0f),
            Arm("ArmRight", -1.0f),
            Leg("LegLeft", 1.0f),
            Leg("LegRight", -1.0f),
            Boot("BootLeft", 1.0f),
            Boot("BootRight", -1.0f),
            Backpack(),
            helmet,
            NeckRing(),
            WaistRing(),
            ChestPack(),
            visor};
}

// The model and its material library where the list of data files names them.
bool WriteListedModel(const std::string& root, const char* pName, const std::vector<Mesh>& vMeshes)
{
    return WriteObj(ListedPath(root, QORV::DataFile::Model, pName),
                    ListedPath(root, QORV::DataFile::MaterialLibrary, pName), vMeshes);
}

} // namespace

void AddModelJobs(std::vector<Job>& vJobs)
{
    vJobs.push_back(Job{"models", [](const std::string& root) {
                            return WriteListedModel(root, "skybox", SkyBox()) &&
                                   WriteListedModel(root, "screenquad", ScreenQuad()) &&
                                   WriteListedModel(root, "light", Globe("Sphere", 1.0f, 32, Identity())) &&
                                   WriteListedModel(root, "earth", Earth()) &&
                                   WriteListedModel(root, "moon", Globe("Moon", kMoonModelRadius, 64, Identity())) &&
                                   WriteListedModel(root, "capsule", Capsule()) &&
                                   WriteListedModel(root, "astronaut", Astronaut());
                        }});
}

} // namespace artgen
