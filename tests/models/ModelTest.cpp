// The model: import into per-mesh vertex arrays, drawing, the transform order, the
// per-mesh environment-mapped flags, and model files that must stop the program.
#include "GLTestWindow.h"
#include "ObjFixtures.h"
#include "OffscreenTarget.h"
#include "QORV_CheckedModelIOSystem.h"
#include "QORV_IModel.h"
#include "ShaderBuild.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace QORV;
using namespace QORV::Test;
namespace fs = std::filesystem;

namespace
{

// Opens the protected mesh list of IModel for reading, so that the tests can check the face counts
// and vertex array names that its public methods do not give.
class InspectableModel : public IModel
{
public:
    const std::vector<MeshInfo>& Meshes() const { return m_vMeshes; }
};

// Each test starts with a current GL context, which Load and RenderMesh need for their buffers and
// draws, and with a folder for the model files it writes.
class Model : public testing::Test
{
protected:
    void SetUp() override
    {
        // In this style the child of an EXPECT_EXIT starts the test program afresh and runs the
        // test again up to that statement, SetUp included, instead of going on from a bare fork.
        // Whatever stands before an EXPECT_EXIT therefore has to bear being run twice.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EnsureGLContext();
        m_Dir = MakeModelDir();
    }
    // Gives back the path, so a call can stand inside the argument of Load: the temporary string,
    // and with it its c_str(), lives until that whole statement ends.
    std::string Fixture(const std::string& name, const std::string& text)
    {
        return WriteText(m_Dir + "/" + name, text);
    }

    std::string m_Dir;
};

// Draws one mesh in white into an 8 x 8 target cleared to black and reads it.
Image DrawIntoSmallTarget(IModel& model, unsigned int nMeshID)
{
    // v3Position comes from the prelude, as in every vertex stage.
    static const char* s_pVertex = R"(#version 330 core
        void main() { gl_Position = vec4(v3Position, 1.0); })";
    // White on a black target leaves two possible values, 255 where the mesh covers a pixel and 0
    // elsewhere, so one channel is enough to tell them apart.
    static const char* s_pFragment = R"(#version 330 core
        out vec4 v4Color;
        void main() { v4Color = vec4(1.0); })";
    // Built on the first call and kept for the later ones, so the first call already needs a
    // current context.
    static const GLuint s_glnProgram = BuildProgramFromSource(s_pVertex, s_pFragment);
    const OffscreenTarget target(8, 8);
    target.BindCleared(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // With depth test and culling off, neither the winding of a triangle nor its z against the
    // cleared depth can hide it. Both stay off afterwards; a test that needs them has to switch
    // them on itself.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(s_glnProgram);
    model.RenderMesh(nMeshID);
    glUseProgram(0);
    return target.ReadColor();
}

std::uint8_t RedAt(const Image& image, int iX, int iY)
{
    return image.At(iX, iY)[0];
}

// Asks the vertex array that is bound at the moment, so the caller binds the mesh's array first.
// The GL_FALSE start makes a query that writes nothing count as disabled.
bool AttributeEnabled(GLuint nLocation)
{
    GLint iEnabled = GL_FALSE;
    glGetVertexAttribiv(nLocation, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &iEnabled);
    return iEnabled == GL_TRUE;
}

} // namespace

