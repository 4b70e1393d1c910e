// The terrain tool's minimap through the render manager's off-screen renderer on an OpenGL (Mesa) context:
// real bitmap files of the asked size for every chunk and layer.
#include "RenderManagerTestRig.h"
#include "SmallTerrain.h"

#include "kynlevel/editor/QMTerrainManager.h"
#include "kynrender/OffscreenRenderer.h"
#include "kynrender/RenderToTextureMsg.h"
#include "kynutil/KynHostPath.h"
#include "platform/engine/NiImageDecoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace
{
// The render interface's slot: off-screen renders go to the off-screen renderer over the test's manager,
// everything else to the rig's render neighbour.
class OffscreenFront : public KYNMainInterface
{
public:
    // The first two parameters are references to the pointers themselves, because front is built
    // with the fixture, before SetUp fills in the renderer link. Each render then reads whatever
    // they hold at that moment.
    OffscreenFront(NiRenderer*& renderer, std::unique_ptr<RenderManager>& manager, KYNMainInterface& rest)
        : m_renderer(renderer), m_manager(manager), m_rest(rest)
    {
    }
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != RenderToTextureMsg::kID)
            return m_rest.iSendMessage(message);
        OffscreenRenderer::RenderSceneToTexture(*m_renderer, m_manager.get(),
                                                static_cast<RenderToTextureMsg&>(*message));
        return true;
    }
    // Posted messages are passed on without looking at their ID; only a render request that is
    // sent gets drawn here.
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        m_rest.PostMessage(priority, std::move(message));
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    // Claims the render slot, which is why SetUp registers front and leaves render out; messages
    // reach render only through m_rest.
    int32_t GetInterfaceID() override { return KYN_INTERFACE_RENDER; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    NiRenderer*& m_renderer;
    std::unique_ptr<RenderManager>& m_manager;
    KYNMainInterface& m_rest;
};

class TerrainMinimapGLTest : public RenderManagerFixture
{
protected:
    void SetUp() override
    {
        RenderManagerFixture::SetUp();
        // The skip returns from SetUp, so the table and the folder are not prepared and the test
        // body does not run, but TearDown still does.
        if (!UseGLRenderer(16, 16))
            GTEST_SKIP() << "no OpenGL 3.3 context";
        // Has to follow UseGLRenderer, so that the link holds the renderer now in use; until this
        // line front sees a null pointer.
        rendererLink = renderer.get();
        GetKYNInterfaceTable().Reset();
        // The list's type is spelled out because front and its neighbours are of different
        // classes, from which the compiler could not deduce a common element type.
        for (KYNMainInterface* n :
             std::initializer_list<KYNMainInterface*>{&config, &resources, &ui, &gameObjects, &level, &front})
            GetKYNInterfaceTable().RegisterInterface(n);
        Make();
        // The spaces and the é make the path go through the conversion to wide characters with
        // more than plain ASCII, and the process id keeps runs at the same time apart.
        folder = std::filesystem::temp_directory_path() / ("kyn res minimap é " + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        RenderManagerFixture::TearDown();
    }

    // A plain pointer that front can bind to, since the rig's own renderer is held by a smart
    // pointer.
    NiRenderer* rendererLink = nullptr;
    OffscreenFront front{rendererLink, manager, render};
    std::filesystem::path folder;
};

TEST_F(TerrainMinimapGLTest, EveryChunkAndLayerIsWrittenAsABitmapOfTheAskedSize)
{
    TerrainManager terrain(GetKYNInterfaceTable());
    LoadSmallTerrain(terrain, 2, 1, 2.0f, 3.0f);
    QMTerrainManager tool;
    tool.SetTerrain(&terrain);
    tool.GenerateMinimap(KynHostPath::WidenNarrow((folder / "map").string()), 8);
    // Chunk numbers in the file names start at 1 and layers at 0, so two chunks with five layers
    // give ten files, from map_Layer0_Chunk0001.bmp to map_Layer4_Chunk0002.bmp.
    for (int number = 1; number <= 2; ++number)
    {
        for (int layer = 0; layer < 5; ++layer)
        {
            char name[64];
            std::snprintf(name, sizeof name, "map_Layer%d_Chunk%04d.bmp", layer, number);
            SCOPED_TRACE(name);
            std::ifstream in(folder / name, std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            const char* why = nullptr;
            NiPixelDataPtr image = NiImageDecoder::Decode(bytes.data(), bytes.size(), why);
            // The reason may still be null here, and a null char pointer must not be streamed, so
            // an empty text takes its place.
            ASSERT_NE(image, nullptr) << (why != nullptr ? why : "");
            EXPECT_EQ(image->GetWidth(), 8u);
            EXPECT_EQ(image->GetHeight(), 8u);
        }
    }
}
} // namespace
