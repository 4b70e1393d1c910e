/*
 * Drives the renderer from creation to teardown and draws each frame. Messages come in either
 * posted, to be taken from the queue at the start of Run, or sent, to be answered at once by
 * iSendMessage; route tables decide whether the render manager, the glom manager or this class
 * handles them. Run then updates the managers and ends in RenderFrame, which first asks the UI
 * what changed and skips the frame when the window's picture is still right. Lines of text are
 * queued by messages and used up by the next drawn frame. Startup needs two successful steps, so
 * handlers test the renderer and manager pointers before using them.
 */
#include "kynrender/KYNRenderInterface.h"

#include "RenderProfileScope.h"
#include "kynrender/AudioDebugPages.h"
#include "kynrender/DebugTextWindow.h"
#include "kynrender/FullScreenEffects.h"
#include "kynrender/GlomManager.h"
#include "kynrender/OffscreenRenderer.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderConfigurationChangedMsg.h"
#include "kynrender/RenderDumpAllMsg.h"
#include "kynrender/RenderGetNumValidDisplayModes.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderGetValidDisplayMode.h"
#include "kynrender/RenderManager.h"
#include "kynrender/RenderMessageRoutes.h"
#include "kynrender/RenderMsg10013.h"
#include "kynrender/RenderMsg10014.h"
#include "kynrender/RenderMsg10015.h"
#include "kynrender/RenderMsg10017.h"
#include "kynrender/RenderMsg10018.h"
#include "kynrender/RenderMsg10019.h"
#include "kynrender/RenderMsg10032.h"
#include "kynrender/RenderMsg10034.h"
#include "kynrender/RenderMsg10043.h"
#include "kynrender/RenderMsg10044.h"
#include "kynrender/RenderMsg10049.h"
#include "kynrender/RenderMsg10050.h"
#include "kynrender/RenderMsg10051.h"
#include "kynrender/RenderMsg10057.h"
#include "kynrender/RenderMsg10058.h"
#include "kynrender/RenderMsg10059.h"
#include "kynrender/RenderMsg10060.h"
#include "kynrender/RenderMsg10061.h"
#include "kynrender/RenderMsg10062.h"
#include "kynrender/RenderMsg10063.h"
#include "kynrender/RenderMsg10066.h"
#include "kynrender/RenderMsg10067.h"
#include "kynrender/RenderMsg10068.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderReqValidScreensizeMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynrender/RenderSetEnvironmentDataMsg.h"
#include "kynrender/RenderSetImposterParamsMsg.h"
#include "kynrender/RenderStatisticsPages.h"
#include "kynrender/RenderToTextureMsg.h"
#include "kynrender/RenderUpdateTrailMsg.h"
#include "kynrender/ResizeScreenMsg.h"
#include "kynrender/TrailEditor.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNDefaultScreenSize.h"
#include "client/ScreenResizeNotices.h"
#include "client/SetCfgDataMsg.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "gamemessages/StringRendered.h"
#include "gamemessages/ToggleFreezeMode.h"
#include "gamemessages/Update2DPosit.h"
#include "kyngame/DebugStringTable.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5029.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/InterfaceStatusText.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/NetworkMsg8042.h"
#include "kynresmgr2/ResMgrDumpAllMsg.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UIPreRender.h"
#include "kynui/UIRender.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfiler.h"
#include "kynutil/SafeFileWriter.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiMetricsLayer.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiZBufferProperty.h"
#include "platform/window/SDLWindow.h"

#include <algorithm>
#include <cmath>
#include <malloc.h>
#include <set>
#include <utility>

namespace
{
// The floor for creating the device: CreateRenderer raises a smaller configured side to it and
// accepts a fallback display mode only from this size up. Dragging and the list of valid modes use
// the larger limits below.
constexpr uint32_t kMinimumWidth = 640;
constexpr uint32_t kMinimumHeight = 480;
constexpr float kMinimumDragWidth = 1024.0f;
constexpr float kMinimumDragHeight = 768.0f;
// As width divided by height, 1.25 is 5:4 and 1.7777778 is 16:9. RequestValidScreenSize recomputes
// one side of a size outside this range.
constexpr float kNarrowestAspect = 1.25f;
constexpr float kWidestAspect = 1.7777778f;
constexpr int32_t kValidModeWidth = 1024;
constexpr int32_t kValidModeHeight = 768;
// The lowest GM level at which Freeze does anything.
constexpr uint8_t kGMLevelFreeze = 6;
constexpr uint8_t kMouseButtonLeft = 223;
// Bits of the debug page mask whose pages show render statistics.
constexpr uint64_t kStatisticsPages = (1ull << 3) | (1ull << 4) | (1ull << 13);
constexpr uint64_t kVisualTrackerPage = 1ull << 11;
constexpr int32_t kScreenshotFormatPng = 3;
constexpr float kPlaybackManagerPriority = 1.1f;
constexpr float kParticleCopyPriority = 0.35f;
constexpr float kResetNoticePriority = 1.0f;
// The pages in the order they are looked for: the lowest selected one is shown. 11 is the memory graph,
// drawn besides whatever page is shown.
constexpr int32_t kDebugPageOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20};
// The debug text window's mouse areas, in screen pixels.
constexpr int32_t kProfilerLinesLeft = 20;
constexpr int32_t kProfilerLinesRight = 200;
constexpr int32_t kScrollAreaHeight = 24;
constexpr int32_t kScrollStep = 60;
constexpr float kBackdropAlpha = 0.6f;
constexpr uint32_t kTargetedTextClearMode = NiRenderer::CLEAR_ALL;

// Messages that only read an answer: they change nothing a frame shows, so the window's last picture stays
// right after them. Every other message, sent or posted, may change the picture.
bool OnlyAsks(uint32_t id)
{
    // An id that is not listed counts as a change, which is the cautious default: a query left out
    // costs one needless redraw, while a message listed wrongly would let FrameNeedsDrawing keep
    // an outdated picture.
    switch (id)
    {
    case RenderMsg10015::kID:
    case RenderMsg10019::kID:
    case RenderRunPickerMsg::kID:
    case RenderGetScreenSizeMsg::kID:
    case RenderGetNumValidDisplayModes::kID:
    case RenderGetValidDisplayMode::kID:
    // Answering this one moves m_idCounter on, which changes state here but nothing that a frame
    // shows.
    case RenderMsg10049::kID:
    case RenderMsg10057::kID:
    case RenderMsg10062::kID:
    case RenderReqValidScreensizeMsg::kID:
        return true;
    default:
        return false;
    }
}

// The backend used when the setup brings no factory of its own. An open window lends its GL
// context, and the size in the arguments is then not used; otherwise the backend is off screen at
// that size. Null means failure, which CreateRendererWith passes on as false.
std::unique_ptr<NiRenderBackend> CreateGLBackend(SDLWindow* window,
                                                 const KYNRenderInterface::RendererArguments& arguments)
{
    std::unique_ptr<NiGLBackend> backend =
        window != nullptr && window->IsOpen()
            ? NiGLBackend::CreateForWindow(window->GetSdlWindow(), window->GetGLContext())
            : NiGLBackend::CreateOffscreen(arguments.width, arguments.height);
    if (!backend)
    {
        return nullptr;
    }
    // A full-screen device (flag 0x04) is the client's borderless window at the top left of the desktop,
    // which the window layer made from WINDOWED already; taking the whole display here would leave the back
    // buffer larger than the window. The frame-buffer mode's samples and the depth/stencil format are the
    // window's framebuffer, fixed when the window was made from MULTISAMPLING and DEPTHFORMAT
    // (KYNSurfaceFormat); an off-screen device has the usual one. GL leaves the swap effect, the number of
    // back buffers and a windowed refresh rate to the driver.
    backend->SetPresentationInterval(arguments.presentationInterval);
    return backend;
}

// The notice before a reset is sent, so the UI has been called by the time the reset goes on. The
// one after it is posted and waits in a queue, as nothing in the reset depends on it.
void SendUIResetNotice(KYNInterfaceTable& table, bool beforeReset)
{
    auto notice = std::make_unique<UISendMessage>();
    notice->FromServiceName("OnGraphicsDeviceReset");
    notice->args.GetOrCreateMember("bBeforeReset").SetBoolean(beforeReset);
    if (beforeReset)
    {
        // Sending only lends the message, which is still freed here on return; posting below gives
        // its ownership away.
        table.SendInterfaceMessage(KYN_INTERFACE_UI, notice.get(), KYN_MSG_SITE);
        return;
    }
    table.PostInterfaceMessage(KYN_INTERFACE_UI, kResetNoticePriority, std::move(notice), KYN_MSG_SITE);
}
} // namespace

