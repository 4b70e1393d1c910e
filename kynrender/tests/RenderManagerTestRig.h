/*
 * Lets tests run a RenderManager on its own by putting scripted neighbours into the process-wide
 * interface table. A neighbour logs the id of each message it gets, then answers from public
 * fields the test fills in, or stores what it was told for later checks. The fixture registers the
 * neighbours and creates a recording renderer in SetUp, and a test then calls Make to build the
 * manager. AddRoot, SubmitToFixedFunction and DrawFrame dereference that manager, so Make must
 * come first. DrawFrame also needs the recorder, which UseGLRenderer clears.
 */
#pragma once

#include "RenderTestNeighbours.h"

#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderManager.h"
#include "kynrender/RenderMsg10062.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynrender/VisibilitySet.h"

#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/ShaderRenderMsgApplied.h"
#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynlevel/LevelMsg7144.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetLightValueMsg.h"
#include "platform/engine/NiGLBackend.h"

#include <algorithm>
#include <optional>

// One row of the "mapShaders" table the game-object neighbour answers; an empty optional is a missing cell.
struct MapShadersRow
{
    // An empty value means the cell is never created in the answer, which differs from a cell
    // holding 0.
    std::optional<int32_t> gameValue;
    std::optional<int32_t> priority;
    std::u16string label;
};

// The render manager's other neighbours: the game objects (5) answer "mapShaders" and keep the confirmations
// they receive, the level (8) answers the light environment and keeps what it is told, and the render
// interface (15) answers the manager's active environments as the real one does.
class RenderManagerNeighbour : public KYNMainInterface
{
public:
    explicit RenderManagerNeighbour(int32_t id) : m_id(id) {}

    bool iSendMessage(BaseMessage* message) override
    {
        // Logged before any dispatch, so Count also includes messages that end up answered with
        // false.
        received.push_back(message->msgID);
        if (message->msgID == GameMsgWrapperBase::kMessageID)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(*message);
            GameMessageBase& game = wrapper.GetGameMessage();
            // Clearing tableExists makes the query go unanswered, whereas an empty rows list still
            // returns true with nothing added.
            if (game.messageID == GetDataCacheObjects::kID && tableExists)
            {
                auto& query = static_cast<GetDataCacheObjects&>(game);
                if (fileRows)
                {
                    query.objects = *fileRows;
                    return true;
                }
                // Ids follow the order of rows and start at 1, so two rows are keyed 1 and 2, and
                // the same number is written to the "id" cell.
                int32_t id = 0;
                for (const MapShadersRow& row : rows)
                {
                    auto columns = std::make_shared<TMapTableColumns>();
                    // The cells are filed under the type the query asked for; that type is not
                    // checked, so a query for another table would get these rows too.
                    THashColumnValues& cells = (*columns)[query.type];
                    cells[u"id"].SetInt32(++id);
                    if (row.gameValue)
                        cells[u"gameValue"].SetInt32(*row.gameValue);
                    if (row.priority)
                        cells[u"priority"].SetInt32(*row.priority);
                    cells[u"label"].SetWString(row.label.c_str());
                    query.objects.emplace(KynNamedValue(u"id", id), columns);
                }
                return true;
            }
            if (game.messageID == ShaderRenderMsgApplied::kID)
            {
                // The target comes from the wrapper and the flag from the message inside it, so
                // each entry pairs an object with its result, in order of arrival.
                applied.emplace_back(wrapper.targetID, static_cast<ShaderRenderMsgApplied&>(game).success);
                return true;
            }
            return false;
        }
        if (message->msgID == LevelGetLightEnvDataMsg::kID)
        {
            // The whole message is assigned, so the answer is exactly what the test left in
            // environment, defaults included.
            static_cast<LevelGetLightEnvDataMsg&>(*message) = environment;
            return true;
        }
        if (message->msgID == LevelMsg7144::kID)
        {
            static_cast<LevelMsg7144&>(*message) = extraLights;
            return true;
        }
        if (message->msgID == LevelSetLightEnvDataMsg::kID)
        {
            const auto& set = static_cast<LevelSetLightEnvDataMsg&>(*message);
            // Filled by position: the order here must match the declaration order of SetLight,
            // since swapping two members of the same type would still compile.
            setLights.push_back({set.hasAmbient, set.ambient, set.hasLightColor, set.lightColor,
                                 set.hasLightPosition, set.lightPosition});
            return true;
        }
        if (message->msgID == LevelSetLightValueMsg::kID)
        {
            const auto& value = static_cast<LevelSetLightValueMsg&>(*message);
            lightValues.push_back({value.ambient, value.lightColor, value.lightPosition, value.progress});
            return true;
        }
        // While manager is null, as it is during the manager's own construction in Make, this
        // request falls through to false.
        if (message->msgID == RenderMsg10062::kID && manager != nullptr)
        {
            static_cast<RenderMsg10062&>(*message).environmentIds = manager->GetActiveEnvironments();
            return true;
        }
        return false;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    size_t Count(uint32_t id) const
    {
        // Game messages are counted under the wrapper's id, not under the id of the message they
        // carry.
        return static_cast<size_t>(std::count(received.begin(), received.end(), id));
    }

    struct SetLight
    {
        bool hasAmbient;
        NiColor ambient;
        bool hasLightColor;
        NiColor lightColor;
        bool hasLightPosition;
        NiPoint3 lightPosition;
    };
    struct LightValue
    {
        bool ambient, lightColor, lightPosition;
        float progress;
    };

