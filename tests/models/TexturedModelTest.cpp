// Per-mesh textures over the generated texture table: the defaults after Load,
// texture sets by name with their fall-back, direct GL names, and the checks that
// guard a model used before it is loaded.
#include "GLTestWindow.h"
#include "ObjFixtures.h"
#include "QORV_TextureManager.h"
#include "QORV_TexturedModel.h"

#include <gtest/gtest.h>

#include <array>

using namespace QORV;
using namespace QORV::Test;

namespace
{

const TextureKind s_aKinds[] = {Color, Normal, Specular, Bump};

class TexturedModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EnsureGLContext();
        m_Dir = MakeModelDir();
    }

    void LoadMeshes(TexturedModel& model, unsigned int nMeshes)
    {
        model.Load(WriteText(m_Dir + "/parts.obj", ManyMeshesObj(nMeshes)).c_str());
        ASSERT_EQ(nMeshes, model.GetNumMeshes());
    }

    // The textures of each kind that a name gives, as the manager resolves them.
    std::array<GLuint, 4> SetOf(const char* pName)
    {
        std::array<GLuint, 4> set;
        for (TextureKind kind : s_aKinds)
            set[kind] = Textures()->GetTextureID(pName, kind);
        return set;
    }

    std::array<GLuint, 4> MeshSet(const TexturedModel& model, unsigned int nMeshID)
    {
        std::array<GLuint, 4> set;
        for (TextureKind kind : s_aKinds)
            set[kind] = model.GetMeshTextureID(nMeshID, kind);
        return set;
    }

    std::array<GLuint, 4> Defaults()
    {
        std::array<GLuint, 4> set;
        for (TextureKind kind : s_aKinds)
            set[kind] = Textures()->GetDefaultTextureID(kind);
        return set;
    }

    // Fetched on use: a death test's child then loads the textures only when it needs them.
    static TextureManager* Textures() { return TextureManager::GetInstance(); }

    std::string m_Dir;
};

} // namespace

TEST_F(TexturedModelTest, EveryMeshStartsWithTheDefaults)
{
    TexturedModel model;
    LoadMeshes(model, 3);
    for (unsigned int nMeshID = 0; nMeshID < 3; ++nMeshID)
        EXPECT_EQ(Defaults(), MeshSet(model, nMeshID)) << "mesh " << nMeshID;
}

// The capsule's and the astronaut's set-up: named sets per mesh, "default" resets.
TEST_F(TexturedModelTest, TextureSetsByName)
{
    TexturedModel capsule;
    LoadMeshes(capsule, 4);
    capsule.SetMeshTextures(0, "hull15");
    capsule.SetMeshTextures(1, "hull15");
    capsule.SetMeshTextures(3, "container14");
    capsule.SetMeshTextures(2, "container16");
    capsule.SetMeshTextures(4, "earth"); // one past the last mesh: nothing happens
    EXPECT_EQ(SetOf("hull15"), MeshSet(capsule, 0));
    EXPECT_EQ(SetOf("hull15"), MeshSet(capsule, 1));
    EXPECT_EQ(SetOf("container16"), MeshSet(capsule, 2));
    EXPECT_EQ(SetOf("container14"), MeshSet(capsule, 3));
    EXPECT_NE(SetOf("container14"), SetOf("container16"));

    TexturedModel astronaut;
    LoadMeshes(astronaut, 2);
    EXPECT_TRUE(astronaut.SetTextures("astronaut"));
    astronaut.SetMeshTextures(0, "default");
    EXPECT_EQ(Defaults(), MeshSet(astronaut, 0));
    EXPECT_EQ(SetOf("astronaut"), MeshSet(astronaut, 1));

    // A colour-only name keeps the default normal, specular and bump maps.
    TexturedModel earth;
    LoadMeshes(earth, 1);
    earth.SetTextures("earth");
    std::array<GLuint, 4> expected = Defaults();
    expected[Color] = Textures()->GetTextureID("earth", Color);
    EXPECT_EQ(expected, MeshSet(earth, 0));
}