TEST_F(Model, OneTriangleFileGivesOneDrawableMesh)
{
    InspectableModel model;
    model.Load(Fixture("triangle.obj", OneTriangleObj()).c_str());
    // An ASSERT, not an EXPECT: the next line reads element 0, which an empty list does not have.
    ASSERT_EQ(1u, model.GetNumMeshes());
    EXPECT_EQ(1u, model.Meshes()[0].nNumFaces);

    // The index buffer must be part of the vertex array for this to draw anything.
    const Image image = DrawIntoSmallTarget(model, 0);
    // Positions go to clip space unchanged, so the target spans -1 to 1 over 8 pixels. Pixel 1 has
    // its centre at -1 + 2 * 1.5 / 8 = -0.625 and pixel 6 at 0.625, one near the low corner and
    // one near the high corner.
    EXPECT_EQ(255, RedAt(image, 1, 1)) << "inside the triangle";
    EXPECT_EQ(0, RedAt(image, 6, 6)) << "outside the triangle";
    // RenderMesh must leave no vertex array bound, or later buffer calls would change the mesh's
    // own state. The start value -1 keeps a query that fails from passing as 0.
    GLint iBound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &iBound);
    EXPECT_EQ(0, iBound);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

    // With one mesh, 1 is the first index past the end. The pattern is a regular expression, hence
    // the escaped brackets of the checked condition's text.
    EXPECT_EXIT(model.RenderMesh(1), testing::ExitedWithCode(1), "nMeshID < m_vMeshes.size\\(\\)");
}

TEST_F(Model, AttributesFollowWhatTheMeshHas)
{
    const struct
    {
        const char* pCase;
        std::string obj;
        bool bTexCoords;
    } aCases[] = {
        {"with texture coordinates", OneTriangleObj(), true},
        {"without texture coordinates", OneTriangleWithoutTexCoordsObj(), false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pCase);
        InspectableModel model;
        model.Load(Fixture("attributes.obj", c.obj).c_str());
        ASSERT_EQ(1u, model.GetNumMeshes());
        // Enable flags, component sizes and the element buffer binding are all state of the vertex
        // array, so it stays bound until the last query below.
        glBindVertexArray(model.Meshes()[0].glnVertexArrayID);
        EXPECT_TRUE(AttributeEnabled(0));
        EXPECT_EQ(c.bTexCoords, AttributeEnabled(1));
        EXPECT_TRUE(AttributeEnabled(2)) << "normals come from the smooth-normal step";
        EXPECT_EQ(c.bTexCoords, AttributeEnabled(3)) << "tangents need texture coordinates";
        EXPECT_EQ(c.bTexCoords, AttributeEnabled(4));
        GLint iSize = 0;
        glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_SIZE, &iSize);
        // The size says something only where the array was set up; a location never given a
        // pointer still reports GL's default of 4.
        if (c.bTexCoords)
        {
            EXPECT_EQ(2, iSize);
        }
        // A draw with indices takes them from the buffer recorded in the vertex array. Zero here
        // would mean that the binding was lost or made outside it.
        GLint iElementBuffer = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &iElementBuffer);
        EXPECT_NE(0, iElementBuffer);
        glBindVertexArray(0);
    }
}

// Triangulation leaves points and lines alone; they are not drawn as triangles.
TEST_F(Model, PointAndLineFacesAreSkipped)
{
    InspectableModel model;
    model.Load(Fixture("mixed.obj", "o Mixed\nv -1 -1 0\nv 1 -1 0\nv -1 1 0\np 1\nl 1 2\nf 1 2 3\nl 2 3\n").c_str());
    ASSERT_EQ(1u, model.GetNumMeshes());
    // Of the four elements in the file, a point, two lines and a triangle, the triangle alone is
    // counted.
    EXPECT_EQ(1u, model.Meshes()[0].nNumFaces);
    glBindVertexArray(model.Meshes()[0].glnVertexArrayID);
    GLint iBytes = 0;
    // This target means the element buffer of the bound vertex array, so the query has to come
    // before the unbinding.
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &iBytes);
    glBindVertexArray(0);
    // Three indices of 4 bytes. Had the point and the two lines been kept, their 1 + 2 + 2 indices
    // would make it 32.
    EXPECT_EQ(12, iBytes);
    EXPECT_EQ(255, RedAt(DrawIntoSmallTarget(model, 0), 1, 1));
}

