// The scene as the object manager builds it from the real models and textures:
// which texture set every mesh ends with (the order of the assignments matters)
// and which mesh mirrors. Where each object stands shows in the golden frames.
#include "RenderTestSupport.h"

#include "QORV_ObjectManager.h"
#include "QORV_TextureManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using QORV::IModel;
using QORV::ObjectManager;
using QORV::TexturedModel;
using QORV::TextureKind;
using QORV::TextureManager;

const TextureKind kKinds[] = {QORV::Color, QORV::Normal, QORV::Specular, QORV::Bump};

// No mesh index is negative, so this value cannot be taken for a real mesh.
constexpr int AllOtherMeshes = -1;

struct MeshTextures
{
    const char* pModel;
    // A function and not a model pointer: the table is filled at static initialisation, before the
    // scene is loaded, and the test calls it afterwards.
    std::function<TexturedModel*()> getModel;
    int iMesh;         // a mesh index, or AllOtherMeshes: every mesh no other row of the model names
    const char* pName; // nullptr: the four default textures
};

// This and the next three functions put off the call to GetInstance until a test needs the model.
TexturedModel* Capsule()
{
    return ObjectManager::GetInstance()->GetCapsule();
}
TexturedModel* Astronaut()
{
    return ObjectManager::GetInstance()->GetAstronaut();
}
TexturedModel* Earth()
{
    return ObjectManager::GetInstance()->GetEarth();
}
TexturedModel* Moon()
{
    return ObjectManager::GetInstance()->GetMoon();
}

// The order of rows does not matter. Astronaut meshes 0 and 2 have rows of their own, so its last
// row covers 1, 3, 4 and on. The capsule has no such row, so a mesh after 3 would go unchecked
// here.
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
    // Runs once for each suite. The TEST_P cases and the TEST_F tests on this fixture form two
    // suites, so LoadScene must bear a second call in one process. The TEST_F tests have no
    // parameter and must not call GetParam.
    static void SetUpTestSuite() { QORV::Test::LoadScene(); }
};

// For the astronaut's last row, mesh 2 gives true and mesh 5 false.
bool NamedByAnotherRow(const MeshTextures& row, unsigned int nMesh)
{
    // Model names are compared as strings, since equal literals need not share an address.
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
        // A row with an index takes that mesh alone; an AllOtherMeshes row takes what the model's
        // other rows leave.
        const bool bThisRow = row.iMesh == AllOtherMeshes ? !NamedByAnotherRow(row, nMesh)
                                                          : static_cast<int>(nMesh) == row.iMesh;
        if (!bThisRow)
            continue;
        ++nChecked;
        for (TextureKind kind : kKinds)
        {
            const GLuint glnExpected = row.pName == nullptr ? pTextures->GetDefaultTextureID(kind)
                                                            : pTextures->GetTextureID(row.pName, kind);
            // Without this, a missing texture could pass as 0 equal to 0.
            EXPECT_NE(glnExpected, 0u);
            EXPECT_EQ(pModel->GetMeshTextureID(nMesh, kind), glnExpected)
                << row.pModel << " mesh " << nMesh << " kind " << kind;
        }
    }
    // A row whose mesh the model lacks would otherwise pass without a single check.
    EXPECT_GT(nChecked, 0u) << row.pModel << " has no mesh " << row.iMesh;
}

INSTANTIATE_TEST_SUITE_P(SceneModels, MeshTextureTest, ::testing::ValuesIn(kMeshTextures),
                         [](const ::testing::TestParamInfo<MeshTextures>& info) {
                             // Gives names such as capsule_mesh2 and earth_others. The -1 is
                             // spelled out because a test name may not hold a minus sign.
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
    // If the earth's whole set had fallen back, the checks in the loop would still pass; its own
    // colour texture rules that out.
    EXPECT_NE(Earth()->GetMeshTextureID(0, QORV::Color), pTextures->GetDefaultTextureID(QORV::Color));
}

TEST_F(MeshTextureTest, OnlyTheAstronautsMesh14Mirrors)
{
    ObjectManager* pObjects = ObjectManager::GetInstance();
    // Mesh 14 exists only from 15 meshes up. With fewer, the loop below would never expect a
    // mirror and could pass without finding one.
    ASSERT_GE(pObjects->GetAstronaut()->GetNumMeshes(), 15u);
    ASSERT_GE(pObjects->GetCapsule()->GetNumMeshes(), 4u);

    // IModel is the common type that lets the light and the sky box be checked along with the
    // textured models.
    const std::pair<const char*, IModel*> kModels[] = {
        {"astronaut", pObjects->GetAstronaut()}, {"capsule", pObjects->GetCapsule()},
        {"earth", pObjects->GetEarth()},         {"moon", pObjects->GetMoon()},
        {"light", pObjects->GetLight1()},        {"sky box", pObjects->GetSkybox()},
    };
    // The expected value is true for one pair only, the astronaut and mesh 14. Mesh 14 of another
    // model, or the astronaut's mesh 13, must give false.
    for (const auto& [pName, pModel] : kModels)
        for (unsigned int nMesh = 0; nMesh < pModel->GetNumMeshes(); ++nMesh)
            EXPECT_EQ(pModel->IsEnvironmentMapped(nMesh), pModel == pObjects->GetAstronaut() && nMesh == 14)
                << pName << " mesh " << nMesh;
}

} // namespace