// m_screenShots reads m_setup and not the parameter, which has been moved from by then, so m_setup
// has to be declared ahead of it in the class. No renderer exists after construction; Startup
// makes it.
KYNRenderInterface::KYNRenderInterface(KYNInterfaceTable& table, Setup setup)
    : InputEvent(false, false, false), m_table(table), m_setup(std::move(setup)), m_metrics(1),
      m_screenShots(table, m_setup.window, m_setup.screenshotSources),
      m_statisticsPages(std::make_unique<RenderStatisticsPages>(*this, table)),
      m_audioPages(std::make_unique<AudioDebugPages>(table)), m_networkPages(table), m_vehiclePages(table)
{
    // The metrics layer is given the address of a member, so the destructor has to take it out
    // again before that member goes.
    NiMetricsLayer::AddOutputModule(&m_metrics);
}

KYNRenderInterface::~KYNRenderInterface()
{
    NiMetricsLayer::RemoveOutputModule(&m_metrics);
    // After Shutdown there is no renderer and this is skipped. It matters when the object is
    // destroyed without a Shutdown, since the callback holds a raw pointer to it.
    if (m_renderer)
    {
        m_renderer->RemoveResetNotificationFunc(&KYNRenderInterface::D3DDeviceResetCallback, this);
    }
}

// Null comes back for an index outside 0 to kFontCount - 1 and also for a slot without a font, as
// after Shutdown. Callers test the result instead of checking the index themselves.
NiFont* KYNRenderInterface::GetFont(int32_t index) const
{
    return index >= 0 && index < kFontCount ? m_fonts[static_cast<size_t>(index)] : nullptr;
}

// Does one step per call. The first creates the renderer, and if that fails the flag stays false
// and the next call tries again; a later call builds the managers and fonts. Once m_renderManager
// exists, further calls do nothing.
void KYNRenderInterface::Startup()
{
    if (!m_rendererCreated)
    {
        m_rendererCreated = CreateRenderer();
        return;
    }
    if (!m_renderManager)
    {
        StartupSecondPass();
    }
}

// Asks the configuration for the settings, creates the renderer with them and, if that fails,
// tries once more with a display mode of the adapter. On false m_renderer is still null and
// nothing has been registered with it.
bool KYNRenderInterface::CreateRenderer()
{
    GetCfgDataMsg request;
    KynNameValue& cfg = request.cfgData;
    // The request goes out filled with defaults, so a key for which the configuration interface
    // sets nothing still has a usable value when it is read back below.
    cfg.SetUInt32(u"WIDTH", KYNDefaultScreenSize::kWidth);
    cfg.SetUInt32(u"HEIGHT", KYNDefaultScreenSize::kHeight);
    cfg.SetUInt32(u"RENDERFLAGS", 0u);
    cfg.SetUInt32(u"WINDOWED", 1u);
    cfg.SetUInt32(u"DEPTHFORMAT", 0u);
    cfg.SetBool(u"VSYNC", true);
    cfg.SetUInt32(u"SWAPEFFECT", 0u);
    cfg.SetUInt32(u"MULTISAMPLING", 0u);
    cfg.SetUInt32(u"BACKBUFFERCOUNT", 1u);
    cfg.SetUInt32(u"REFRESHRATE", 0u);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);

    RendererArguments arguments;
    m_windowed = cfg.GetUInt32(u"WINDOWED");
    // kFlagsAlways is added whatever the configuration says, and a WINDOWED of 0 adds the
    // full-screen flag on top of the configured ones.
    arguments.flags = cfg.GetUInt32(u"RENDERFLAGS") | kFlagsAlways | (m_windowed == 0 ? kFlagFullScreen : 0u);
    arguments.presentationInterval = cfg.GetBool(u"VSYNC") ? 1u : 0u;
    const uint32_t multisampling = cfg.GetUInt32(u"MULTISAMPLING");
    // The count less one goes into the upper half of the word: 4 gives 3 << 16, which is 0x30000.
    // 0 and 1 both give 0, and testing for 2 first keeps the subtraction from wrapping at 0.
    arguments.frameBufferMode = multisampling >= 2 ? (multisampling - 1) << 16 : 0u;
    arguments.depthFormat = cfg.GetUInt32(u"DEPTHFORMAT");
    arguments.swapEffect = cfg.GetUInt32(u"SWAPEFFECT");
    arguments.backBufferCount = cfg.GetUInt32(u"BACKBUFFERCOUNT");
    arguments.refreshRate = cfg.GetUInt32(u"REFRESHRATE");
    // Each side is raised by itself, so 600 x 900 becomes 640 x 900.
    arguments.width = std::max(cfg.GetUInt32(u"WIDTH"), kMinimumWidth);
    arguments.height = std::max(cfg.GetUInt32(u"HEIGHT"), kMinimumHeight);
    const bool raised =
        arguments.width != cfg.GetUInt32(u"WIDTH") || arguments.height != cfg.GetUInt32(u"HEIGHT");
    if (raised && m_windowed != 0)
    {
        GetKynLogger().LogF(
            3, u"Specified resolution was below the absolute acceptable minimum - reverting to %i x %i\n",
            static_cast<int>(kMinimumWidth), static_cast<int>(kMinimumHeight));
    }
    // The two sizes start out equal and can part later: ResizeScreen changes only the back
    // buffer's size, HandleUpdatedConfiguration only the requested one.
    m_requestedWidth = m_backBufferWidth = arguments.width;
    m_requestedHeight = m_backBufferHeight = arguments.height;

    if (!CreateRendererWith(arguments))
    {
        std::vector<NiDisplayMode> modes;
        if (m_setup.adapterModes)
        {
            m_setup.adapterModes(modes);
        }
        else
        {
            NiGLBackend::GetAdapterDisplayModes(modes);
        }
        // Takes the first mode in the list's order that is large enough, not the largest one or
        // the one nearest to the configured size.
        auto fallback =
            std::find_if(modes.begin(), modes.end(),
                         [](const NiDisplayMode& mode)
                         { return mode.m_uiWidth >= kMinimumWidth && mode.m_uiHeight >= kMinimumHeight; });
        if (fallback != modes.end())
        {
            arguments.width = m_requestedWidth = m_backBufferWidth = fallback->m_uiWidth;
            arguments.height = m_requestedHeight = m_backBufferHeight = fallback->m_uiHeight;
            if (CreateRendererWith(arguments))
            {
                // The configuration is changed only after the fallback has worked, so a failed
                // second try leaves the configured size in place.
                SetCfgDataMsg store;
                store.cfgData.SetUInt32(u"WIDTH", arguments.width);
                store.cfgData.SetUInt32(u"HEIGHT", arguments.height);
                m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &store, KYN_MSG_SITE);
            }
        }
    }
    // Still null when the first try failed and then either no mode was large enough or the second
    // try failed as well.
    if (!m_renderer)
    {
        GetKynLogger().Log(u"Unable to create renderer", 4);
        return false;
    }
    // Shutdown and the destructor remove the callback with this same pair of function and object
    // pointer, so all three places have to change together.
    m_renderer->AddResetNotificationFunc(&KYNRenderInterface::D3DDeviceResetCallback, this);
    m_renderer->SetBackgroundColor(NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    GetKynLogger().LogF(2, u"Renderer %u x %u on %s", static_cast<unsigned>(m_backBufferWidth),
                        static_cast<unsigned>(m_backBufferHeight), StringToWString(DeviceName()).c_str());
    if (m_setup.window != nullptr && m_setup.window->IsOpen())
    {
        // From now on the frames the window shows are the renderer's.
        m_setup.window->SetRendererPresents(true);
    }
    return true;
}

// May run twice in one startup. A backend factory in the setup takes the place of the GL one,
// which allows a renderer without a window; the backend then belongs to the renderer. When no
// backend can be made, m_renderer is left as it was.
bool KYNRenderInterface::CreateRendererWith(const RendererArguments& arguments)
{
    std::unique_ptr<NiRenderBackend> backend =
        m_setup.createBackend ? m_setup.createBackend(arguments) : CreateGLBackend(m_setup.window, arguments);
    if (!backend)
    {
        return false;
    }
    m_renderer = NiRenderer::Create(std::move(backend));
    return m_renderer != nullptr;
}