// Scale applies to the vertex first and the position is added after, whatever order the calls came
// in. In the earth case (1, 0, 0) becomes (10, 0, 0) and then (10, -100, 0); scaling last would
// put it at y = -1000. The last case gives (1, 1, 0) * (2, 1, 1) + (1, 2, 3) = (3, 3, 3).
TEST_F(Model, TransformsScaleThenMove)
{
    const struct
    {
        const char* pCase;
        std::function<void(IModel&)> setUp;
        glm::vec3 v3Vertex;
        glm::vec3 v3Expected;
        // What GetPosition must return: the sum of the moves, untouched by any scale.
        glm::vec3 v3Position;
    } aCases[] = {
        {"fresh model", [](IModel&) {}, {1, 2, 3}, {1, 2, 3}, {0, 0, 0}},
        {"earth set-up",
         [](IModel& m) {
             m.SetPosition(0, -100, 0);
             m.Scale(10);
         },
         {1, 0, 0},
         {10, -100, 0},
         {0, -100, 0}},
        {"same position twice",
         [](IModel& m) {
             m.SetPosition(3, 4, 5);
             m.SetPosition(glm::vec3(3, 4, 5));
         },
         {0, 0, 0},
         {3, 4, 5},
         {3, 4, 5}},
        {"positions are absolute",
         [](IModel& m) {
             m.SetPosition(3, 4, 5);
             m.SetPosition(1, 1, 1);
         },
         {0, 0, 0},
         {1, 1, 1},
         {1, 1, 1}},
        {"translations add up",
         [](IModel& m) {
             m.Translate({1, 0, 0});
             m.Translate({0, 2, 0});
         },
         {0, 0, 0},
         {1, 2, 0},
         {1, 2, 0}},
        {"scale, then move",
         [](IModel& m) {
             m.SetPosition(1, 2, 3);
             m.Scale(glm::vec3(2, 1, 1));
         },
         {1, 1, 0},
         {3, 3, 3},
         {1, 2, 3}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pCase);
        IModel model;
        c.setUp(model);
        const glm::vec4 v4Moved = model.GetModelMatrix() * glm::vec4(c.v3Vertex, 1.0f);
        EXPECT_NEAR(c.v3Expected.x, v4Moved.x, 1e-4f);
        EXPECT_NEAR(c.v3Expected.y, v4Moved.y, 1e-4f);
        EXPECT_NEAR(c.v3Expected.z, v4Moved.z, 1e-4f);
        EXPECT_NEAR(1.0f, v4Moved.w, 1e-6f);
        // Compared exactly, unlike the matrix product above: the positions are small whole
        // numbers, which a float holds without rounding.
        EXPECT_EQ(c.v3Position, model.GetPosition());
    }
}

TEST_F(Model, FreshModelIsWhiteAndCentred)
{
    IModel model;
    EXPECT_EQ(glm::mat4(1.0f), model.GetModelMatrix());
    EXPECT_EQ(glm::vec3(1, 1, 1), model.GetColor());
    EXPECT_EQ(glm::vec3(0, 0, 0), model.GetReflectionCenter());
    EXPECT_EQ(0u, model.GetNumMeshes());
    model.SetColor({0.5f, 0.25f, 1});
    model.SetReflectionCenter({1, 2, 3});
    EXPECT_EQ(glm::vec3(0.5f, 0.25f, 1), model.GetColor());
    EXPECT_EQ(glm::vec3(1, 2, 3), model.GetReflectionCenter());
    // The flags exist only once a model is loaded, so setting one on a fresh model ends the
    // program instead of being ignored. Load has to come first.
    EXPECT_EXIT(model.SetEnvironmentMapped(true), testing::ExitedWithCode(1), "m_pbEnvironmentMappedFlags != NULL");
}

