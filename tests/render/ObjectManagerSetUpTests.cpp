// The scene as the object manager builds it from the real models and textures:
// which texture set every mesh ends with (the order of the assignments matters),
// where each object stands and how large it is, and which mesh mirrors.
#include "RenderTestSupport.h"

#include "QORV_ObjectManager.h"
#include "QORV_TextureManager.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <string>

namespace
{

using QORV::IModel;
using QORV::ObjectManager;
using QORV::TextureKind;
using QORV::TextureManager;
using QORV::TexturedModel;

const TextureKind kKinds[] = {QORV::Color, QORV::Normal, QORV::Specular, QORV::Bump};

constexpr int AllOtherMeshes = -1;

struct MeshTextures
{
    const char* pModel;
    std::function<TexturedModel*()> getModel;
    int iMesh;           // a mesh index, or AllOtherMeshes: every mesh no other row of the model names
    const char* pName;   // nullptr: the four default textures
};

TexturedModel* Capsule() { return ObjectManager::GetInstance()->GetCapsule(); }
TexturedModel* Astronaut() { return ObjectManager::GetInstance()->GetAstronaut(); }
TexturedModel* Earth() { return ObjectManager::GetInstance()->GetEarth(); }
TexturedModel* Moon() { return ObjectManager::GetInstance()->GetMoon(); }

const MeshTextures kMeshTextures[] = {
    {"capsule", Capsule, 0, "hull15"},
    {"capsule", Capsule, 1, "hull15"},
    {"capsule", Capsule, 2, "container16"},
    {"capsule", Capsule, 3, "container14"},
    {"astronaut", Astronaut, 0, nullptr},
    {"astronaut", Astronaut, 2, nullptr},
    {"astronaut", Astronaut, AllOtherMeshes, "astronaut"},
    {"earth", Earth, AllOtherMeshes, "earth"},
    {"moon", Moon, AllOtherMeshes, "moon"},
};

class MeshTextureTest : public ::testing::TestWithParam<MeshTextures>
{
protected:
    static void SetUpTestSuite() { QORV::Test::LoadScene(); }
};

bool NamedByAnotherRow(const MeshTextures& row, unsigned int nMesh)
{
    for (const MeshTextures& other : kMeshTextures)
        if (std::string(other.pModel) == row.pModel && other.iMesh == static_cast<int>(nMesh))
            return true;
    return false;
}

TEST_P(MeshTextureTest, MeshCarriesTheNamedSetOrTheDefaults)
{
    const MeshTextures& row = GetParam();
    TexturedModel* pModel = row.getModel();
    ASSERT_NE(pModel, nullptr);
    TextureManager* pTextures = TextureManager::GetInstance();

    unsigned int nChecked = 0;
    for (unsigned int nMesh = 0; nMesh < pModel->GetNumMeshes(); ++nMesh)
    {
        const bool bThisRow = row.iMesh == AllOtherMeshes ? !NamedByAnotherRow(row, nMesh)
                                                          : static_cast<int>(nMesh) == row.iMesh;
        if (!bThisRow)
            continue;
        ++nChecked;
        for (TextureKind kind : kKinds)
        {
            const GLuint glnExpected = row.pName == nullptr ? pTextures->GetDefaultTextureID(kind)
                                                            : pTextures->GetTextureID(row.pName, kind);
            EXPECT_NE(glnExpected, 0u);
            EXPECT_EQ(pModel->GetMeshTextureID(nMesh, kind), glnExpected)
                << row.pModel << " mesh " << nMesh << " kind " << kind;
        }
    }
    EXPECT_GT(nChecked, 0u) << row.pModel << " has no mesh " << row.iMesh;
}

INSTANTIATE_TEST_SUITE_P(SceneModels, MeshTextureTest, ::testing::ValuesIn(kMeshTextures),
                         [](const ::testing::TestParamInfo<MeshTextures>& info) {
                             return std::string(info.param.pModel) + "_" +
                                    (info.param.iMesh == AllOtherMeshes ? std::string("others")
                                                                        : "mesh" + std::to_string(info.param.iMesh));
                         });

// The earth and moon have only a colour texture: their other kinds fall back to the defaults,
// which a set with a full entry (the capsule's hull) must not.
TEST_F(MeshTextureTest, ColourOnlySetsFallBackToTheDefaultsForTheOtherKinds)
{
    TextureManager* pTextures = TextureManager::GetInstance();
    for (TextureKind kind : {QORV::Normal, QORV::Specular, QORV::Bump})
    {
        EXPECT_EQ(Earth()->GetMeshTextureID(0, kind), pTextures->GetDefaultTextureID(kind));
        EXPECT_EQ(Moon()->GetMeshTextureID(0, kind), pTextures->GetDefaultTextureID(kind));
        EXPECT_NE(Capsule()->GetMeshTextureID(0, kind), pTextures->GetDefaultTextureID(kind));
    }
    EXPECT_NE(Earth()->GetMeshTextureID(0, QORV::Color), pTextures->GetDefaultTextureID(QORV::Color));
}

struct Placement
{
    const char* pName;
    std::function<IModel*()> getModel;
    glm::vec3 v3Position;
    float fScale;
};

const Placement kPlacements[] = {
    {"capsule", Capsule, {0.0f, 0.0f, 0.0f}, 0.07f},
    {"earth", Earth, {0.0f, -100.0f, 0.0f}, 10.0f},
    {"moon", Moon, {-20.0f, 0.0f, 0.0f}, 0.3f},
    {"light", [] { return ObjectManager::GetInstance()->GetLight1(); }, {0.0f, 10.0f, 20.0f}, 0.1f},
    {"astronaut", Astronaut, {0.0f, 0.04f, 1.3f}, 0.035f},
};

class PlacementTest : public ::testing::TestWithParam<Placement>
{
protected:
    static void SetUpTestSuite() { QORV::Test::LoadScene(); }
};

TEST_P(PlacementTest, ModelMatrixIsTranslationTimesUniformScaleWithoutRotation)
{
    const Placement& row = GetParam();
    IModel* pModel = row.getModel();
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(pModel->GetPosition(), row.v3Position) << row.pName;

    const glm::mat4 m4Expected =
        glm::scale(glm::translate(glm::mat4(1.0f), row.v3Position), glm::vec3(row.fScale));
    const glm::mat4 m4Model = pModel->GetModelMatrix();
    for (int iColumn = 0; iColumn < 4; ++iColumn)
        for (int iRow = 0; iRow < 4; ++iRow)
            EXPECT_NEAR(m4Model[iColumn][iRow], m4Expected[iColumn][iRow], 1e-5)
                << row.pName << " at column " << iColumn << ", row " << iRow;
}

INSTANTIATE_TEST_SUITE_P(SceneModels, PlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const ::testing::TestParamInfo<Placement>& info) { return info.param.pName; });

