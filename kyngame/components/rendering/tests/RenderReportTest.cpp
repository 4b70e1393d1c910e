/*
 * Checks the report a render component writes about itself and the messages it is registered for,
 * with the editor on and off. Loaded supplies a component whose model is placed at (1, 2, 3) but
 * not submitted. For the report, DumpReport flattens the value tree into lines of path and value,
 * which are compared with a fixed list. For the registrations, the component's own table of
 * message cases is walked and compared with what the owner really delivers.
 */
#include "RenderDataWorld.h"
#include "ReportTree.h"

#include "kyngame/components/rendering/KYNBaseRenderComponent.h"
#include "kynrender/ShaderObjectData.h"
#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RequestPickTypeUpdate.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/ShowHealthBar.h"
#include "gamemessages/TimedScaleFinished.h"
#include "kynlevel/QMControlManager.h"
#include "kynutil/GFxValue.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{
class RenderReportTest : public RenderDataWorld
{
protected:
    // A render component of row 100 with its model arrived (not submitted).
    KYNBaseRenderComponent& Loaded(KYNOBJID id, const Inputs& inputs)
    {
        KYNBaseRenderComponent& renderer = Renderer(id, inputs);
        // Without this the arriving model would be submitted, and the report would describe a
        // model in the pipe.
        renderer.SetRenderOnStart(false);
        NiNodePtr model = new NiNode();
        model->SetTranslate(1.0f, 2.0f, 3.0f);
        // Works out the world transform and the bound from the local position; the report's
        // bounding volume rows show the same 1, 2, 3.
        model->Update(0.0f);
        renderer.OnGfxLoaded(model);
        // SetPosition is registered with the model's arrival, so it comes after OnGfxLoaded. It
        // gives the component the position its node already has.
        SetPosition placed;
        placed.pos = NiPoint3(1.0f, 2.0f, 3.0f);
        renderer.iSendMessage(placed);
        return renderer;
    }
};

// The values set up here are chosen to be told apart from the defaults in the report, such as the
// fade of 0.25 and the distance of 12.
TEST_F(RenderReportTest, TheBaseRenderRowsMatchTheGoldenTree)
{
    // The colour is asked for by message, so the test supplies it.
    bbb.Answer<BBBGetRGBForBRIKColorIDMsg>(
        [](BBBGetRGBForBRIKColorIDMsg& asked)
        {
            // Red 1, green 0.5 and blue 0 average to the intensity 0.5. The luminance agrees with
            // the Rec. 709 weights: 0.212671 × 1 + 0.715160 × 0.5 = 0.570251.
            asked.red = 1.0f;
            asked.green = 0.5f;
            asked.blue = 0.0f;
            return true;
        });
    KYNBaseRenderComponent& renderer = Loaded(5, {.componentID = 100, .brickColorID = 21});
    // The fade amount is read from the shader data of the main node, so it is set there and not
    // through the component.
    ShaderObjectData::Get(renderer.GetMainNode())->m_fFade = 0.25f;
    // The object ID is 2 to the power of 60, plus 1. It needs 64 bits, and passing it through a
    // double would lose the final 1.
    renderer.GetIconRecords()[1] = {2, 1152921504606846977ULL, 1.0f, 1};
    renderer.SetShadow(true, true, 12.0f, false);

    GFxValue root;
    root.SetPairList(true);
    GetObjectReportInfo report;
    // The report holds a pointer to root, which therefore has to outlive the call.
    report.info = &root;
    EXPECT_TRUE(renderer.iSendMessage(report));
    std::vector<std::string> lines;
    DumpReport(root, "", lines);
    // Order counts as well as content: a row added to the report needs its line here at the same
    // place. The radius is 0 because the model has no geometry.
    const std::vector<std::string> golden = {
        "Base Render/Component ID = 2",
        "Base Render/RenderComponent DB Table Template ID = 100",
        "Base Render/Node Position/X = 1",
        "Base Render/Node Position/Y = 2",
        "Base Render/Node Position/Z = 3",
        "Base Render/Node Rotation/W = 1",
        "Base Render/Node Rotation/X = 0",
        "Base Render/Node Rotation/Y = 0",
        "Base Render/Node Rotation/Z = 0",
        "Base Render/Node Scale = 1",
        "Base Render/Node Bounding Volume Position/X = 1",
        "Base Render/Node Bounding Volume Position/Y = 2",
        "Base Render/Node Bounding Volume Position/Z = 3",
        "Base Render/Node Bounding Volume Radius = 0",
        "Base Render/Fade Amount = 0.25",
        "Base Render/Render asset name = \"mesh/plain.nif\"",
        "Base Render/Render Is Updatable = false",
        "Base Render/Is Pickable = true",
        // The row's interactive Flash texture makes it pickable in the Flash list.
        "Base Render/Pick type = \"Other\"",
        "Base Render/Pick type ID = 22",
        "Base Render/Ignores camera collision = true",
        "Base Render/Brik Color Info/Brik Color ID = 21",
        "Base Render/Brik Color Info/Red = 1",
        "Base Render/Brik Color Info/Green = 0.5",
        "Base Render/Brik Color Info/Blue = 0",
        "Base Render/Brik Color Info/Intensity = 0.5",
        "Base Render/Brik Color Info/Luminance = 0.570251",
        "Base Render/Brik Color Info/Description = \"Bright Red\"",
        "Base Render/Shader Type = 20",
        "Base Render/Render Environment = 1",
        "Base Render/Glom ID = 0",
        "Base Render/Is AppCulled = false",
        "Base Render/Is Offscreen = true",
        "Base Render/Culling Group = 0",
        "Base Render/Manually Hidden = false",
        "Base Render/Culling Hidden = false",
        "Base Render/Ghost Hidden = false",
        "Base Render/Icon Mode: 1, Icon State: 2, Object ID: 1152921504606846977 = \"\"",
        "Base Render/Casts Shadow = true",
        "Base Render/Casts Cheap Shadow = true",
        "Base Render/Casts Shadow On Terrain Only = false",
        "Base Render/Shadow Cast Distance = 12",
    };
    EXPECT_EQ(lines, golden);
}