// Needs the renderer, on which the render manager and the fonts are built. The render manager has
// to come before the glom manager's Startup, which takes a pointer to it. The last part turns on
// the debug page named in the configuration, with whatever that page needs switched on.
void KYNRenderInterface::StartupSecondPass()
{
    m_renderManager =
        std::make_unique<RenderManager>(m_renderer.get(), static_cast<int32_t>(m_requestedWidth),
                                        static_cast<int32_t>(m_requestedHeight), m_setup.librarySettings);
    m_glomManager = std::make_unique<GlomManager>(m_table);
    m_glomManager->Startup(m_renderManager.get());
    for (int32_t i = 0; i < kFontCount; ++i)
    {
        m_fonts[static_cast<size_t>(i)] =
            NiFont::Create(m_renderer.get(), kFontFiles[static_cast<size_t>(i)]);
    }
    m_renderManager->SetUIVisible(true);
    m_screenStrings.clear();
    m_table.PostInterfaceMessage(KYN_INTERFACE_UI, kPlaybackManagerPriority,
                                 std::make_unique<UICreatePlaybackManagers>(), KYN_MSG_SITE);
    // Registration waits until the managers and fonts exist, and Shutdown undoes it first, before
    // taking them down.
    RegisterSelf();

    GetCfgDataMsg request;
    request.cfgData.SetUInt32(u"SHOWDEBUG", 0u);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    const uint32_t page = request.cfgData.GetUInt32(u"SHOWDEBUG");
    // The mask has 64 pages; a larger number selects none rather than shifting past the word.
    if (page == 0 || page >= 64)
    {
        return;
    }
    // The setting names one page by its number, while the member is a mask: 6 becomes 1 << 6 = 64,
    // with no other page selected.
    m_debugShowFlags = 1ull << page;
    // The profiler is enabled here only for a page chosen by the configuration; the handler of
    // RenderMsg10032, which replaces the mask later, sets the mask and leaves the profiler as it
    // is.
    if (page == 1 || page == 6 || page == 7 || page == 9)
    {
        GetPerfProfiler().SetEnabled(true);
    }
    // Both networking pages need recorded statistics, but only page 10 also asks for the detailed
    // history.
    if (page == 8 || page == 10)
    {
        NetworkMsg8042 statistics;
        statistics.recordStatistics = 1;
        statistics.detailedHistory = page == 10 ? 1 : 0;
        m_table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &statistics, KYN_MSG_SITE);
    }
}

// One frame of work, in an order that matters: messages are handled first so that their changes
// show in this frame, then the managers advance by the frame time, then subscribed objects are
// told to update their screen positions, and only then is the frame drawn. The first parameter is
// not used.
void KYNRenderInterface::Run(uint32_t, float frameTime)
{
    RenderProfileScope run("KYNRenderInterface::Run");
    {
        RenderProfileScope scope("ProcessMessageQueue");
        ProcessMessageQueue();
    }
    {
        RenderProfileScope scope("GlomManager - updates");
        if (m_glomManager)
        {
            m_glomManager->Update(frameTime);
        }
    }
    {
        RenderProfileScope scope("shaderManager");
        if (m_renderManager)
        {
            // Set anew each frame because a message can change the page mask at any time.
            // Recording is on only while at least one of pages 3, 4 and 13 is selected, and it is
            // set before Update runs.
            m_renderManager->SetRecordStatistics((m_debugShowFlags & kStatisticsPages) != 0);
            m_renderManager->Update(frameTime, m_flushPipe);
        }
    }
    {
        RenderProfileScope scope("Update2dpos");
        Update2DPositions();
    }
    {
        RenderProfileScope scope("RenderFrame");
        RenderFrame(frameTime);
    }
}

void KYNRenderInterface::ProcessMessageQueue()
{
    // Runs until the queue gives null. Each message is handed over with its ownership, so
    // HandlePosted decides whether it is freed or kept.
    while (std::unique_ptr<BaseMessage> message = GetNextMessage())
    {
        HandlePosted(std::move(message));
    }
}

// Owns the message and frees it on return, except for the two kinds of text, which move into
// queues until a frame draws them. The casts are unchecked and rely on the route and the id, so
// the route table and this switch have to agree on the type behind each id.
void KYNRenderInterface::HandlePosted(std::unique_ptr<BaseMessage> message)
{
    // The pick under the mouse, posted every frame, only asks.
    if (!OnlyAsks(message->msgID))
    {
        ++m_commands;
    }
    BaseMessage* m = message.get();
    switch (RenderMessageRoutes::Posted(m->msgID))
    {
    case RenderRoute::RenderManager:
        // Before the second startup pass there is no manager, and the message is dropped, not held
        // back for later.
        if (m_renderManager)
        {
            m_renderManager->iSendMessage(m);
        }
        return;
    case RenderRoute::GlomManager:
        if (!m_glomManager)
        {
            return;
        }
        if (m->msgID == RenderAddObjectMsg::kID)
        {
            m_glomManager->AddObject(static_cast<RenderAddObjectMsg*>(m));
        }
        else if (m->msgID == RenderRemoveObjectMsg::kID)
        {
            m_glomManager->RemoveObject(static_cast<RenderRemoveObjectMsg*>(m));
        }
        else
        {
            // Whatever else is routed to the glom manager is taken for a RenderNodeEffectMsg. A
            // new message on this route needs a branch of its own above, since the cast checks
            // nothing.
            m_glomManager->FilterNodeEffect(static_cast<RenderNodeEffectMsg*>(m));
        }
        return;
    case RenderRoute::ScreenText:
        // The queue holds a pointer of the concrete type, so the message is released, cast and
        // owned again by the new element. It stays there until RenderStrings has drawn it, or
        // until RenderFrame throws it away for want of a renderer.
        m_screenStrings.emplace_back(static_cast<RenderMsg10013*>(message.release()));
        return;
    case RenderRoute::TargetedText:
        m_targetedStrings.emplace_back(static_cast<RenderMsg10014*>(message.release()));
        return;
    case RenderRoute::Interface:
        break;
    case RenderRoute::None:
        return;
    }
    switch (m->msgID)
    {
    case RenderDumpAllMsg::kID:
        DumpAll();
        break;
    case RenderMsg10018::kID:
        if (m_renderManager)
        {
            m_renderManager->SetCamera(static_cast<RenderMsg10018*>(m)->camera);
        }
        break;
    case RenderMsg10034::kID:
    {
        const auto& mode = *static_cast<RenderMsg10034*>(m);
        // Mode 3 makes the UI solid whatever the value is. Mode 4 reads the value: true gives a
        // wireframe UI, false a solid one. Other modes leave the UI's fill alone, and all of them
        // still go on to the render manager.
        if (mode.mode == 3)
        {
            m_uiSolidFill = true;
        }
        else if (mode.mode == 4)
        {
            m_uiSolidFill = !mode.value;
        }
        if (m_renderManager)
        {
            m_renderManager->iSendMessage(m);
        }
        break;
    }
    case RenderMsg10043::kID:
        // The flag decides whether RenderFrame draws the scene, and it also goes into the render
        // manager's Update. HandleOwnMessage does the same for the sent form of this message.
        m_flushPipe = static_cast<RenderMsg10043*>(m)->flushPipe;
        break;
    default:
        break;
    }
}

// The counterpart of HandlePosted for messages that want an answer now. The message stays the
// sender's, who reads the answer from its fields afterwards. For a message routed to a manager the
// result is true even when that manager does not exist yet, so true does not prove that anything
// was done.
bool KYNRenderInterface::iSendMessage(BaseMessage* message)
{
    if (!OnlyAsks(message->msgID))
    {
        ++m_commands;
    }
    switch (RenderMessageRoutes::Sent(message->msgID))
    {
    case RenderRoute::RenderManager:
        if (m_renderManager)
        {
            m_renderManager->iSendMessage(message);
        }
        return true;
    case RenderRoute::GlomManager:
        if (m_glomManager)
        {
            m_glomManager->iSendMessage(message);
        }
        return true;
    case RenderRoute::Interface:
        return HandleOwnMessage(message);
    default:
        return true;
    }
}

