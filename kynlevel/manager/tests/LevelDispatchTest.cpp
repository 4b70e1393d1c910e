// Every id of the level manager's send and posting tables, with the world editor off and on: the answer,
// whether the editor gets the message, and that nothing stays queued.
#include "LevelTestSupport.h"

#include "kynlevel/ActivateQMMsg.h"
#include "kynlevel/DeactivateQMMsg.h"
#include "kynlevel/DeleteCurrentZoneQMMsg.h"
#include "kynlevel/InitMissionEditorQMMsg.h"
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevel/LevelConfigurationChangedMsg.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelGetQMManagerMsg.h"
#include "kynlevel/LevelGetSaveNamesMsg.h"
#include "kynlevel/LevelGetSceneObjectListMsg.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/LevelGetTerrainNormalMsg.h"
#include "kynlevel/LevelGetZoneFileNamesMsg.h"
#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynlevel/LevelLoadTerrainChunkMsg.h"
#include "kynlevel/LevelMarkZoneModifiedMsg.h"
#include "kynlevel/LevelMsg7000.h"
#include "kynlevel/LevelMsg7006.h"
#include "kynlevel/LevelMsg7008.h"
#include "kynlevel/LevelMsg7009.h"
#include "kynlevel/LevelMsg7010.h"
#include "kynlevel/LevelMsg7012.h"
#include "kynlevel/LevelMsg7023.h"
#include "kynlevel/LevelMsg7024.h"
#include "kynlevel/LevelMsg7025.h"
#include "kynlevel/LevelMsg7027.h"
#include "kynlevel/LevelMsg7031.h"
#include "kynlevel/LevelMsg7032.h"
#include "kynlevel/LevelMsg7036.h"
#include "kynlevel/LevelMsg7042.h"
#include "kynlevel/LevelMsg7043.h"
#include "kynlevel/LevelMsg7060.h"
#include "kynlevel/LevelMsg7069.h"
#include "kynlevel/LevelMsg7070.h"
#include "kynlevel/LevelMsg7108.h"
#include "kynlevel/LevelMsg7129.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelMsg7143.h"
#include "kynlevel/LevelMsg7144.h"
#include "kynlevel/LevelMsg7145.h"
#include "kynlevel/LevelMsg7146.h"
#include "kynlevel/LevelMsg7151.h"
#include "kynlevel/LevelMsg7155.h"
#include "kynlevel/LevelMsg7157.h"
#include "kynlevel/LevelMsg7160.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/LevelMsg7162.h"
#include "kynlevel/LevelMsg7163.h"
#include "kynlevel/LevelMsg7164.h"
#include "kynlevel/LevelMsg7165.h"
#include "kynlevel/LevelMsg7168.h"
#include "kynlevel/LevelMsg7169.h"
#include "kynlevel/LevelMsg7171.h"
#include "kynlevel/LevelMsg7178.h"
#include "kynlevel/LevelMsg7179.h"
#include "kynlevel/LevelMsg7180.h"
#include "kynlevel/LevelMsg7189.h"
#include "kynlevel/LevelMsg7190.h"
#include "kynlevel/LevelMsg7191.h"
#include "kynlevel/LevelMsg7196.h"
#include "kynlevel/LevelMsg7198.h"
#include "kynlevel/LevelMsg7199.h"
#include "kynlevel/LevelMsg7200.h"
#include "kynlevel/LevelMsg7205.h"
#include "kynlevel/LevelMsg7211.h"
#include "kynlevel/LevelMsg7228.h"
#include "kynlevel/LevelMsg7230.h"
#include "kynlevel/LevelMsg7234.h"
#include "kynlevel/LevelMsg7235.h"
#include "kynlevel/LevelMsg7236.h"
#include "kynlevel/LevelParsePoint3Msg.h"
#include "kynlevel/LevelResetEnvironmentMsg.h"
#include "kynlevel/LevelSceneTransferTriggerDataMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetLightValueMsg.h"
#include "kynlevel/LevelSetPlayerSpawnPointMsg.h"
#include "kynlevel/LevelSetSceneModifiedMsg.h"
#include "kynlevel/LevelSetScenePropertiesMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/LevelSetTerrainSaveNameMsg.h"
#include "kynlevel/LevelSetZoneDataMsg.h"
#include "kynlevel/LevelSetZoneFilePathMsg.h"
#include "kynlevel/LevelSetZoneModifiedMsg.h"
#include "kynlevel/LevelSetZoneSaveNameMsg.h"
#include "kynlevel/LevelTerrainDirty.h"
#include "kynlevel/LevelUnloadCurrentZoneMsg.h"
#include "kynlevel/LevelZoneMsgCallMsg.h"
#include "kynlevel/QMDisplayMessageBoxMsg.h"
#include "kynlevel/QMMsg7007.h"
#include "kynlevel/QMMsg7011.h"
#include "kynlevel/QMMsg7048.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using Maker = std::unique_ptr<BaseMessage> (*)();