    std::vector<uint32_t> received;
    bool tableExists = true;
    std::vector<MapShadersRow> rows;
    // Rows read from a game-data file, answered in place of the rows above.
    std::optional<TMapMappedObjects> fileRows;
    std::vector<std::pair<KYNOBJID, bool>> applied;
    LevelGetLightEnvDataMsg environment;
    LevelMsg7144 extraLights;
    std::vector<SetLight> setLights;
    std::vector<LightValue> lightValues;
    // Borrowed pointer: the fixture owns the manager and sets this only on its render neighbour.
    RenderManager* manager = nullptr;

private:
    int32_t m_id;
};

// The neighbours in the process-wide table, a recording renderer and a render manager made on demand.
class RenderManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetKYNInterfaceTable().Reset();
        // The list type is spelled out because the addresses are of two different classes, from
        // which no common element type could be deduced.
        for (KYNMainInterface* n : std::initializer_list<KYNMainInterface*>{&config, &resources, &ui,
                                                                            &gameObjects, &level, &render})
            GetKYNInterfaceTable().RegisterInterface(n);
        auto backend = std::make_unique<NiRecordingBackend>();
        // Taken before the move below, which leaves backend empty; the pointer is valid only as
        // long as the renderer keeps the backend.
        recorder = backend.get();
        renderer = NiRenderer::Create(std::move(backend));
    }
    void TearDown() override
    {
        // The manager goes before the renderer whose raw pointer it was given, and the neighbours
        // stay registered until both are gone.
        manager.reset();
        renderer.reset();
        std::filesystem::remove_all(BuildLibrarySettings().precompiledFolder);
        GetKYNInterfaceTable().Reset();
    }
    RenderManager& Make()
    {
        // Cleared first so that the render neighbour cannot answer from a manager being destroyed
        // or only partly built.
        render.manager = nullptr;
        // Without this reset the assignment below would build the new manager while the old one
        // still existed.
        manager.reset();
        manager = std::make_unique<RenderManager>(renderer.get(), 640, 480, BuildLibrarySettings());
        render.manager = manager.get();
        return *manager;
    }
    // The recording renderer replaced by an off-screen GL one of the size; false without an OpenGL 3.3
    // context.
    bool UseGLRenderer(unsigned int width, unsigned int height)
    {
        // Call this before Make, because an existing manager would be left with a pointer to the
        // destroyed renderer. When no context is available, renderer stays null.
        renderer.reset();
        recorder = nullptr;
        std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(width, height);
        if (backend == nullptr)
            return false;
        renderer = NiRenderer::Create(std::move(backend));
        return true;
    }
    // The node drawn by the fixed-function passes.
    void SubmitToFixedFunction(NiNode* node)
    {
        RenderSubmitObjectToFFMsg submit;
        submit.submitKind = 1;
        submit.node = node;
        manager->iSendMessage(&submit);
    }
    // One frame of the manager's update and scene drawn on the recording renderer: what it drew.
    std::vector<const NiRecordingBackend::Call*> DrawFrame()
    {
        // Drops earlier calls so the result covers this frame alone; read the returned calls
        // before the next DrawFrame clears them.
        recorder->ClearTrace();
        manager->Update(0.016f, true);
        // An EXPECT is used because ASSERT macros return void and cannot appear in a function that
        // returns a value.
        EXPECT_TRUE(renderer->BeginFrame());
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        manager->RenderScene();
        renderer->EndFrame();
        renderer->DisplayFrame();
        return recorder->GetDraws();
    }
    // A root of the kind in environment 1 through the add message, drawn in restricted mode too.
    void AddRoot(int32_t kind, NiNode* node)
    {
        RenderAddObjectMsg add;
        add.shaderType = kind;
        add.node = node;
        add.renderEnvironment = 1;
        // Must be handled before the steps below, which look up the node's record and sort it for
        // visibility; each step is skipped if its lookup gives null.
        manager->iSendMessage(&add);
        if (ShaderObjectData* record = ShaderObjectData::Get(node))
            record->SetExcludedInRestrictedMode(false);
        // Classed by the potentially visible set as the next frame would, before anything is drawn.
        if (NiCamera* camera = manager->GetCamera())
            manager->GetVisibilitySet()->Process(camera);
    }
    static NiNodePtr MakeNode(const char* squareName, float x = 5.0f)
    {
        NiNodePtr node = new NiNode;
        node->AttachChild(ShaderFixture::MakeSquare(squareName, x));
        // Both updates follow AttachChild so that they reach the square as well, giving it its
        // property state and world transform before drawing.
        node->UpdateProperties();
        node->Update(0.0f);
        return node;
    }

    RenderTestNeighbour config{KYN_INTERFACE_CONFIG};
    RenderTestNeighbour resources{KYN_INTERFACE_RESMGR};
    RenderTestNeighbour ui{KYN_INTERFACE_UI};
    RenderManagerNeighbour gameObjects{KYN_INTERFACE_GAMEOBJ};
    RenderManagerNeighbour level{KYN_INTERFACE_LEVEL};
    RenderManagerNeighbour render{KYN_INTERFACE_RENDER};
    NiRecordingBackend* recorder = nullptr;
    std::unique_ptr<NiRenderer> renderer;
    // Declared after the renderer and the neighbours, so it is also destroyed before them,
    // matching the order in TearDown.
    std::unique_ptr<RenderManager> manager;
};