// Results go back in the message's own fields; the returned flag starts as true and only
// MeasureText can clear it. An id without a case leaves its message untouched and still answers
// true.
bool KYNRenderInterface::HandleOwnMessage(BaseMessage* message)
{
    bool answer = true;
    switch (message->msgID)
    {
    case RenderMsg10015::kID:
        MeasureText(message, answer);
        break;
    case RenderDumpAllMsg::kID:
        DumpAll();
        break;
    case RenderMsg10017::kID:
        if (m_renderer)
        {
            auto& request = *static_cast<RenderMsg10017*>(message);
            request.texture = NiSourceTexture::Create(std::string(request.fileName));
        }
        break;
    case RenderMsg10019::kID:
        if (m_renderManager)
        {
            static_cast<RenderMsg10019*>(message)->camera = m_renderManager->GetCamera();
        }
        break;
    case RenderPlayParticleEffectMsg::kID:
        PlayParticleEffect(message);
        break;
    case ResizeScreenMsg::kID:
        ResizeScreen(message);
        break;
    case RenderMsg10032::kID:
        // Replaces the whole mask, so pages selected before are gone unless the new mask names
        // them too. The text window is one object shared by the pages and is reset along with the
        // selection.
        m_debugShowFlags = static_cast<RenderMsg10032*>(message)->debugShowFlags;
        DebugTextWindow::Get().Reset();
        break;
    case RenderMsg10063::kID:
        PrintForSender(*static_cast<RenderMsg10063*>(message));
        break;
    case RenderMsg10067::kID:
        DumpDebugPages(*static_cast<RenderMsg10067*>(message));
        break;
    case RenderGetScreenSizeMsg::kID:
    {
        auto& size = *static_cast<RenderGetScreenSizeMsg*>(message);
        // Without a renderer the answers are 0, although the members may already hold a size:
        // CreateRenderer sets them before it knows whether the device can be made.
        size.width = m_renderer ? static_cast<int32_t>(m_backBufferWidth) : 0;
        size.height = m_renderer ? static_cast<int32_t>(m_backBufferHeight) : 0;
        size.windowed = m_renderer ? static_cast<int32_t>(m_windowed) : 0;
        break;
    }
    case RenderGetNumValidDisplayModes::kID:
        CountValidDisplayModes(message);
        break;
    case RenderGetValidDisplayMode::kID:
        GetValidDisplayMode(message);
        break;
    case RenderMsg10043::kID:
        m_flushPipe = static_cast<RenderMsg10043*>(message)->flushPipe;
        break;
    case RenderMsg10044::kID:
        if (m_renderManager)
        {
            const auto& flags = *static_cast<RenderMsg10044*>(message);
            // A shaderType of 97 is no kind but says that the feature field counts instead: 97
            // with feature 2 calls SetFeatureEnabled(2, ...), while type 12 calls
            // SetKindEnabled(12, ...). Feature 4 has no effect here.
            if (flags.shaderType != 97)
            {
                m_renderManager->SetKindEnabled(flags.shaderType, flags.enabled);
            }
            else if (flags.feature != 4)
            {
                m_renderManager->SetFeatureEnabled(flags.feature, flags.enabled);
            }
        }
        break;
    case RenderMsg10049::kID:
        // The sender gets the counter as it stood, so two requests in a row are answered with n
        // and n + 1.
        static_cast<RenderMsg10049*>(message)->number = m_idCounter++;
        break;
    case RenderMsg10050::kID:
        // Subscribing twice leaves one entry, so a single RenderMsg10051 ends it, and removing an
        // id that never subscribed does nothing.
        m_2dSubscribers[static_cast<RenderMsg10050*>(message)->objectID] = true;
        break;
    case RenderMsg10051::kID:
        m_2dSubscribers.erase(static_cast<RenderMsg10051*>(message)->objectID);
        break;
    case RenderMsg10058::kID:
        FreeGraphicsMemory();
        break;
    case RenderMsg10059::kID:
        if (m_renderManager)
        {
            m_renderManager->SetActiveEnvironment(static_cast<RenderMsg10059*>(message)->environmentId);
        }
        break;
    case RenderMsg10060::kID:
        if (m_renderManager)
        {
            m_renderManager->AddActiveEnvironments(static_cast<RenderMsg10060*>(message)->environmentIds);
        }
        break;
    case RenderMsg10061::kID:
        if (m_renderManager)
        {
            m_renderManager->RemoveActiveEnvironments(static_cast<RenderMsg10061*>(message)->environmentIds);
        }
        break;
    case RenderMsg10062::kID:
        if (m_renderManager)
        {
            static_cast<RenderMsg10062*>(message)->environmentIds = m_renderManager->GetActiveEnvironments();
        }
        break;
    case RenderReqValidScreensizeMsg::kID:
        RequestValidScreenSize(message);
        break;
    case RenderMsg10066::kID:
        // Only notes the wish. The flag makes FrameNeedsDrawing ask for a frame, and RenderFrame
        // takes the picture after that frame has been displayed.
        m_screenshotRequested = true;
        break;
    case RenderSetEnvironmentDataMsg::kID:
        // Only the renderer is required; the render manager is passed on as a raw pointer, which
        // is null before the second startup pass.
        if (m_renderer)
        {
            OffscreenRenderer::RenderNodeToTexture(*m_renderer, m_renderManager.get(),
                                                   *static_cast<RenderSetEnvironmentDataMsg*>(message));
        }
        break;
    case RenderSetImposterParamsMsg::kID:
        if (m_renderManager)
        {
            m_renderManager->SetImposterParams(*static_cast<RenderSetImposterParamsMsg*>(message));
        }
        break;
    case RenderToTextureMsg::kID:
        if (m_renderer)
        {
            OffscreenRenderer::RenderSceneToTexture(*m_renderer, m_renderManager.get(),
                                                    *static_cast<RenderToTextureMsg*>(message));
        }
        break;
    case RenderMsg10068::kID:
        m_audioPages->ToggleAudioGraphics(static_cast<RenderMsg10068*>(message)->eventFilter);
        break;
    case RenderConfigurationChangedMsg::kID:
        HandleUpdatedConfiguration(static_cast<RenderConfigurationChangedMsg*>(message)->cfgData);
        break;
    case RenderUpdateTrailMsg::kID:
        TrailEditor::UpdateTrail(TrailEditor::GetState(), *static_cast<RenderUpdateTrailMsg*>(message));
        break;
    default:
        break;
    }
    return answer;
}

// When the index has no font, width and height stay as the sender set them and the answer turns
// false, so the sender has to look at the result before using the numbers.
void KYNRenderInterface::MeasureText(BaseMessage* message, bool& answer) const
{
    auto& measure = *static_cast<RenderMsg10015*>(message);
    NiFont* font = GetFont(measure.fontIndex);
    if (font == nullptr)
    {
        answer = false;
        return;
    }
    font->GetTextExtent(WStringToUTF8(measure.text), measure.width, measure.height);
}

// Works from the users down to what they use: glom objects go first, then the render manager's
// contents, and the resource manager is asked to dump only after both have let go. Reached by the
// posted and the sent form of the message alike.
void KYNRenderInterface::DumpAll()
{
    if (m_glomManager)
    {
        m_glomManager->ClearAll();
    }
    if (m_renderManager)
    {
        m_renderManager->ReleaseAll();
    }
    ResMgrDumpAllMsg report;
    report.force = 0;
    m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &report, KYN_MSG_SITE);
}

// Does not play the effect itself. It makes sure that the sender's message carries an id and posts
// a copy back to this same interface, to be taken from the queue later. Without a particle system
// the message comes back unchanged, so an id of 0 stays 0.
void KYNRenderInterface::PlayParticleEffect(BaseMessage* message)
{
    if (!m_renderManager || m_renderManager->GetParticleSystem() == nullptr)
    {
        return;
    }
    auto& effect = *static_cast<RenderPlayParticleEffectMsg*>(message);
    // An id of 0 asks for a new one, which the game object interface supplies. It is written into
    // the sender's message, so the sender can refer to the effect later; any other id is kept.
    if (effect.effectId == 0)
    {
        KYNGetNewObjectIDMsg newID;
        newID.kind = 0;
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
        effect.effectId = newID.newID;
    }
    // With a group of 0 the sender gets its id and nothing is queued. The copy is made after the
    // id is filled in, so both carry the same one.
    if (effect.group != 0)
    {
        m_table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kParticleCopyPriority,
                                     MakeParticleEffectCopy(effect), KYN_MSG_SITE);
    }
}

// Posting needs a message that the queue can own, while the sent one belongs to its sender, hence
// the copy. Slashes are turned round in the copy alone: fx/fire becomes fx\fire, and the sender's
// name stays as it was.
std::unique_ptr<RenderPlayParticleEffectMsg>
KYNRenderInterface::MakeParticleEffectCopy(const RenderPlayParticleEffectMsg& effect)
{
    auto copy = std::make_unique<RenderPlayParticleEffectMsg>(effect);
    std::replace(std::begin(copy->effectName), std::end(copy->effectName), '/', '\\');
    return copy;
}

// Recreates the device's buffers at a new size, then tells the render manager. The resized field
// becomes true only when the size differed from the back buffer's.
void KYNRenderInterface::ResizeScreen(BaseMessage* message)
{
    auto& resize = *static_cast<ResizeScreenMsg*>(message);
    // Asking for the present size must not cost a new set of buffers, so it ends here with the
    // resized field left as the sender set it.
    if (resize.width == m_backBufferWidth && resize.height == m_backBufferHeight)
    {
        return;
    }
    if (m_renderer)
    {
        m_renderer->Recreate(resize.width, resize.height);
        // The size is read back from the default target group, so the members hold what the
        // renderer really made and not what was asked for.
        m_backBufferWidth = m_renderer->GetDefaultRenderTargetGroup()->GetWidth();
        m_backBufferHeight = m_renderer->GetDefaultRenderTargetGroup()->GetHeight();
    }
    if (m_renderManager)
    {
        m_renderManager->OnScreenResize(resize.width, resize.height);
    }
    resize.resized = true;
}