// Runs a table of message ids through the level manager, once with the world editor off and once
// with it on. For each row a fresh fixture sends one message and posts a second one of the same
// kind, and the journal written by the recording editor shows which of them the editor received.
// The expected answer comes from the column of the current mode, while the two forwarding columns
// count only when the editor is on. The journal is cleared before each of the two steps, so a line
// from one cannot satisfy the check of the other.
template <typename Message> std::unique_ptr<BaseMessage> Make()
{
    return std::make_unique<Message>();
}

// Serves the rows that have no message class of their own, such as 6999, 7240 and 7300. The id is
// a template argument because Maker is a plain function pointer without parameters and could not
// carry it otherwise.
template <uint32_t Id> std::unique_ptr<BaseMessage> MakePlain()
{
    return std::make_unique<BaseMessage>(Id);
}

// One expectation for one id, read by both runs of the test. Sending and posting have separate
// columns because the manager decides them by separate tables, and all four combinations occur:
// 7006 reaches the editor both ways, 7004 only when sent, 7001 only when posted and 7009 in
// neither way.
struct DispatchRow
{
    // Must equal the id of the message that make builds. The expected journal lines are put
    // together from this number, so a mismatch would look for a line of another message.
    uint32_t id;
    // Called twice for each row, since the sent message stays with the test and the posted one is
    // handed over to the queue.
    Maker make;
    // The send's answer without a zone, editor off and on.
    bool answerOff;
    // Differs from answerOff in two rows only, 7033 and 7239, which ask about the editor itself
    // and so get false with it off and true with it on.
    bool answerOn;
    // With the editor on: a send reaches it; a post reaches it.
    bool sendForwarded;
    // Says nothing about whether the manager also handles the message. False means that no trace
    // of the post may show up in the editor's journal.
    bool postForwarded;
};