TEST_F(Model, EnvironmentMappedFlagsArePerMesh)
{
    const struct
    {
        unsigned int nMeshes;
        // Mesh 14 is the fifteenth. With 14 meshes the last valid number is 13, so the call
        // returns false and the loop below must find no flag set; with 15 it is accepted and sets
        // that one flag alone.
        bool bAccepted;
    } aCases[] = {{14, false}, {15, true}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.nMeshes << " meshes");
        IModel model;
        model.Load(Fixture("parts.obj", ManyMeshesObj(c.nMeshes)).c_str());
        ASSERT_EQ(c.nMeshes, model.GetNumMeshes());
        EXPECT_EQ(c.bAccepted, model.SetEnvironmentMapped(14, true));
        for (unsigned int nMeshID = 0; nMeshID < c.nMeshes; ++nMeshID)
            EXPECT_EQ(nMeshID == 14, model.IsEnvironmentMapped(nMeshID)) << "mesh " << nMeshID;
    }
}

// Mesh numbers from the first load stay valid, since new meshes go behind the old ones: 1 + 3 = 4.
// The flags do not carry over, so a caller sets them after the last Load.
TEST_F(Model, SecondLoadAppendsMeshesAndClearsFlags)
{
    InspectableModel model;
    model.Load(Fixture("triangle.obj", OneTriangleObj()).c_str());
    EXPECT_TRUE(model.SetEnvironmentMapped(true));
    const GLuint glnFirstVertexArray = model.Meshes()[0].glnVertexArrayID;

    model.Load(Fixture("parts.obj", ManyMeshesObj(3)).c_str());
    ASSERT_EQ(4u, model.GetNumMeshes());
    EXPECT_EQ(glnFirstVertexArray, model.Meshes()[0].glnVertexArrayID);
    for (unsigned int nMeshID = 0; nMeshID < 4; ++nMeshID)
        EXPECT_FALSE(model.IsEnvironmentMapped(nMeshID)) << "mesh " << nMeshID;
    EXPECT_EQ(255, RedAt(DrawIntoSmallTarget(model, 0), 1, 1)) << "the first mesh still draws";
}