TEST_F(TexturedModelTest, TextureNamesSetDirectly)
{
    TexturedModel model;
    LoadMeshes(model, 2);
    model.SetTextures("astronaut");
    model.SetTextureIDForAllMeshes(Normal, 777);
    for (unsigned int nMeshID = 0; nMeshID < 2; ++nMeshID)
    {
        std::array<GLuint, 4> expected = SetOf("astronaut");
        expected[Normal] = 777;
        EXPECT_EQ(expected, MeshSet(model, nMeshID));
    }
    EXPECT_TRUE(model.SetAllTextureIDs(555));
    for (unsigned int nMeshID = 0; nMeshID < 2; ++nMeshID)
        EXPECT_EQ((std::array<GLuint, 4>{555, 555, 555, 555}), MeshSet(model, nMeshID));
}

TEST_F(TexturedModelTest, SecondLoadResetsEveryMeshToTheDefaults)
{
    TexturedModel model;
    LoadMeshes(model, 2);
    model.SetTextures("astronaut");
    model.Load(WriteText(m_Dir + "/more.obj", ManyMeshesObj(3)).c_str());
    ASSERT_EQ(5u, model.GetNumMeshes());
    for (unsigned int nMeshID = 0; nMeshID < 5; ++nMeshID)
        EXPECT_EQ(Defaults(), MeshSet(model, nMeshID)) << "mesh " << nMeshID;
}

TEST_F(TexturedModelTest, UseBeforeLoadOrWithABadIndexStopsTheProgram)
{
    TexturedModel unloaded;
    unloaded.SetMeshTextures(0, "earth"); // no meshes: an out-of-range mesh, silently ignored
    EXPECT_EXIT(unloaded.SetTextures("earth"), testing::ExitedWithCode(1), "m_pglnColorTextureIDs != NULL");
    EXPECT_EXIT(unloaded.SetAllTextureIDs(1), testing::ExitedWithCode(1), "m_pglnColorTextureIDs != NULL");
    EXPECT_EXIT(unloaded.SetTextureIDForAllMeshes(Bump, 1), testing::ExitedWithCode(1), "pTextureIDs != NULL");
    EXPECT_EXIT(unloaded.GetMeshTextureID(0, Color), testing::ExitedWithCode(1), "nMeshID < m_vMeshes.size\\(\\)");

    TexturedModel loaded;
    LoadMeshes(loaded, 1);
    EXPECT_EXIT(loaded.GetMeshTextureID(1, Color), testing::ExitedWithCode(1), "nMeshID < m_vMeshes.size\\(\\)");
    EXPECT_EXIT(loaded.GetMeshTextureID(0, static_cast<TextureKind>(4)), testing::ExitedWithCode(1),
                "pTextureIDs != NULL");
}

// Three squares facing an eye on +z: the far one first in the file, one nearer that
// cuts through it, and a third nearer still, clear of both. Only the clear one moves
// ahead; the one that cuts through keeps its place behind the square it cuts.
TEST_F(TexturedModelTest, NearestFirstMovesAMeshOnlyPastMeshesItCannotTouch)
{
    const std::string obj = "o Far\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nf 1 2 3 4\n"
                            "o Cutting\nv 0 -1 -0.5\nv 0 1 -0.5\nv 0 1 1.5\nv 0 -1 1.5\nf 5 6 7 8\n"
                            "o Clear\nv -1 -1 3\nv 1 -1 3\nv 1 1 3\nv -1 1 3\nf 9 10 11 12\n";
    TexturedModel model;
    model.Load(WriteText(m_Dir + "/crossing.obj", obj).c_str());
    ASSERT_EQ(3u, model.GetNumMeshes());
    const unsigned int* pOrder = model.SortMeshesNearestFirst(glm::vec3(0, 0, 10));
    EXPECT_EQ((std::array<unsigned int, 3>{2, 0, 1}), (std::array<unsigned int, 3>{pOrder[0], pOrder[1], pOrder[2]}));
    pOrder = model.SortMeshesNearestFirst(glm::vec3(0, 0, -10));
    EXPECT_EQ((std::array<unsigned int, 3>{0, 1, 2}), (std::array<unsigned int, 3>{pOrder[0], pOrder[1], pOrder[2]}))
        << "seen from behind, the file's order is nearest first again";
}