// The order of the rows has no effect, because each row gets its own fixture. To read one, take
// 7034: both modes answer true, a send with the editor on goes to the editor, and a post stays
// with the manager. For 7018 the send is answered false in both modes and is kept from the editor,
// yet a post of it is passed on. A new id needs the answers of both modes as well as both
// forwarding flags.
const DispatchRow kRows[] = {
    // Outside the block and unlisted ids follow the editor rule.
    {6999, MakePlain<6999>, true, true, true, true},
    // The send table starts at 7001, so a sent level record is the editor's; a posted one is the manager's.
    {7000, Make<LevelMsg7000>, true, true, true, false},
    {7240, MakePlain<7240>, true, true, true, true},
    {7300, MakePlain<7300>, true, true, true, true},
    {7001, Make<LevelInitTerrainChunksMsg>, true, true, false, true},
    {7002, Make<LevelSetHeightFieldChunkMsg>, true, true, false, true},
    {7003, Make<LevelSetTerrainChunkInfoMsg>, true, true, false, true},
    {7004, Make<LevelSetSkyDomeMsg>, true, true, true, false},
    {7006, Make<LevelMsg7006>, true, true, true, true},
    {7007, Make<QMMsg7007>, true, true, true, true},
    {7008, Make<LevelMsg7008>, true, true, true, true},
    {7009, Make<LevelMsg7009>, false, false, false, false},
    {7010, Make<LevelMsg7010>, true, true, true, false},
    {7011, Make<QMMsg7011>, true, true, true, true},
    {7012, Make<LevelMsg7012>, true, true, false, false},
    {7017, Make<LevelGetSaveNamesMsg>, true, true, false, true},
    {7018, Make<LevelGetZoneFileNamesMsg>, false, false, false, true},
    {7019, Make<LevelSetZoneSaveNameMsg>, true, true, false, true},
    {7020, Make<LevelSetTerrainSaveNameMsg>, true, true, false, true},
    {7021, Make<LevelResetEnvironmentMsg>, true, true, true, false},
    {7023, Make<LevelMsg7023>, false, false, false, true},
    {7024, Make<LevelMsg7024>, true, true, false, true},
    {7025, Make<LevelMsg7025>, true, true, false, true},
    {7027, Make<LevelMsg7027>, true, true, false, true},
    {7031, Make<LevelMsg7031>, false, false, false, true},
    {7032, Make<LevelMsg7032>, false, false, false, true},
    {7033, Make<LevelIsQMActiveMsg>, false, true, false, true},
    {7239, Make<LevelGetQMManagerMsg>, false, true, false, true},
    {7034, Make<ActivateQMMsg>, true, true, true, false},
    {7035, Make<DeactivateQMMsg>, true, true, false, false},
    {7036, Make<LevelMsg7036>, true, true, true, true},
    {7041, Make<LevelTerrainDirty>, true, true, false, true},
    {7042, Make<LevelMsg7042>, true, true, false, true},
    {7043, Make<LevelMsg7043>, true, true, false, true},
    {7044, Make<LevelSetZoneModifiedMsg>, true, true, false, true},
    {7045, Make<LevelSetSceneModifiedMsg>, true, true, false, true},
    {7046, Make<LevelMarkZoneModifiedMsg>, true, true, false, true},
    {7048, Make<QMMsg7048>, true, true, true, true},
    {7060, Make<LevelMsg7060>, false, false, false, true},
    {7061, Make<LevelGetTerrainNormalMsg>, true, true, false, true},
    {7068, Make<LevelSetPlayerSpawnPointMsg>, true, true, true, false},
    {7069, Make<LevelMsg7069>, true, true, false, true},
    {7070, Make<LevelMsg7070>, false, false, false, true},
    {7108, Make<LevelMsg7108>, true, true, false, true},
    {7109, Make<LevelGetTerrainBoundsMsg>, true, true, false, true},
    {7128, Make<LevelLoadTerrainChunkMsg>, true, true, false, true},
    {7129, Make<LevelMsg7129>, true, true, false, true},
    {7139, Make<LevelSetLightEnvDataMsg>, true, true, false, true},
    {7140, Make<LevelGetLightEnvDataMsg>, true, true, false, true},
    {7141, Make<LevelMsg7141>, true, true, false, true},
    {7142, Make<LevelSetLightValueMsg>, true, true, false, true},
    {7143, Make<LevelMsg7143>, true, true, false, true},
    {7144, Make<LevelMsg7144>, true, true, false, true},
    {7145, Make<LevelMsg7145>, true, true, false, true},
    {7146, Make<LevelMsg7146>, true, true, false, true},
    {7150, Make<LevelParsePoint3Msg>, false, false, false, true},
    {7151, Make<LevelMsg7151>, false, false, false, true},
    {7155, Make<LevelMsg7155>, true, true, false, true},
    {7156, Make<LevelSetScenePropertiesMsg>, true, true, false, true},
    {7157, Make<LevelMsg7157>, true, true, false, true},
    {7160, Make<LevelMsg7160>, true, true, false, true},
    {7161, Make<LevelMsg7161>, true, true, false, true},
    {7162, Make<LevelMsg7162>, true, true, false, true},
    {7163, Make<LevelMsg7163>, false, false, false, true},
    {7164, Make<LevelMsg7164>, false, false, false, true},
    {7165, Make<LevelMsg7165>, false, false, false, false},
    {7167, Make<DeleteCurrentZoneQMMsg>, true, true, true, false},
    {7168, Make<LevelMsg7168>, true, true, true, false},
    {7169, Make<LevelMsg7169>, false, false, false, false},
    {7170, Make<LevelGetCurrentZoneIDMsg>, true, true, false, true},
    {7171, Make<LevelMsg7171>, false, false, false, true},
    {7172, Make<LevelGetZoneFilePathMsg>, false, false, false, true},
    {7173, Make<LevelSetZoneFilePathMsg>, false, false, false, true},
    {7175, Make<QMDisplayMessageBoxMsg>, true, true, true, true},
    {7178, Make<LevelMsg7178>, true, true, false, false},
    {7179, Make<LevelMsg7179>, true, true, false, true},
    {7180, Make<LevelMsg7180>, false, false, false, true},
    {7182, Make<LevelGetSceneObjectListMsg>, true, true, false, true},
    {7183, Make<LevelZoneMsgCallMsg>, true, true, false, true},
    {7184, Make<LevelUnloadCurrentZoneMsg>, true, true, false, true},
    {7185, Make<LevelAddSceneToZoneMsg>, true, true, false, true},
    {7187, Make<LevelSetZoneDataMsg>, true, true, false, true},
    {7188, Make<LevelGetZoneIDsMsg>, true, true, false, true},
    {7189, Make<LevelMsg7189>, true, true, false, true},
    {7190, Make<LevelMsg7190>, true, true, false, true},
    {7191, Make<LevelMsg7191>, true, true, false, true},
    {7195, Make<LevelGetPathByNameMsg>, false, false, false, true},
    {7196, Make<LevelMsg7196>, false, false, false, true},
    {7197, Make<LevelCreatePathMsg>, false, false, false, true},
    {7198, Make<LevelMsg7198>, false, false, false, true},
    {7199, Make<LevelMsg7199>, false, false, false, true},
    {7200, Make<LevelMsg7200>, false, false, false, true},
    {7205, Make<LevelMsg7205>, true, true, true, true},
    {7211, Make<LevelMsg7211>, false, false, false, true},
    {7228, Make<LevelMsg7228>, false, false, false, true},
    {7229, Make<LevelSceneTransferTriggerDataMsg>, false, false, false, false},
    {7230, Make<LevelMsg7230>, false, false, false, false},
    {7234, Make<LevelMsg7234>, true, true, false, true},
    {7235, Make<LevelMsg7235>, true, true, false, true},
    {7236, Make<LevelMsg7236>, true, true, false, true},
    {7237, Make<LevelConfigurationChangedMsg>, true, true, false, true},
    {7238, Make<InitMissionEditorQMMsg>, true, true, true, true},
};