namespace
{
// The renderer's modes of at least 1024 x 768, each size once, in the renderer's order.
std::vector<NiDisplayMode> ValidDisplayModes(const NiRenderer* renderer)
{
    std::vector<NiDisplayMode> modes;
    if (renderer != nullptr)
    {
        renderer->GetDisplayModes(modes);
    }
    std::vector<NiDisplayMode> valid;
    // Modes that differ in something other than their size count as repeats: a second 1920 x 1080
    // entry finds its pair in the set, emplace reports false and the mode is passed over. Modes
    // that are too small never reach the set, as the size tests come first.
    std::set<std::pair<unsigned int, unsigned int>> seen;
    for (const NiDisplayMode& mode : modes)
    {
        if (static_cast<int32_t>(mode.m_uiWidth) >= kValidModeWidth &&
            static_cast<int32_t>(mode.m_uiHeight) >= kValidModeHeight &&
            seen.emplace(mode.m_uiWidth, mode.m_uiHeight).second)
        {
            valid.push_back(mode);
        }
    }
    return valid;
}
} // namespace

// The count goes with the indexes of GetValidDisplayMode. Both build the list anew with the same
// filter, so 0 to count - 1 are valid there for as long as the renderer reports the same modes.
void KYNRenderInterface::CountValidDisplayModes(BaseMessage* message) const
{
    static_cast<RenderGetNumValidDisplayModes*>(message)->count =
        static_cast<int32_t>(ValidDisplayModes(m_renderer.get()).size());
}

void KYNRenderInterface::GetValidDisplayMode(BaseMessage* message) const
{
    auto& request = *static_cast<RenderGetValidDisplayMode*>(message);
    const std::vector<NiDisplayMode> valid = ValidDisplayModes(m_renderer.get());
    // An index out of range leaves width and height as the sender set them, which is the only sign
    // that there is no such mode.
    if (request.index < 0 || static_cast<size_t>(request.index) >= valid.size())
    {
        return;
    }
    request.width = static_cast<int32_t>(valid[static_cast<size_t>(request.index)].m_uiWidth);
    request.height = static_cast<int32_t>(valid[static_cast<size_t>(request.index)].m_uiHeight);
}

// Turns a dragged rectangle into a size the client may use: first raised to at least 1024 x 768,
// then held within the desktop, then given an allowed aspect by recomputing one side. It only
// writes the answer; the resize itself comes as a separate ResizeScreenMsg.
void KYNRenderInterface::RequestValidScreenSize(BaseMessage* message) const
{
    auto& request = *static_cast<RenderReqValidScreensizeMsg*>(message);
    float w = static_cast<float>(request.rect[2] - request.rect[0]);
    float h = static_cast<float>(request.rect[3] - request.rect[1]);
    w = std::max(w, kMinimumDragWidth);
    h = std::max(h, kMinimumDragHeight);
    // Comes after the floor, so on a small desktop the desktop wins: with 1024 x 600, a height
    // just raised to 768 goes back to 600. A full-screen device skips this bound.
    if (m_windowed != 0)
    {
        int32_t desktopWidth = 0;
        int32_t desktopHeight = 0;
        if (m_setup.desktopSize)
        {
            m_setup.desktopSize(desktopWidth, desktopHeight);
        }
        else
        {
            SDLWindow::GetDesktopSize(desktopWidth, desktopHeight);
        }
        // An unknown desktop bounds nothing.
        if (desktopWidth > 0 && desktopHeight > 0)
        {
            w = std::min(w, static_cast<float>(desktopWidth));
            h = std::min(h, static_cast<float>(desktopHeight));
        }
    }
    const float aspect = w / h;
    if (aspect < kNarrowestAspect || aspect > kWidestAspect)
    {
        // Too narrow a size goes to the lower limit and too wide a one to the upper, so the
        // correction is no larger than needed.
        const float ratio = aspect < kNarrowestAspect ? kNarrowestAspect : kWidestAspect;
        const float widthChange = std::abs(w - static_cast<float>(m_backBufferWidth));
        const float heightChange = std::abs(h - static_cast<float>(m_backBufferHeight));
        switch (request.edge)
        {
        // Edges 3 and 6 keep the height and let the width follow. For 1024 x 1000 the aspect is
        // 1.024, so the width becomes 1000 * 1.25 + 0.5 = 1250.5 and is answered as 1250. Edges 1
        // and 2 keep the width instead, which gives 1024 x 819.
        case 3:
        case 6:
            w = h * ratio + 0.5f;
            break;
        case 1:
        case 2:
            h = w / ratio + 0.5f;
            break;
        case 4:
        case 5:
        case 7:
        case 8:
            // These edges can change both sides, so the one that moved further from the back
            // buffer's size is kept. From 1280 x 1024 to 1300 x 1200 the changes are 20 and 176,
            // so the height stays and the width becomes 1500. With equal changes neither side is
            // altered.
            if (widthChange < heightChange)
            {
                w = h * ratio + 0.5f;
            }
            else if (heightChange < widthChange)
            {
                h = w / ratio + 0.5f;
            }
            break;
        default:
            break;
        }
    }
    // The cast cuts off the fraction, and together with the 0.5 added above that rounds a
    // recomputed side to the nearest pixel. A side that was not recomputed is a whole number
    // already.
    request.height = static_cast<int32_t>(h);
    request.width = static_cast<int32_t>(w);
}

void KYNRenderInterface::FreeGraphicsMemory()
{
    if (m_renderer)
    {
        m_renderer->GetBackend().ReleaseAllResources();
    }
    // The working-set trim: give the heap's free pages back to the system.
    malloc_trim(0);
}

// Gathers everything that could make the next picture differ from the one the window shows and
// leaves the verdict to m_redraw. RenderFrame calls it once per frame, after the UI's answer is in
// and after it has made sure of m_renderer, which is used here without a test.
bool KYNRenderInterface::FrameNeedsDrawing(const UIPreRender& ui)
{
    // Off screen every frame is someone's picture; only a window keeps the last one shown.
    if (m_setup.window == nullptr || !m_setup.window->IsOpen())
    {
        return true;
    }
    // The first four fields are plain values that say nothing by themselves. m_commands is a
    // running total that OnlyAsks keeps free of queries, so it stands still for as long as no
    // message could have altered the picture.
    FrameRedraw::Frame frame;
    frame.movieChanges = ui.shownChanges;
    frame.commands = m_commands;
    frame.width = m_backBufferWidth;
    frame.height = m_backBufferHeight;
    // The world's scene draws every frame it is shown: its objects, animations, effects and the textures
    // drawn for it change it in more places than one count could follow.
    const bool sceneShown = m_renderManager && (m_flushPipe || m_renderManager->GetCamera() != nullptr);
    // A running fade, look-up or blur changes the picture each frame by itself, once asked for.
    const FullScreenEffects* effects = m_renderManager ? m_renderManager->GetFullScreenEffects() : nullptr;
    const bool effectsRunning = effects != nullptr && (effects->IsActive() || effects->IsFadeActive());
    // Besides things that move by themselves, pending work counts as change. The text queues are
    // emptied and the screenshot is taken only in a frame that is drawn, so skipping one here
    // would leave them waiting.
    frame.changing = ui.changing || sceneShown || effectsRunning || m_debugShowFlags != 0 ||
                     IsShowingAudioGraphics() || m_screenshotRequested || !m_screenStrings.empty() ||
                     !m_targetedStrings.empty();
    frame.exposed = m_setup.window->TakeExposed();
    if (frame.exposed)
    {
        // The backend may hold back a frame equal to the last one shown. An exposed window may
        // have lost that picture, so the backend has to forget it, or the redraw could be kept
        // back as a repeat.
        m_renderer->GetBackend().ForgetShownFrame();
    }
    return m_redraw.ShouldDraw(frame);
}