// Neither the model nor row 999 exists, so the blocks that need them have to be replaced or left
// out without a crash.
TEST_F(RenderReportTest, WithoutAModelOrARowTheReportSaysSo)
{
    KYNBaseRenderComponent& renderer = Renderer(6, {.componentID = 999});
    GFxValue root;
    root.SetPairList(true);
    GetObjectReportInfo report;
    report.info = &root;
    // Registered only once the model is there; the member still answers without one.
    EXPECT_FALSE(renderer.iSendMessage(report));
    EXPECT_TRUE(renderer.msgGetObjectReportInfo(report));
    std::vector<std::string> lines;
    DumpReport(root, "", lines);
    // An ASSERT, because the lines with index 2 and 3 are read next.
    ASSERT_GE(lines.size(), 4u);
    // The first two lines are the component and template IDs, as in the full report; this one
    // takes the place of the whole block about the node.
    EXPECT_EQ(lines[2], "Base Render/No NiNode Found = true");
    // No row: neither the asset's name nor its warning.
    EXPECT_EQ(lines[3], "Base Render/Render Is Updatable = false");
}

// Runs once without and once with the editor, because the set of registered messages depends on
// it.
TEST_F(RenderReportTest, EveryCaseIsRegisteredByTheTwoPhasesAndTheRestAreTheHandlerMapsOwn)
{
    // Registered only where the editor is off: the icons' messages.
    const std::set<int32_t> outsideEditor = {AddedtoWorld::kID, ChildRenderComponentReady::kID,
                                             TimedScaleFinished::kID};
    for (bool editor : {false, true})
    {
        // Registered before the component is made, as the first group of registrations happens at
        // its start.
        RecordingInterface editorLevel(KYN_INTERFACE_LEVEL);
        editorLevel.answer = true;
        if (editor)
        {
            ASSERT_TRUE(GetKYNInterfaceTable().RegisterInterface(&editorLevel));
        }
        // Loaded goes through both phases, start and model, so the messages of either one are
        // registered by now.
        KYNBaseRenderComponent& renderer = Loaded(editor ? 2 : 1, {.componentID = 100});
        // A case added to the table without a registration fails here, unless it is one of the
        // exceptions.
        for (const KYNBaseRenderComponent::MessageCase& entry : KYNBaseRenderComponent::MessageCases())
        {
            // No start-up list names ShowHealthBar: it reaches the case only when sent to the component
            // itself.
            const bool registered =
                entry.messageID != ShowHealthBar::kID && (!editor || !outsideEditor.count(entry.messageID));
            EXPECT_EQ(renderer.IsMessageRegistered(entry.messageID), registered)
                << entry.messageID << (editor ? " with the editor" : "");
        }
        // The handler map answers the others.
        RequestPickTypeUpdate update;
        // These messages are sent to the component itself, so the result shows the handler map at
        // work and not the owner's delivery.
        EXPECT_TRUE(renderer.iSendMessage(update));
        ChangeObjectWorldState state;
        EXPECT_TRUE(renderer.iSendMessage(state));
        GFxValue root;
        GetObjectReportInfo report;
        report.info = &root;
        EXPECT_TRUE(renderer.iSendMessage(report));
        QMControlManager controls;
        QMControlsPull pull;
        pull.controls = &controls;
        // The controls are handled with the editor on and refused with it off, hence the
        // comparison with editor.
        EXPECT_EQ(renderer.iSendMessage(pull), editor);
        if (editor)
        {
            // Stops the test before the at() calls, which would throw if the group were absent.
            ASSERT_EQ(controls.GetGroups().count(u"Render"), 1u);
            EXPECT_EQ(controls.GetGroups().at(u"Render").size(), 2u);
            // The table must not keep the address of the recorder, which goes out of scope at the
            // end of this pass.
            GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL);
        }
    }
}
} // namespace