// Every model file that cannot be used stops the program at the import check and
// names the file on standard error first, with the reason where there is a clear one.
// What a model's import is counted as against the budget of decoded data.
TEST(ModelImportBudget, CountsTheTrianglesTheFacesMake)
{
    // A face of n corners counts as n - 2 triangles, so 4 and 5 corners give 2 + 3. Faces of two
    // corners, lines, comments and words that merely begin or end with f count nothing. Leading
    // blanks, a tab after the f, CRLF line ends and a last line without a line end must not hide a
    // face.
    const struct
    {
        const char* pText;
        std::uint64_t nTriangles;
    } aCases[] = {
        {"v 0 0 0\nf 1 2 3\n", 1},
        {"f 1/1 2/2 3/3 4/4\n  f 1 2 3 4 5\n", 2 + 3},
        {"f 1 2\nl 1 2 3\nvf 1 2 3\n# f 1 2 3\nfo 1 2 3\n", 0},
        {"f\t1 2 3\r\nf 1 2 3", 2},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(CheckedModelIOSystem::TrianglesIn(c.pText), c.nTriangles) << c.pText;
}

TEST_F(Model, UnusableModelFilesStopTheProgram)
{
    // Fixed bytes rather than random ones, so parent and child write the same file. 251 is prime
    // and does not divide 7919, so each run of 251 bytes holds every value from 0 to 250 once, NUL
    // and line feed among them.
    std::string garbage;
    for (int n = 0; n < 3000; ++n)
        garbage.push_back(static_cast<char>((n * 7919) % 251));
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::string tooManyMaterials;
    // The <= writes one newmtl more than the limit. The name is the same each time, so it is the
    // statements that must be counted, not the distinct names.
    for (unsigned n = 0; n <= CheckedModelIOSystem::MaxMaterials; ++n)
        tooManyMaterials += "newmtl m\n";
    // These folders stand where a model or a library is expected. They are made before the loop
    // because the cases that use them write nothing at those paths.
    fs::create_directory(m_Dir + "/folder.obj");
    fs::create_directory(m_Dir + "/folder_library.mtl");
    fs::create_directory(m_Dir + "/library.data");
    const struct
    {
        const char* pName;
        std::string text;
        // False leaves the path as it is: absent for missing.obj, the folder made above for
        // folder.obj.
        bool bWrite;
        const char* pMaterialLibrary;
        const char* pReason;
    } aCases[] = {
        {"missing.obj", "", false, nullptr, "it does not exist"},
        {"empty.obj", "", true, nullptr, nullptr},
        {"garbage.obj", garbage, true, nullptr, nullptr},
        {"no_geometry.obj", "this is not a model\nat all\n", true, nullptr, nullptr},
        {"index_past_the_end.obj", "o T\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 7\n", true, nullptr, nullptr},
        {"negative_index_past_the_start.obj", "o T\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -7\n", true, nullptr, nullptr},
        {"folder.obj", "", false, nullptr, "it is a directory, not a regular file"},
        {"lines_only.obj", "o L\nv 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nl 2 3 1\n", true, nullptr,
         "it has no triangles, only points or lines"},
        {"points_only.obj", "o P\nv 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\n", true, nullptr,
         "it has no triangles, only points or lines"},
        {"not_a_number.obj", "o T\nv 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n", true, nullptr,
         "line 3 has a position that is not a finite number: nan"},
        {"infinite.obj", "o T\nv 0 0 0\nv 1 0 0\nv 0 1e39 0\nf 1 2 3\n", true, nullptr,
         "line 4 has a position that is not a finite number: 1e39"},
        {"infinite_normal.obj", "o T\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 inf\nf 1//1 2//1 3//1\n", true, nullptr,
         "line 5 has a normal that is not a finite number: inf"},
        {"tiny_is_zero_but_huge_texture.obj", "o T\nv 1e-50 0 0\nv 1 0 0\nv 0 1 0\nvt -1e300 0\nf 1/1 2/1 3/1\n", true,
         nullptr, "line 5 has a texture coordinate that is not a finite number: -1e300"},
        // The importer would write these into a material that does not exist yet.
        {"texture_before_newmtl.obj", "mtllib texture_before_newmtl.mtl\n" + triangle, true,
         "# damaged\nmap_Kd a.tga\nnewmtl m\n",
         "material library .*texture_before_newmtl.mtl: it has statements before its first newmtl"},
        {"colour_before_newmtl.obj", "mtllib colour_before_newmtl.mtl\n" + triangle, true, "Kd 1 0 0\n", nullptr},
        {"many_materials.obj", "mtllib many_materials.mtl\n" + triangle, true, tooManyMaterials.c_str(),
         "material library .*many_materials.mtl: it has more than the 1000 materials a material library may have"},
        {"library_is_a_folder.obj", "mtllib folder_library.mtl\n" + triangle, true, nullptr,
         "material library .*folder_library.mtl: it is a directory, not a regular file"},
        // Named as itself whatever the model calls it.
        {"library_named_otherwise.obj", "mtllib library.data\n" + triangle, true, nullptr,
         "material library .*/library.data: it is a directory, not a regular file"},
        // An absolute name is the file meant, not a name under the model's folder.
        {"library_on_a_device.obj", "mtllib /dev/zero\n" + triangle, true, nullptr,
         "material library /dev/zero: it is a character device, not a regular file"},
    };
    for (const auto& c : aCases)
    {
        const std::string path = m_Dir + "/" + c.pName;
        if (c.bWrite)
            WriteText(path, c.text);
        // Replaces the four characters of ".obj", so the library lands beside the model under the
        // name its mtllib line gives. Each name in the table must therefore end in ".obj".
        if (c.pMaterialLibrary != nullptr)
            WriteText(path.substr(0, path.size() - 4) + ".mtl", c.pMaterialLibrary);
        // The child must leave by exit(1); death by a signal fails the case. The pattern leaves
        // the folder open and fixes only the file name, since the child runs SetUp for itself.
        EXPECT_EXIT(
            {
                IModel model;
                model.Load(path.c_str());
            },
            testing::ExitedWithCode(1),
            // The one line that names the file is the output: no warning before it, no
            // check's trace after it.
            "^Cannot import model file [^\n]*" + std::string(c.pName) +
                (c.pReason ? std::string(": ") + c.pReason : "") + "[^\n]*\n$")
            << c.pName;
    }
}

// What editors write and real models use, within the limits, still loads.
TEST_F(Model, MaterialLibrariesWithinTheLimitsLoad)
{
    std::string mostMaterials;
    // Stops exactly at the limit, one newmtl short of the library that is refused above, so the
    // two tests together pin the boundary.
    for (unsigned n = 0; n < CheckedModelIOSystem::MaxMaterials; ++n)
        mostMaterials += "newmtl m" + std::to_string(n) + "\nKd 1 0 0\n";
    const struct
    {
        const char* pCase;
        // The mark is the three bytes EF BB BF and must not pass for a statement before the first
        // newmtl. In the literals a hex escape runs on over any hex digit, so the text right after
        // \xBF must not begin with one; '#' and 'n' do not.
        std::string library;
    } aCases[] = {
        {"byte-order mark, then a comment", "\xEF\xBB\xBF# written by an editor\nnewmtl m0\nKd 1 0 0\n"},
        {"byte-order mark, then newmtl", "\xEF\xBB\xBFnewmtl m0\nKd 1 0 0\n"},
        {"as many materials as allowed", mostMaterials},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pCase);
        WriteText(m_Dir + "/library.mtl", c.library);
        IModel model;
        // A refused file would end the whole test program here, so coming back from Load is
        // already half of the result.
        model.Load(Fixture("with_library.obj", "mtllib library.mtl\n" + OneTriangleObj()).c_str());
        EXPECT_EQ(1u, model.GetNumMeshes());
    }
}