// The order of the steps is the order of the layers: scene, effects before the UI, the UI, lines
// of text, effects after the UI, then the tracker. Text meant for textures follows once the
// frame's own target is closed, and presenting and the screenshot come last.
void KYNRenderInterface::RenderFrame(float frameTime)
{
    if (!m_renderer)
    {
        // Nothing draws them, but they must not pile up frame after frame.
        m_screenStrings.clear();
        m_targetedStrings.clear();
        m_screenshotRequested = false;
        return;
    }
    // Sent on every frame, even one that is then skipped, because its answer is part of what
    // decides whether to draw.
    UIPreRender preRender;
    {
        RenderProfileScope scope("UI PreRender");
        m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &preRender, KYN_MSG_SITE);
    }
    if (!FrameNeedsDrawing(preRender))
    {
        return;
    }
    m_renderer->BeginFrame();
    RenderDebugPages(frameTime);
    if (m_audioPages->IsShowingAudioGraphics())
    {
        RenderAudioGraphics();
    }
    // With full-screen effects the picture is built in the render manager's scene target,
    // otherwise straight in the default group. Whichever is begun here stays open for the scene,
    // UI, text and tracker until EndUsingRenderTargetGroup below.
    if (m_renderManager && m_renderManager->HasFullScreenEffects())
    {
        m_renderer->BeginUsingRenderTargetGroup(m_renderManager->GetSceneRenderTarget(),
                                                NiRenderer::CLEAR_ALL);
    }
    else
    {
        if (!m_renderManager)
        {
            GetKynLogger().Log(
                u"Warning: Can not render properly without a render manager, inconsistent results may follow",
                3);
        }
        m_renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    }
    if (m_renderManager)
    {
        {
            RenderProfileScope scope("flushPipe");
            // The flag holds back the scene alone; effects and the UI are still drawn without it.
            if (m_flushPipe)
            {
                m_renderManager->RenderScene();
            }
        }
        {
            RenderProfileScope scope("Pre-UI Full-screen Effects");
            m_renderManager->DrawFullScreenEffectsBeforeUI();
        }
        if (m_renderManager->IsUIVisible())
        {
            // The fill mode belongs to the renderer and not to the UI, so it is saved and put
            // back. This allows a solid UI over a wireframe world and the reverse; a mode other
            // than wireframe comes back as solid.
            const bool wasWireframe = m_renderer->GetFillMode() == NiRenderer::FILL_WIREFRAME;
            m_renderer->SetFillMode(m_uiSolidFill ? NiRenderer::FILL_SOLID : NiRenderer::FILL_WIREFRAME);
            {
                RenderProfileScope scope("UI Render");
                UIRender render;
                m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &render, KYN_MSG_SITE);
            }
            m_renderer->SetFillMode(wasWireframe ? NiRenderer::FILL_WIREFRAME : NiRenderer::FILL_SOLID);
        }
    }
    {
        RenderProfileScope scope("Render Strings");
        RenderStrings();
    }
    if (m_renderManager)
    {
        RenderProfileScope scope("Post-UI Full-screen Effects");
        m_renderManager->DrawFullScreenEffectsAfterUI();
    }
    if ((m_debugShowFlags & kVisualTrackerPage) != 0)
    {
        RenderProfileScope scope("Visual Tracker");
        ShowVisualTracker();
    }
    // Has to come before the targeted strings, since each of those begins and ends a target group
    // of its own.
    m_renderer->EndUsingRenderTargetGroup();
    {
        RenderProfileScope scope("Render Targeted Strings");
        RenderTargetedStrings();
    }
    {
        RenderProfileScope scope("DisplayFrame / Wait for GPU");
        m_renderer->EndFrame();
        // Read before DisplayFrame because the call itself gives no verdict: an equal count
        // afterwards means the frame was presented, a higher one that the backend kept it back.
        const uint64_t kept = m_renderer->GetBackend().GetFramesKept();
        m_renderer->DisplayFrame();
        // A frame that would show what the window shows already is not presented.
        if (m_setup.window != nullptr && m_renderer->GetBackend().GetFramesKept() == kept)
        {
            m_setup.window->NoteRendererPresented();
        }
    }
    // The file path comes from the debug string table and is removed once used, so each path
    // serves one picture. With no path in the table no picture is taken.
    if (m_screenshotRequested)
    {
        DebugStringTable::Map& strings = DebugStringTable::Get();
        auto path = strings.find(u"perfDumpSS");
        if (path != strings.end())
        {
            m_screenShots.TakeScreenShot(kScreenshotFormatPng, path->second, m_renderer.get());
            strings.erase(path);
        }
        // Cleared with or without a path, as a flag left standing would make FrameNeedsDrawing ask
        // for every later frame.
        m_screenshotRequested = false;
    }
}

void KYNRenderInterface::RenderDebugPages(float)
{
    if (m_debugShowFlags == 0)
    {
        return;
    }
    RenderProfileScope scope("DebugShowFlags");
    DebugTextWindow& window = DebugTextWindow::Get();
    // DrawDebugBackdrop and ButtonPressed read these extents after the page has run; zeroing them
    // first keeps the size of the last page from carrying over into this one.
    window.contentRight = 0;
    window.contentBottom = 0;
    window.visibleHeight = 0;
    for (int32_t page : kDebugPageOrder)
    {
        // A mask of 0x48 selects pages 3 and 6; 3 comes first in the order, so it is run and the
        // search ends. With page 11 alone no entry matches and no page of text is run.
        if (((m_debugShowFlags >> page) & 1u) != 0)
        {
            RunDebugPage(page);
            return;
        }
    }
}

// Pages 2, 3, 4 and 13 are one metrics view in modes 0 to 3, the same four modes that
// DumpDebugPages writes. A new page needs its case here and its number in kDebugPageOrder, or it
// is never reached.
void KYNRenderInterface::RunDebugPage(int32_t page)
{
    RenderStatisticsPages& statistics = *m_statisticsPages;
    switch (page)
    {
    case 1:
        statistics.ShowProfiler();
        break;
    case 2:
        statistics.ShowMetrics(0);
        break;
    case 3:
        statistics.ShowMetrics(1);
        break;
    case 4:
        statistics.ShowMetrics(2);
        break;
    case 13:
        statistics.ShowMetrics(3);
        break;
    case 5:
        m_audioPages->RenderAudioEngine();
        break;
    case 6:
        statistics.ShowFramesPerSecond();
        break;
    case 7:
        statistics.ShowPerformanceBreakdown();
        break;
    case 8:
        m_networkPages.RenderNetworkingStats();
        break;
    case 9:
        statistics.RecordFrameStatistics();
        break;
    case 10:
        m_networkPages.RenderDetailedNetworkPackets();
        break;
    case 12:
        statistics.RenderShowDebug_VisibleShaders();
        break;
    case 14:
        statistics.RenderObjectCounters();
        break;
    case 15:
        m_audioPages->RenderMusicEngine();
        break;
    case 16:
        m_audioPages->RenderAmbientSoundEngine();
        break;
    case 17:
        m_vehiclePages.RenderVehicleInfo();
        break;
    case 18:
        m_audioPages->RenderMixerEngine();
        break;
    case 20:
        m_vehiclePages.RenderCharacterInfo();
        break;
    case 19:
        statistics.ShowParticleStatistics();
        break;
    default:
        break;
    }
}

void KYNRenderInterface::RenderAudioGraphics()
{
    m_audioPages->RenderAudioGraphics();
}

// The cursor goes both ways: printScreenDebug receives a pointer to the rectangle, and whatever it
// leaves there is copied back, so the sender can go on from it with the next line. Null labels and
// values are replaced by empty text before the call.
void KYNRenderInterface::PrintForSender(RenderMsg10063& line)
{
    RECT cursor;
    SetRect(&cursor, line.cursor[0], line.cursor[1], line.cursor[2], line.cursor[3]);
    printScreenDebug(line.label != nullptr ? line.label : u"", line.value != nullptr ? line.value : u"",
                     &cursor, line.color.r, line.color.g, line.color.b, line.color.a);
    line.cursor = {cursor.left, cursor.top, cursor.right, cursor.bottom};
}

// Reuses the page methods to write a report: the shared text window is marked as dumping and given
// the file, the pages run, and the marks are taken off again. The sections are set apart by line
// breaks, and a failure to open or to commit is logged.
void KYNRenderInterface::DumpDebugPages(const RenderMsg10067& dump)
{
    DebugTextWindow& window = DebugTextWindow::Get();
    window.debugDumpActive = true;
    window.debugDumpFile = nullptr;
    SafeFileWriter writer(dump.fileName, u"w", false);
    FILE* file = nullptr;
    // A name of nothing would write beside the working folder's files under a name of its own.
    if (!dump.fileName.empty() && writer.Open(&file) == 0 && file != nullptr)
    {
        window.debugDumpFile = file;
        for (int32_t mode = 0; mode < 4; ++mode)
        {
            m_statisticsPages->ShowMetrics(mode);
            std::fputs("\n", file);
        }
        m_statisticsPages->RenderShowDebug_VisibleShaders();
        std::fputs("\n", file);
        m_statisticsPages->RenderObjectCounters();
        if (!writer.Commit())
        {
            GetKynLogger().LogF(3, u"The debug pages could not be written to %s", dump.fileName.c_str());
        }
    }
    else
    {
        GetKynLogger().LogF(3, u"The debug pages could not be written to %s", dump.fileName.c_str());
    }
    // Done on the failure path too. The file belongs to the writer, which ends with this call, so
    // the shared window must not go on holding the pointer, nor later pages still count as a dump.
    window.debugDumpActive = false;
    window.debugDumpFile = nullptr;
}

