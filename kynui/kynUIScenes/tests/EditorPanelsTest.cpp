// The world editor's shader editor panel (10) over its shipped movie.
#include "PanelSceneFixture.h"

#include "kynUIScenes/UIS_QM_ShaderEditor.h"

#include "kynlevel/QMMsg7049.h"
#include "kynlevel/QMRunLoadZoneDialogMsg.h"
#include "kynlevel/RunZoneSaveDialogQMMsg.h"
#include "kynresmgr2/ShaderCatalogue.h"
#include "kynui/UIMsg14088.h"

#include <filesystem>
#include <unistd.h>

namespace
{
using Lines = std::vector<std::string>;

// The working folder of a case: a "shaders" folder with the case's effect files.
class ShaderEditorTest : public PanelSceneTest
{
protected:
    ShaderEditorTest()
    {
        // The process id keeps two runs at the same time out of each other's files; cases of one
        // process share the name, so the destructor has to clear it away for the next.
        folder = std::filesystem::temp_directory_path() /
                 ("kynui_scenes_shaders_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "shaders");
        previous = std::filesystem::current_path();
    }
    ~ShaderEditorTest() override
    {
        // Leave the folder before deleting it: the next case's constructor asks for the current
        // path, which fails once that directory is gone.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder / "shaders" / name, std::ios::binary) << text;
    }

    // Level-interface posts as "<id>@<priority>".
    Lines EditorPosts()
    {
        Lines posts;
        // A priority of 1 prints as "1.000000" and is cut to "1.0"; clearing the posts afterwards
        // makes each call report just what came since the last.
        for (const RecordingInterface::Post& post : level.posts)
            posts.push_back(std::to_string(post.message->msgID) + "@" + std::to_string(post.priority).substr(0, 3));
        level.posts.clear();
        return posts;
    }

    std::filesystem::path folder;
    std::filesystem::path previous;
};

TEST_F(ShaderEditorTest, TheStartShowsTheFixedDescriptionWhateverShadersExistAndKeepsACatalogue)
{
    const std::string description = std::string("SetShader ") + kUIShaderDescription;
    // The scene's movie is found from the source tree; the catalogue reads the case's working folder.
    Write("darklings.fx", "global g_Tint float4 1 0.5 0.25 1\nglobal g_Glow float 2\n"
                          "program v vertex\nvoid main() {}\nend\nprogram f fragment\nvoid main() {}\nend\n"
                          "technique Dark\n  pass vertex=v fragment=f\nend\n");
    // Neither a technique without a name and with an undeclared program nor a file of another type
    // gets in, so the catalogue below holds one shader.
    Write("broken.fx", "technique\n  pass vertex=missing\n");
    Write("notes.txt", "not an effect");
    std::filesystem::current_path(folder);
    KVUIScaleformScene* editor = Start("QMShaderEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Calls(editor), (Lines{description}));
    const ShaderCatalogue* catalogue = GetUIShaderCatalogue();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_EQ(catalogue->GetShaders().size(), 1u);
    const ShaderCatalogue::Shader& shader = catalogue->GetShaders()[0];
    EXPECT_EQ(shader.path, u"shaders\\darklings.fx");
    EXPECT_EQ(shader.techniques, (std::vector<std::string>{"Dark"}));
    ASSERT_EQ(shader.attributes.size(), 2u);
    // The attributes do not come in file order: g_Tint is declared first but g_Glow is listed
    // first. A float4 gives four values, a float one.
    EXPECT_EQ(shader.attributes[0].name, "g_Glow");
    EXPECT_EQ(shader.attributes[0].values, (std::vector<float>{2.0f}));
    EXPECT_EQ(shader.attributes[1].name, "g_Tint");
    EXPECT_EQ(shader.attributes[1].values.size(), 4u);

    // Any shader asked for shows the same description; without shaders the start shows it too.
    UIMsg14088 other;
    other.shaderFile = "shaders/other.fx";
    EXPECT_TRUE(Send(editor, other));
    EXPECT_EQ(Calls(editor), (Lines{description}));
    // The catalogue goes with the scene, so the pointer and the shader reference taken above must
    // not be used from here on.
    manager->UnloadScene("QMShaderEditor");
    EXPECT_EQ(GetUIShaderCatalogue(), nullptr);
    std::filesystem::remove_all(folder / "shaders");
    editor = Start("QMShaderEditor");
    EXPECT_EQ(Calls(editor), (Lines{description}));
    ASSERT_NE(GetUIShaderCatalogue(), nullptr);
    EXPECT_TRUE(GetUIShaderCatalogue()->GetShaders().empty());
}

TEST_F(ShaderEditorTest, LoadAndSaveGoToTheWorldEditorAndApplyChangesNothing)
{
    std::filesystem::current_path(folder);
    KVUIScaleformScene* editor = Start("QMShaderEditor");
    // "Loadxyz" and "Saveas" work like "Load" and "Save" while "Loa" does nothing, so the first
    // four letters decide. With Save, an argument gives 7050 and an empty one 7049.
    const struct
    {
        const char* command;
        const char* argument;
        Lines posts;
    } cases[] = {
        {"Load", "", {"7052@1.0"}},
        {"Loadxyz", "", {"7052@1.0"}},
        {"Save", "zone", {"7050@1.0"}},
        {"Save", "", {"7049@1.0"}},
        {"Saveas", "x", {"7050@1.0"}},
        {"Appl", "1.0:2.0", {}},
        {"Loa", "", {}},
    };
    for (const auto& c : cases)
    {
        // "Appl" and "Loa" are answered with true as well, so the posts, not the result, tell the
        // rows apart.
        EXPECT_TRUE(Command(editor, c.command, c.argument));
        EXPECT_EQ(EditorPosts(), c.posts) << c.command << " " << c.argument;
    }
    // Just the start's own description has reached the movie: none of the commands in the table
    // sets it again.
    EXPECT_EQ(Calls(editor), (Lines{"SetShader " + std::string(kUIShaderDescription)}));
    EXPECT_FALSE(QuitPosted());
    Command(editor, "quit");
    EXPECT_TRUE(QuitPosted());
}
} // namespace