TEST_F(PlacementTest, LightIsYellowAndTheReflectionCentreSitsInFrontOfTheHelmet)
{
    ObjectManager* pObjects = ObjectManager::GetInstance();
    EXPECT_EQ(pObjects->GetLight1()->GetColor(), glm::vec3(1.0f, 1.0f, 0.0f));
    // Stored as given, in world space: the model matrix is not applied to it.
    EXPECT_EQ(pObjects->GetAstronaut()->GetReflectionCenter(), glm::vec3(0.0f, 1.04f, 1.39f));
    EXPECT_EQ(pObjects->GetSkybox()->GetNumMeshes(), 6u);
}

TEST_F(PlacementTest, OnlyTheAstronautsMesh14Mirrors)
{
    ObjectManager* pObjects = ObjectManager::GetInstance();
    ASSERT_GE(pObjects->GetAstronaut()->GetNumMeshes(), 15u);
    ASSERT_GE(pObjects->GetCapsule()->GetNumMeshes(), 4u);

    const std::pair<const char*, IModel*> kModels[] = {
        {"astronaut", pObjects->GetAstronaut()}, {"capsule", pObjects->GetCapsule()},
        {"earth", pObjects->GetEarth()},         {"moon", pObjects->GetMoon()},
        {"light", pObjects->GetLight1()},        {"sky box", pObjects->GetSkybox()},
    };
    for (const auto& [pName, pModel] : kModels)
        for (unsigned int nMesh = 0; nMesh < pModel->GetNumMeshes(); ++nMesh)
            EXPECT_EQ(pModel->IsEnvironmentMapped(nMesh), pModel == pObjects->GetAstronaut() && nMesh == 14)
                << pName << " mesh " << nMesh;
}

} // namespace