// Draws the queued lines in their order and then empties the queue, so a line lasts for one drawn
// frame and has to be posted again for the next. The text objects are kept by place in
// m_debugStringPool, which grows to the largest number of lines drawn in one frame and is emptied
// in Shutdown.
void KYNRenderInterface::RenderStrings()
{
    if (!m_screenStrings.empty())
    {
        RenderProfileScope scope("Draw Text");
        if (m_renderer->GetFrameState() == NiRenderer::FRAMESTATE_INSIDE_FRAME)
        {
            m_renderer->SetScreenSpaceCameraData();
        }
        // Goes before the lines because it ignores the depth buffer; drawn after them it would
        // darken the text.
        DrawDebugBackdrop();
        // Counts drawn lines and not queued ones: a line without a font does not move it on. It
        // therefore never passes the pool's size, and an object pushed below lands exactly at this
        // index.
        size_t drawn = 0;
        for (const std::unique_ptr<RenderMsg10013>& line : m_screenStrings)
        {
            NiFont* font = GetFont(line->fontIndex);
            if (font == nullptr)
            {
                continue;
            }
            const auto x = static_cast<float>(line->x);
            const auto y = static_cast<float>(line->y);
            if (drawn < m_debugStringPool.size())
            {
                NiString2D& text = *m_debugStringPool[drawn];
                text.SetFont(font);
                text.SetText(line->text);
                text.SetColor(line->color);
                float currentX = 0.0f;
                float currentY = 0.0f;
                text.GetPosition(currentX, currentY);
                // The position is set only when the line has moved, so a page that stays in place
                // does not disturb its pooled objects.
                if (currentX != x || currentY != y)
                {
                    text.SetPosition(x, y);
                }
            }
            else
            {
                // A pooled object draws every later line of its place, so it holds the longest line there is.
                m_debugStringPool.push_back(new NiString2D(font, NiString2D::COLORED,
                                                           DebugTextWindow::kLineCapacity - 1, line->text,
                                                           line->color, x, y));
            }
            m_debugStringPool[drawn]->Draw(m_renderer.get());
            ++drawn;
        }
    }
    RenderProfileScope scope("Delete Strings");
    m_screenStrings.clear();
}

// Builds the backdrop on first use and afterwards only fits its rectangle to the text of the
// moment. Shutdown drops it before the renderer goes.
void KYNRenderInterface::DrawDebugBackdrop()
{
    if (!m_debugBackdrop)
    {
        NiScreenElementsDataPtr data = new NiScreenElementsData(false, false, 1);
        m_debugBackdrop = new NiScreenElements(data);
        m_debugBackdrop->Insert(4);
        NiAlphaPropertyPtr alpha = new NiAlphaProperty;
        // Source alpha against its inverse gives the usual see-through blend: with the material's
        // alpha of 0.6 the black takes 60 percent and the picture behind keeps 40 percent.
        alpha->SetAlphaBlending(true);
        alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
        alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
        NiMaterialPropertyPtr material = new NiMaterialProperty;
        material->SetAlpha(kBackdropAlpha);
        material->SetEmittance(NiColor(0.0f, 0.0f, 0.0f));
        // Unlit in screen space, the backdrop would otherwise show the default diffuse grey.
        material->SetDiffuseColor(NiColor(0.0f, 0.0f, 0.0f));
        // With the test off, the scene's depth cannot hide the backdrop; with writing off, the
        // backdrop leaves no depth that could hide the text drawn next.
        NiZBufferPropertyPtr overEverything = new NiZBufferProperty;
        overEverything->SetZBufferTest(false);
        overEverything->SetZBufferWrite(false);
        m_debugBackdrop->AttachProperty(alpha);
        m_debugBackdrop->AttachProperty(material);
        m_debugBackdrop->AttachProperty(overEverything);
        m_debugBackdrop->UpdateProperties();
    }
    const DebugTextWindow& window = DebugTextWindow::Get();
    // At least 1, since both are divisors below and a back buffer size of 0 must not reach the
    // division.
    const auto width = static_cast<float>(std::max(1u, m_backBufferWidth));
    const auto height = static_cast<float>(std::max(1u, m_backBufferHeight));
    // The rectangle is given in fractions of the screen: a contentRight of 640 on a back buffer
    // 1280 wide gives 0.5. One line height is added below the visible text, the same lower bound
    // that ButtonPressed uses for clicks.
    m_debugBackdrop->SetRectangle(0, 0.0f, 0.0f, static_cast<float>(window.contentRight) / width,
                                  static_cast<float>(window.visibleHeight + DebugTextWindow::kLineHeight) /
                                      height);
    m_debugBackdrop->Update(0.0f);
    m_renderer->RenderImmediate(m_debugBackdrop);
}

void KYNRenderInterface::ShowVisualTracker()
{
    m_statisticsPages->ShowVisualTracker();
}

namespace
{
// A text position inside the texture as the engine takes it: whole pixels, anything out of range at the edge
// of the range.
float WholePixels(float position)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, ends up
    // here as well: it gives 0, while numbers at or below -2147483648 give that limit.
    if (!(position > -2147483648.0f))
    {
        return position < 0.0f ? -2147483648.0f : 0.0f;
    }
    // 2147483520 is the largest float below 2^31, so the result fits a signed 32-bit integer.
    // Ordinary positions lose their fraction towards zero: 12.9 gives 12 and -3.7 gives -3.
    return position < 2147483520.0f ? std::trunc(position) : 2147483520.0f;
}
} // namespace

// Draws each queued text into a new texture of its own and sends that texture, with the request's
// id, to the object that asked. A request that fails at some step is dropped and the next one goes
// on; the queue is emptied at the end, so nothing is tried again.
void KYNRenderInterface::RenderTargetedStrings()
{
    if (m_targetedStrings.empty())
    {
        return;
    }
    for (const std::unique_ptr<RenderMsg10014>& request : m_targetedStrings)
    {
        NiFont* font = GetFont(request->fontIndex);
        if (font == nullptr)
        {
            continue;
        }
        // The length is forced into 0 to kLineCapacity - 1 before the cast, as a negative one
        // would turn into a huge unsigned number.
        NiString2DPtr text = new NiString2D(
            font, static_cast<unsigned int>(request->textFlags),
            static_cast<unsigned int>(std::clamp(request->textLength, 0, DebugTextWindow::kLineCapacity - 1)),
            request->text, request->color, WholePixels(request->x), WholePixels(request->y));
        NiRenderedTexturePtr texture =
            NiRenderedTexture::Create(request->textureWidth, request->textureHeight, m_renderer.get());
        if (!texture)
        {
            GetKynLogger().Log(u"RenderTargetedStrings - Failed To Create NiRenderedTexture (out of memory?)",
                               4);
            continue;
        }
        // The text draws with the default group's depth and stencil; where the device cannot share them with
        // this texture (a texture larger than the back buffer), the group gets its own rather than the text
        // being lost.
        NiRenderTargetGroupPtr target = NiRenderTargetGroup::CreateSharingDepthStencil(texture, *m_renderer);
        if (!target)
        {
            target = NiRenderTargetGroup::Create(texture, m_renderer.get());
        }
        if (!target)
        {
            GetKynLogger().Log(
                u"RenderTargetedStrings - Failed To Create NiRenderTargetGroup (out of memory?)", 4);
            m_renderer->PurgeTexture(texture);
            continue;
        }
        // The background colour is the renderer's state and decides what a clear leaves behind. It
        // is put back whether or not the target could be begun, or the next frame would be cleared
        // to this text's colour.
        const NiColorA background = m_renderer->GetBackgroundColor();
        m_renderer->SetBackgroundColor(request->color);
        const bool drawn = m_renderer->BeginUsingRenderTargetGroup(target, kTargetedTextClearMode);
        if (drawn)
        {
            m_renderer->SetScreenSpaceCameraData();
            text->Draw(m_renderer.get());
            m_renderer->EndUsingRenderTargetGroup();
        }
        m_renderer->SetBackgroundColor(background);
        // A texture never cleared nor drawn into would show whatever its memory held.
        if (!drawn)
        {
            GetKynLogger().Log(u"RenderTargetedStrings - Failed To Draw Into NiRenderTargetGroup", 4);
            m_renderer->PurgeTexture(texture);
            continue;
        }
        // The smart pointer here goes at the end of this pass, so a receiver that wants to keep
        // the texture needs a reference of its own. When the message is answered with false, the
        // texture is purged at once.
        GameMsgWrapper<StringRendered> rendered(request->targetObject);
        rendered.msg.renderedtexture = texture.data();
        rendered.msg.i64UniqueID = request->requestID;
        if (!m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rendered, KYN_MSG_SITE))
        {
            m_renderer->PurgeTexture(texture);
        }
    }
    m_targetedStrings.clear();
}

// Only the keys count: an object has an entry for as long as it is subscribed, and the stored flag
// is not read.
void KYNRenderInterface::Update2DPositions()
{
    for (const auto& [objectID, subscribed] : m_2dSubscribers)
    {
        GameMsgWrapper<Update2DPosit> notice(objectID);
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &notice, KYN_MSG_SITE);
    }
}