namespace
{

// A material library the model names but that is not there, or that holds no
// material, whatever its size: one line says so, naming it, and the model loads without it.
TEST_F(Model, MissingOrEmptyMaterialLibraryIsToldInOneLineAndTheModelLoads)
{
    const struct
    {
        const char* pLibrary; // nullptr: not written
        const char* pSaid;
    } aCases[] = {
        {nullptr, "names the material library"},
        {"", "holds no material"},
        {"#", "holds no material"},
        {"# abc\n", "holds no material"},
        {"# a comment\n\n  \n", "holds no material"},
    };
    // Numbers the files, so that each case has a library name of its own and the case without a
    // library cannot find one that another case wrote.
    int iCase = 0;
    for (const auto& c : aCases)
    {
        const std::string name = "library" + std::to_string(iCase++);
        const std::string path = Fixture(name + ".obj", "mtllib " + name + ".mtl\n" + OneTriangleObj());
        const std::string library = m_Dir + "/" + name + ".mtl";
        if (c.pLibrary != nullptr)
            WriteText(library, c.pLibrary);
        // Capturing starts just before the load and ends with GetCapturedStderr, so the text holds
        // what the constructor and Load wrote and nothing from the set-up.
        testing::internal::CaptureStderr();
        IModel model;
        model.Load(path.c_str());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(1u, model.GetNumMeshes());
        // The whole output is compared, so a second line or a repeated warning fails too. The
        // model names its library by bare file name; the warning must give it with the model's
        // folder in front.
        if (c.pLibrary == nullptr)
            EXPECT_EQ(err, "Warning: model file " + path + " names the material library " + library +
                               ", which does not exist; the model loads without it\n");
        else
            EXPECT_EQ(err, "Warning: material library " + library + " of model file " + path +
                               " holds no material; the model loads without it\n")
                << '"' << c.pLibrary << '"';
    }
}

} // namespace