// Compares whole lines, so a search for "editor send 7001" is not met by a line that merely starts
// the same way. Other lines and their order are ignored, which lets a row pass although neighbours
// such as the renderer write to the same journal.
bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The parameter is the editor's state: false leaves it off, true switches it on before the message
// is sent.
class LevelDispatchTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(LevelDispatchTest, EveryIdAnswersAndReachesTheEditorAsTheTablesSay)
{
    const bool editorOn = GetParam();
    for (const DispatchRow& row : kRows)
    {
        // All ids share one test body, so without this trace a failed expectation would not tell
        // which row it belongs to.
        SCOPED_TRACE("id " + std::to_string(row.id));
        // Built anew for each row because some messages change the state. The post of 7034 leaves
        // the editor on, for example, and with a shared fixture all later rows of the editor-off
        // run would then be checked in the wrong mode.
        LevelFixture fixture;
        if (editorOn)
        {
            fixture.SwitchOn();
            // An ASSERT rather than an EXPECT, because the next statement writes through this
            // pointer. A failure here ends the whole loop, not just the current row.
            ASSERT_NE(fixture.editor, nullptr);
            // Keeps the editor on through a switch-off request: the prompt is posted instead.
            fixture.editor->terrainUnsaved = true;
        }
        // Drops what switching on has recorded, such as the editor's startup and the messages to
        // the renderer.
        fixture.journal.clear();

        std::unique_ptr<BaseMessage> sent = row.make();
        EXPECT_EQ(fixture.Send(*sent), editorOn ? row.answerOn : row.answerOff);
        // The line the recording editor writes for a message sent to it, for example "editor send
        // 7006". It is used for both checks below.
        const std::string editorSend = "editor send " + std::to_string(row.id);
        // Tests both directions: the line must be there when the row says so, and must be missing
        // with the editor off or when the manager keeps the message.
        EXPECT_EQ(Contains(fixture.journal, editorSend), editorOn && row.sendForwarded);

        // Without this second clear, the line left by the send above would also satisfy the posted
        // check, which accepts the same text.
        fixture.journal.clear();
        // Whatever its priority, a message the editor takes reaches its queue at 1.0.
        fixture.Post(row.make(), 5.0f);
        // The post only fills the queue, and this frame delivers it. A prompt queued by the send
        // of 7035 goes out here too, but it is journalled under its own id 7175 and so does not
        // count for row 7035.
        fixture.RunFrame();
        // A post may arrive at the editor as a post or as a send, and either counts. For 7006 that
        // is "editor post 7006 1.0" or "editor send 7006", whereas "editor post 7006 5.0" would
        // fail, as the priority given above must not be passed on.
        const bool posted = Contains(fixture.journal, "editor post " + std::to_string(row.id) + " 1.0") ||
                            Contains(fixture.journal, editorSend);
        EXPECT_EQ(posted, editorOn && row.postForwarded);
        // Holds in both modes. With the editor off, a message meant for it is therefore not kept
        // back until the editor is switched on.
        EXPECT_EQ(fixture.Manager().GetQueuedCount(), 0u);
        // Only the switch-on request switches the editor on; a switch-off with changes only prompts.
        EXPECT_EQ(fixture.Manager().IsEditorActive(), editorOn || row.id == 7034);
    }
}

// Bool() yields false and then true, and the lambda turns them into the test name endings
// EditorOff and EditorOn, so that one mode can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(EditorOffAndOn, LevelDispatchTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? std::string("EditorOn") : std::string("EditorOff"); });
} // namespace