// Compares with the size requested last and not with the back buffer's, so a repeated
// configuration does not undo a size the user has dragged since. The back buffer is not touched
// here; it follows through ResizeScreen. The shader radii are passed on each time, whether or not
// the size changed.
void KYNRenderInterface::HandleUpdatedConfiguration(const KynNameValue& changed)
{
    // A set without the size leaves it as it is.
    const uint32_t width = changed.HasKey(u"WIDTH") ? changed.GetUInt32(u"WIDTH") : m_requestedWidth;
    const uint32_t height = changed.HasKey(u"HEIGHT") ? changed.GetUInt32(u"HEIGHT") : m_requestedHeight;
    if (width != m_requestedWidth || height != m_requestedHeight)
    {
        m_requestedWidth = width;
        m_requestedHeight = height;
        if (m_windowed != 0)
        {
            // The client asks for a valid size and resizes the screen itself once the move has ended.
            if (m_setup.window != nullptr)
            {
                m_setup.window->SetOuterRect(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height));
            }
        }
        else
        {
            SendScreenResizeNotices(m_table, static_cast<int32_t>(width), static_cast<int32_t>(height));
        }
    }
    if (m_renderManager)
    {
        m_renderManager->SetShaderRadii(changed);
    }
}

// Called by the renderer on both sides of a device reset, with this object in pvData as registered
// by CreateRenderer. The render manager hears of both sides. Before the reset the UI is told at
// once; afterwards notices are posted to the game objects and the UI.
bool KYNRenderInterface::D3DDeviceResetCallback(bool bBeforeReset, void* pvData)
{
    auto* self = static_cast<KYNRenderInterface*>(pvData);
    // The window's picture cannot be counted on across a reset, so what m_redraw remembers of it
    // is dropped, on both sides.
    self->m_redraw.Forget();
    if (self->m_renderManager)
    {
        self->m_renderManager->OnDeviceReset(bBeforeReset);
    }
    if (bBeforeReset)
    {
        SendUIResetNotice(self->m_table, true);
        return true;
    }
    self->m_table.PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kResetNoticePriority,
                                       std::make_unique<KYNMsg5029>(), KYN_MSG_SITE);
    SendUIResetNotice(self->m_table, false);
    return true;
}

// Handles left clicks on the debug text. The profiler's lines lie between x 20 and 200, and the
// strip to the left of them scrolls, up at its top and down at its bottom. The bounds are
// exclusive, so a click at x = 20 hits neither area.
void KYNRenderInterface::ButtonPressed(uint8_t button, bool)
{
    if (button != kMouseButtonLeft)
    {
        return;
    }
    InputMsg6010 mouse;
    m_table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &mouse, KYN_MSG_SITE);
    DebugTextWindow& window = DebugTextWindow::Get();
    const int32_t x = mouse.x;
    const int32_t y = mouse.y;
    if (x > kProfilerLinesLeft && x < kProfilerLinesRight &&
        y < window.visibleHeight + DebugTextWindow::kLineHeight)
    {
        // The click is in screen pixels, while the lines are looked up in the scrolled text, hence
        // the added windowTop: with a top of 120, a click at y = 30 looks at 150. Null means that
        // no line is there.
        if (PerfNode* node = m_statisticsPages->FindProfileLine(y + window.windowTop))
        {
            node->expanded = !node->expanded;
        }
    }
    else if (x < kProfilerLinesLeft && y < kScrollAreaHeight)
    {
        window.scrollOffset -= kScrollStep;
    }
    else if (x < kProfilerLinesLeft && y > window.visibleHeight - kScrollAreaHeight &&
             y < window.visibleHeight + DebugTextWindow::kLineHeight)
    {
        // The area runs from 24 pixels above the end of the visible text to one line height below
        // it. With very little text it overlaps the top area, which is tested first and wins.
        window.scrollOffset += kScrollStep;
    }
    // Holds the offset between 0 and the part of the text that does not fit. An offset of 30
    // scrolled up by 60 gives -30 and ends at 0; text shorter than the window has an upper limit
    // of 0 and cannot scroll.
    window.scrollOffset = std::min(std::max(window.scrollOffset, 0),
                                   std::max(window.contentBottom - DebugTextWindow::kWindowHeight, 0));
}

void KYNRenderInterface::VirtualActionPressed(uint8_t action, bool)
{
    switch (action)
    {
    case kActionToggleHideInterface:
        if (m_renderManager)
        {
            m_renderManager->SetUIVisible(!m_renderManager->IsUIVisible());
        }
        break;
    case kActionTakeScreenshot:
        // Taken right away from the input handler, unlike the one asked for by RenderMsg10066,
        // which waits for the end of a drawn frame.
        m_screenShots.TakeScreenShot(m_renderer.get());
        break;
    case kActionFreeze:
        Freeze();
        break;
    default:
        break;
    }
}

// Looks up the local character, then that character's GM level, and stops below level 6 before
// anything has changed. Otherwise it toggles the pause and tells the character the new state.
void KYNRenderInterface::Freeze()
{
    KYNMsg5004 player;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
    GameMsgWrapper<GetGMLevel> level(player.localCharacterID);
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &level, KYN_MSG_SITE);
    if (level.msg.ucGMLevel < kGMLevelFreeze)
    {
        return;
    }
    // Without a pause hook in the setup this is false each time, so the character is then told
    // that it is not frozen.
    const bool paused = m_setup.togglePause ? m_setup.togglePause() : false;
    GameMsgWrapper<ToggleFreezeMode> freeze(player.localCharacterID);
    freeze.msg.bFrozen = paused;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &freeze, KYN_MSG_SITE);
    GameMsgWrapper<SetUserCtrlCompPause> control(player.localCharacterID);
    // False whether the game has just been paused or resumed, so the character's user control is
    // not paused along with the rest.
    control.msg.bPaused = false;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &control, KYN_MSG_SITE);
}

const std::string& KYNRenderInterface::GetAudioEventFilter() const
{
    return m_audioPages->GetAudioEventFilter();
}

bool KYNRenderInterface::IsShowingAudioGraphics() const
{
    return m_audioPages->IsShowingAudioGraphics();
}

// The test has to stand before the call of DeviceName, which uses m_renderer without checking it.
// With no renderer the status text is left as it is.
void KYNRenderInterface::AppendStatusText(std::u16string& status)
{
    if (!m_renderer)
    {
        return;
    }
    AppendStatusLineF(status, u"Graphics Driver: %s", StringToWString(DeviceName()).c_str());
}

// Needs a renderer. The GL backend can name the driver's device; a backend of another kind, as the
// setup's factory may supply, gives its own name instead.
std::string KYNRenderInterface::DeviceName() const
{
    const auto* gl = dynamic_cast<const NiGLBackend*>(&m_renderer->GetBackend());
    return gl != nullptr ? gl->GetDeviceName() : m_renderer->GetBackend().GetName();
}

// Takes down in an order that lets go of everything built on the renderer, such as fonts,
// managers, pooled strings and the backdrop, before the renderer itself. The managers and the
// renderer are tested first, so it also works after a startup that got only part of the way.
void KYNRenderInterface::Shutdown()
{
    UnregisterSelf();
    for (NiFontPtr& font : m_fonts)
    {
        font = nullptr;
    }
    if (m_glomManager)
    {
        // The glom manager was started with a raw pointer to the render manager, so it has to be
        // gone before m_renderManager is reset.
        m_glomManager->Shutdown();
        m_glomManager.reset();
    }
    m_audioPages->ResizeAudioGraphicsNodes(0);
    m_statisticsPages->Shutdown();
    m_renderManager.reset();
    m_screenStrings.clear();
    m_targetedStrings.clear();
    m_debugStringPool.clear();
    m_debugBackdrop = nullptr;
    // The test accepts every message, so whatever is still queued is thrown away unhandled, now
    // that its handlers are gone.
    DiscardMessages([](const BaseMessage&) { return true; });
    if (m_renderer)
    {
        // Removed while the renderer still exists, so that no reset notice can reach this object
        // during the teardown. The destructor then finds no renderer and does not remove it a
        // second time.
        m_renderer->RemoveResetNotificationFunc(&KYNRenderInterface::D3DDeviceResetCallback, this);
        GetKynLogger().LogF(
            2, u"Renderer: %llu frames showed what the window showed already and were not presented",
            static_cast<unsigned long long>(m_renderer->GetBackend().GetFramesKept()));
        m_renderer.reset();
        if (m_setup.window != nullptr)
        {
            // Undoes the call in CreateRenderer, so the window no longer counts on frames from a
            // renderer that is gone.
            m_setup.window->SetRendererPresents(false);
        }
    }
}
