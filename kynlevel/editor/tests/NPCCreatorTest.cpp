// The NPC creator against a recording connection and fixture game data: the procedure calls of whole
// creation and edit sequences, the failures and the components' transaction, the previews and the form's
// texts. The connection has one session, as the editor's has: after every message it must be free again.
#include "EditorTestSupport.h"
#include "OdbcTestDatabase.h"

#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBEditorProcedures.h"
#include "database/KYNDBRowAccessors.h"
#include "database/KYNDBSession.h"
#include "database/KYNODBCSession.h"
#include "gamemessages/AddItemToInventory.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/SetTorso.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5001.h"
#include "kynlevel/ApplyNPCInventoryEditsQMMsg.h"
#include "kynlevel/ClearNPCAccessoriesQMMsg.h"
#include "kynlevel/CreateNPCRenderComponentQMMsg.h"
#include "kynlevel/InitNPCCreatorQMMsg.h"
#include "kynlevel/LevelMsg7092.h"
#include "kynlevel/LevelMsg7095.h"
#include "kynlevel/LevelMsg7098.h"
#include "kynlevel/LevelMsg7099.h"
#include "kynlevel/LevelMsg7100.h"
#include "kynlevel/LevelMsg7101.h"
#include "kynlevel/LevelMsg7102.h"
#include "kynlevel/LevelMsg7103.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/SubmitNPCComponentsQMMsg.h"
#include "kynlevel/SubmitNPCMannikComponentQMMsg.h"
#include "kynlevel/SubmitNPCObjectQMMsg.h"
#include "kynlevel/editor/QMNPCCreator.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIMsg14038.h"
#include "kynui/UIMsg14062.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace
{
// Each procedure call as "name(param:type:value,...)" followed by "@tx" inside a transaction, "@-1" outside;
// "begin", "commit" and "rollback" in between.
struct CallLog
{
    // The calls in the order they were made. Tests clear it between steps so that they compare the
    // calls of one sequence.
    std::vector<std::string> lines;
    // Names of procedures that are to fail. Assigning a new set replaces the old one, so a
    // procedure that failed in one part of a test works again in the next.
    std::set<std::string> failing;
    // The id the next successful call gives back. It rises by one per success whatever the
    // procedure, so the ids in the expected calls follow from the order: 100 for the object, 101
    // for the Mannik component, 102 for the render component and so on. A failing call uses up no
    // id.
    int32_t nextID = 100;
    // Set and cleared by the session's transaction calls and read when a line is written. It gives
    // each line its "@tx" or "@-1" ending.
    bool inTransaction = false;
};

// Stands in for a real connection: it writes each procedure call to the shared log and answers
// with one made-up id. The log lives in the fixture, since the connection manager owns the
// sessions and makes them through a factory.
class RecordingSession : public KYNDBSession
{
public:
    explicit RecordingSession(CallLog& log) : m_log(log) {}
    bool IsConnected() override { return true; }
    bool Disconnect() override { return true; }
    // A statement sent this way fails and leaves no line, so a creator step passes here only if it
    // goes through ExecuteRows.
    int32_t Execute(const std::u16string&, const KYNDBParamList&, KynNameValue&, int32_t) override
    {
        return kFailure;
    }
    int32_t ExecuteRows(const std::u16string& text, const KYNDBParamList& params, int32_t,
                        const std::u16string&, TMapMappedObjects& result, int32_t& rows) override
    {
        std::string line = WStringToString(text) + "(";
        for (size_t i = 0; i < params.size(); ++i)
        {
            const KYNDBParam& p = params[i];
            // The first character of the parameter name is its prefix and is cut off, so the
            // logged name has the same form in all the expected texts.
            line += (i ? "," : "") + WStringToString(p.name.substr(1));
            // Two kinds are told apart, text and the rest, and the rest is read as a 32-bit
            // integer. A parameter of another type would need a branch of its own here.
            if (p.type == KYNDBParam::VT_BSTR)
                line += ":text:" + WStringToString(p.value.ReadWString());
            else
                line += ":int:" + std::to_string(p.value.ReadInt32());
        }
        line += std::string(")@") + (m_log.inTransaction ? "tx" : "-1");
        // The line is written before the failure check, so a call that is made to fail still shows
        // in the log. The failure tests count on this when they look for the failed insert as the
        // last line or the one before "rollback".
        m_log.lines.push_back(line);
        rows = 0;
        if (m_log.failing.count(WStringToString(text)) != 0)
            return kFailure;
        // The answer is one row with one cell under an empty table name and an empty column name,
        // as a procedure returning a bare id would give. The row's key carries the same id: the
        // counter moves on only after the cell has been filled.
        auto row = std::make_shared<TMapTableColumns>();
        (*row)[u""][u""].SetInt32(m_log.nextID);
        result.emplace(KynNamedValue(u"", m_log.nextID++), row);
        rows = 1;
        return kSuccess;
    }
    bool BeginTransaction() override
    {
        m_log.lines.push_back("begin");
        // The assignment is also the return value: it sets the flag and answers true.
        return m_log.inTransaction = true;
    }
    bool Commit() override
    {
        m_log.lines.push_back("commit");
        m_log.inTransaction = false;
        return true;
    }
    bool Rollback() override
    {
        m_log.lines.push_back("rollback");
        m_log.inTransaction = false;
        return true;
    }

private:
    // Refers to the fixture's log, which has to outlive the session. The fixture keeps to this by
    // declaring the log before the connection manager.
    CallLog& m_log;
};

using Cell = std::variant<int32_t, std::u16string, float, bool>;

// Game data tables answered to the data cache's two requests.
struct GameData
{
    // Rows by table name, in the order they were added. Each row is itself keyed by table and then
    // by column, so a cell is reached by naming the table twice, as in tables[t][0][t][column].
    std::map<std::u16string, std::vector<TMapTableColumns>> tables;

    // Adds one row to a table. The type of each cell decides how the value is stored, so callers
    // wrap text in std::u16string: under the older std::variant conversion rules a bare literal is
    // a pointer and would pick the bool alternative.
    void Add(const std::u16string& table, const std::vector<std::pair<std::u16string, Cell>>& cells)
    {
        TMapTableColumns row;
        for (const auto& [name, cell] : cells)
        {
            KynTypedValue& value = row[table][name];
            if (const auto* number = std::get_if<int32_t>(&cell))
                value.SetInt32(*number);
            else if (const auto* text = std::get_if<std::u16string>(&cell))
                value.SetWString(*text);
            else if (const auto* real = std::get_if<float>(&cell))
                value.SetFloat(*real);
            else
                value.SetBool(std::get<bool>(cell));
        }
        tables[table].push_back(row);
    }
    // Tells whether an integer column of a row holds the key. A row without the table or the
    // column does not match, and neither does a cell of another type: the tag is tested before the
    // read, so a text cell is not read as a number.
    static bool Matches(const TMapTableColumns& row, const std::u16string& table,
                        const std::u16string& column, int32_t key)
    {
        const auto columns = row.find(table);
        if (columns == row.end())
            return false;
        const auto value = columns->second.find(column);
        return value != columns->second.end() && value->second.GetTag() == KynTypedValue::kInt32 &&
               value->second.ReadInt32() == key;
    }
};

// Wires a creator to the recording connection and to answers from the fixture data, and offers one
// helper for each step of the form. The helpers send to the target and check the manager through
// pointers, so a derived fixture can run the same steps against another creator and database.
class NPCCreatorTest : public ::testing::Test
{
protected:
    NPCCreatorTest()
    {
        KYNDBConnectSettings settings;
        settings.database = u"game";
        // With one session, anything that keeps it shows at once: the free count that Send checks
        // falls from 1 to 0.
        settings.sessionCount = 1;
        database = std::make_unique<KYNDBConnectionManager>(
            settings, KYNDBDialect::SqlServer(), [this] { return std::make_unique<RecordingSession>(log); });
        creator.SetDBConnection(database.get());
        sessions = database.get();
        // All wrapped game messages come here, both the data cache's table requests and the
        // messages meant for objects in the world. AnswerGame tells them apart.
        world.gameobj.answers[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        { return AnswerGame(static_cast<GameMsgWrapperBase&>(message)); };
        // The lookup of a single row by key. A key that is not found is still answered true, with
        // a null row, so the creator has to test the row and not the result.
        world.gameobj.Answer<KYNMsg5001>(
            [this](KYNMsg5001& query)
            {
                query.row = nullptr;
                for (const TMapTableColumns& row : data.tables[query.tableName])
                    if (GameData::Matches(row, query.tableName, query.keyColumn, query.key))
                        return query.row = &row, true;
                return true;
            });
        world.gameobj.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& id)
            {
                // Hands out ids from 7000 upwards, so the first preview of a test is 7000 and the
                // second 7001.
                id.newID = nextObject++;
                return true;
            });
        // Runs in the constructor, so a test body can add or change rows before it sends its first
        // message.
        Fixture();
    }

    // Answers a wrapped game message. A table request is filled from the fixture data. Other
    // messages are noted with their target, and the fields that the preview test compares are
    // copied out, because the message belongs to its sender.
    bool AnswerGame(GameMsgWrapperBase& wrapper)
    {
        GameMessageBase& game = wrapper.GetGameMessage();
        if (game.messageID != GetDataCacheObjects::kID)
        {
            gameMessages.push_back({wrapper.targetID, game.messageID});
            if (game.messageID == AddItemToInventory::kID)
            {
                const auto& add = static_cast<AddItemToInventory&>(game);
                added.push_back({add.iObjTemplate, add.iObjID, add.itemCount});
            }
            if (game.messageID == SetTorso::kID)
                torso.push_back(
                    {static_cast<SetTorso&>(game).iTorso, static_cast<SetTorso&>(game).iTorsoColor});
            return true;
        }
        auto& rows = static_cast<GetDataCacheObjects&>(game);
        ++cacheQueries;
        int32_t index = 0;
        for (const TMapTableColumns& row : data.tables[rows.type])
            if (rows.key == -1 || GameData::Matches(row, rows.type, rows.keyname, rows.key))
                rows.objects.emplace(KynNamedValue(u"id", index++), std::make_shared<TMapTableColumns>(row));
        return true;
    }

    // The data most tests share: three NPC types, one existing NPC with its components, and four
    // loot objects that cover the cases of the accessory maps.
    void Fixture()
    {
        // The NPC types differ in id, type, sub-sub-type and script; the remaining values are the
        // same, so they can be recognised in the calls. PhysicsReference 3 comes back as
        // physicsCompVal, PhysicsTypeRef 4 as physicsCompID and DestructableReference 5 as
        // destroyableCompVal. The script decides hasScript: 0 gives 0, and 9 gives 1.
        auto npcType = [this](int32_t id, const char16_t* type, const char16_t* subSub, int32_t script)
        {
            data.Add(u"NPCCreateData", {{u"npcCreateID", id},
                                        {u"NPCtype", std::u16string(type)},
                                        {u"Subtype", std::u16string(u"Human")},
                                        {u"SubSubType", std::u16string(subSub)},
                                        {u"RenderAsset", std::u16string(u"mesh/npc.nif")},
                                        {u"PhysicsReference", 3},
                                        {u"PhysicsTypeRef", 4},
                                        {u"DestructableReference", 5},
                                        {u"ScriptReference", script},
                                        {u"VendorReference", 77}});
        };
        npcType(10, u"Vendor", u"Mannik", 0);
        npcType(11, u"MissionGiver", u"Dwarf", 9);
        npcType(12, u"Plain", u"Rock", 0);
        // The NPC to be edited. Its npcTemplateID 10 leads to the Vendor type, so an edit needs no
        // type message. Its name also serves as the taken name in the duplicate test.
        data.Add(u"Objects", {{u"id", 500},
                              {u"name", std::u16string(u"Existing")},
                              {u"type", std::u16string(u"NPC")},
                              {u"description", std::u16string(u"old")},
                              {u"npcTemplateID", 10}});
        // The loot objects. Hat has a slot and an icon, Sword a slot and an empty icon, Odd an
        // item component whose location is no slot, and Bare a slot but no render component.
        for (const auto& [id, name] :
             {std::pair{600, u"Hat"}, {601, u"Sword"}, {602, u"Odd"}, {603, u"Bare"}})
            data.Add(u"Objects",
                     {{u"id", id}, {u"name", std::u16string(name)}, {u"type", std::u16string(u"Loot")}});
        // Type 11 leads to a row of ItemComponent and type 2 to a row of RenderComponent. The
        // component ids are the object id plus 1000 or 2000, so a value seen in a failure shows at
        // once where it came from.
        data.Add(u"ComponentsRegistry", {{u"id", 600}, {u"component_type", 11}, {u"component_id", 1600}});
        data.Add(u"ComponentsRegistry", {{u"id", 600}, {u"component_type", 2}, {u"component_id", 2600}});
        data.Add(u"ComponentsRegistry", {{u"id", 601}, {u"component_type", 11}, {u"component_id", 1601}});
        data.Add(u"ComponentsRegistry", {{u"id", 601}, {u"component_type", 2}, {u"component_id", 2601}});
        data.Add(u"ComponentsRegistry", {{u"id", 602}, {u"component_type", 11}, {u"component_id", 1602}});
        data.Add(u"ComponentsRegistry", {{u"id", 603}, {u"component_type", 11}, {u"component_id", 1603}});
        // The edited NPC: render 2500, vendor 90, inventory 95, Mannik 96.
        data.Add(u"ComponentsRegistry", {{u"id", 500}, {u"component_type", 2}, {u"component_id", 2500}});
        data.Add(u"ComponentsRegistry", {{u"id", 500}, {u"component_type", 16}, {u"component_id", 90}});
        data.Add(u"ComponentsRegistry", {{u"id", 500}, {u"component_type", 17}, {u"component_id", 95}});
        data.Add(u"ComponentsRegistry", {{u"id", 500}, {u"component_type", 35}, {u"component_id", 96}});
        // The location picks the accessory map, counted from 0: "hair" is map 0, "special_r" map 2
        // and "legs" map 5. There is no map for "tail".
        data.Add(u"ItemComponent", {{u"id", 1600}, {u"equipLocation", std::u16string(u"hair")}});
        data.Add(u"ItemComponent", {{u"id", 1601}, {u"equipLocation", std::u16string(u"special_r")}});
        data.Add(u"ItemComponent", {{u"id", 1602}, {u"equipLocation", std::u16string(u"tail")}});
        data.Add(u"ItemComponent", {{u"id", 1603}, {u"equipLocation", std::u16string(u"legs")}});
        // Name and icon together make the accessory key. Hat becomes "Hat;icons/hat.dds", Sword
        // with its empty icon "Sword;NoIconFound", and Bare without a render component "Bare;".
        data.Add(u"RenderComponent", {{u"id", 2600}, {u"icon_asset", std::u16string(u"icons/hat.dds")}});
        data.Add(u"RenderComponent", {{u"id", 2601}, {u"icon_asset", std::u16string()}});
        data.Add(u"RenderComponent",
                 {{u"id", 2500}, {u"icon_asset", std::u16string()}, {u"animationGroupID", 40}});
        // Ties the description "Walker" to animation group 40. The render step sends the
        // description and expects the number in the call; selecting NPC 500 goes the other way,
        // from the number to the description.
        data.Add(u"AnimationIndex", {{u"id", 40},
                                     {u"description", std::u16string(u"Walker")},
                                     {u"animationGroupID", 40},
                                     {u"groupType", std::u16string(u"human")}});
        // The decal path that the Mannik step sends is found here and written as style 3.
        data.Add(u"MannikDecals_EyeBrows", {{u"ID", 3}, {u"High_path", std::u16string(u"brow.dds")}});
        // Gives vendor component 90 the loot index 15. An edit that sends index 15 is therefore
        // expected to register row 90 and not the type's own 77.
        data.Add(u"VendorComponent", {{u"id", 90}, {u"LootMatrixIndex", 15}});
        data.Add(u"InventoryComponent", {{u"id", 95}, {u"itemid", 600}});
        // The values run from 3 to 10 in the order the form line shows them, so two columns put in
        // the wrong order would be seen.
        data.Add(u"MannikComponent", {{u"id", 96},
                                      {u"eyebrowstyle", 3},
                                      {u"eyesstyle", 4},
                                      {u"mouthstyle", 5},
                                      {u"chestdecal", 6},
                                      {u"hairstyle", 7},
                                      {u"haircolor", 8},
                                      {u"chest", 9},
                                      {u"legs", 10}});
        data.Add(u"ObjectSkills", {{u"objectTemplate", 500}, {u"skillID", 33}});
    }

    // Sends one message to the creator under test and checks what must hold after every message:
    // it is answered true, no transaction is open and the session is free. Without a fill function
    // the message goes out with its default values.
    template <typename Message> void Send(const std::function<void(Message&)>& fill = nullptr)
    {
        Message message;
        if (fill)
            fill(message);
        // Answering true does not mean that the step succeeded. The tests of failed steps use this
        // helper too, and they see the failure as a posted error message.
        EXPECT_TRUE(target->iSendMessage(message));
        // A transaction left open holds the one session: the next key -1 call (the mission editor's, or the
        // creator's own) would wait for it for ever. Fail, and free it so that the test goes on.
        const int64_t open = target->GetOpenTransaction();
        EXPECT_EQ(open, -1) << "message " << message.msgID << " left its transaction open";
        if (open != -1)
            sessions->RollbackTransaction(open);
        // The free count also catches a session that is held without an open transaction, which
        // the check above would not see.
        EXPECT_EQ(sessions->GetFreeSessionCount(), 1u) << "message " << message.msgID << " kept the session";
    }
    // The first step of a new NPC: it chooses the type. The middle text is fixed because all the
    // fixture's types have the subtype "Human".
    void Types(const char16_t* type, const char16_t* subSub)
    {
        Send<LevelMsg7095>(
            [&](LevelMsg7095& m)
            {
                m.text1 = type;
                m.text2 = u"Human";
                m.text3 = subSub;
            });
    }
    // The second step, which writes the object row. The id that comes back is the objectID of the
    // skill and registry calls later on.
    void Object(const char16_t* name, const char16_t* description)
    {
        Send<SubmitNPCObjectQMMsg>(
            [&](SubmitNPCObjectQMMsg& m)
            {
                m.text1 = name;
                m.text2 = description;
            });
    }
    // Sends the look. The calls show where the numbers end up: value 0 is the hair colour, value 1
    // the hair style, value 5 the chest and value 7 the legs.
    void Mannik()
    {
        Send<SubmitNPCMannikComponentQMMsg>(
            [](SubmitNPCMannikComponentQMMsg& m)
            {
                m.appearance = {1, 2, 0, 0, 0, 6, 0, 8};
                // Only "brow.dds" has a row among the fixture's decals and becomes style 3. The
                // unknown "eyes.dds" and the two empty texts are written as 0.
                m.texts = {u"brow.dds", u"eyes.dds", u"", u""};
            });
    }
    // Sends the render step. The icon "none" leaves iconPath out of the call altogether, as the
    // edit test shows.
    void Render(const char16_t* icon = u"icons/npc.dds")
    {
        Send<CreateNPCRenderComponentQMMsg>(
            [&](CreateNPCRenderComponentQMMsg& m)
            {
                m.text1 = icon;
                m.text2 = u"Walker";
                m.value = 1;
            });
    }
    // The last step: it registers everything the earlier steps wrote. For the loot index as for
    // the skill, -1 stands for no choice.
    void Components(std::array<std::u16string, 6> keys, int32_t loot, int32_t skill)
    {
        Send<SubmitNPCComponentsQMMsg>(
            [&](SubmitNPCComponentsQMMsg& m)
            {
                m.components = keys;
                m.value1 = loot;
                m.value2 = skill;
            });
    }
    // Gives the text of all the errors posted since the test began. The list is not emptied
    // between sequences, so a test compares its size before and after, or looks at the last entry.
    std::vector<std::u16string> Failures() const
    {
        std::vector<std::u16string> texts;
        for (const QMDisplayErrorsMsg* error : world.level.Posted<QMDisplayErrorsMsg>())
        {
            EXPECT_EQ(error->title, u"NPC Creation Error");
            texts.push_back(error->text);
        }
        return texts;
    }
    // Gives the lines sent to the form, with the control characters turned into visible ones: 0x1D
    // becomes '/' and 0x1C becomes '#'. Like the failures, they add up over the whole test.
    std::vector<std::string> FormLines() const
    {
        std::vector<std::string> lines;
        for (const UIMsg14062* line : world.ui.Posted<UIMsg14062>())
        {
            std::string text = line->values;
            for (char& c : text)
                c = c == '\x1d' ? '/' : c == '\x1c' ? '#' : c;
            lines.push_back(text);
        }
        return lines;
    }

    EditorWorld world;
    // Declared before the connection manager and so destroyed after it, because the sessions keep
    // a reference to it.
    CallLog log;
    GameData data;
    // Declared before the creator, which holds a plain pointer to it. Members are destroyed in
    // reverse order, so the creator goes first.
    std::unique_ptr<KYNDBConnectionManager> database;
    // The manager that Send checks. It must belong to the creator that the target points to, or
    // the checks would look at a connection nobody uses.
    KYNDBConnectionManager* sessions = nullptr;
    QMNPCCreator creator{[] { return 3; }};
    // The creator that receives the messages of all the helpers. A derived fixture changes this
    // pointer together with the sessions pointer.
    QMNPCCreator* target = &creator;
    std::vector<std::pair<KYNOBJID, uint32_t>> gameMessages;
    struct Added
    {
        int32_t iObjTemplate;
        KYNOBJID iObjID;
        uint32_t itemCount;
    };
    // What was added to inventories, in order: the template, the new object's id and the count.
    std::vector<Added> added;
    std::vector<std::pair<int32_t, int32_t>> torso;
    KYNOBJID nextObject = 7000;
    int32_t cacheQueries = 0;
};

// Six empty slots. With these keys the last step makes no inventory call, and the registry call
// has neither hasAccessories nor inventoryID.
const std::array<std::u16string, 6> kNoKeys = {u"none", u"none", u"none", u"none", u"none", u"none"};

TEST_F(NPCCreatorTest, NewNPCsCallTheirProceduresInOrderAndRegisterTheirComponentsInOneTransaction)
{
    // Fills the accessory maps from the tables. The keys given to the last step are looked up in
    // them.
    Send<InitNPCCreatorQMMsg>();
    // Three types that take different ways through the steps. The vendor has a skill and a vendor
    // component, the mission giver a marked description and a script, and the plain NPC neither a
    // Mannik nor a vendor component, although the look is submitted and a loot index is given. Its
    // "__MG__" in the middle of the text is ordinary text.
    const struct
    {
        const char16_t* type;
        const char16_t* subSub;
        const char16_t* description;
        int32_t loot;
        int32_t skill;
        // The ids can be traced by counting. For the vendor the object is 100, Mannik 101, render
        // 102, skill 103 and inventory 104. Without a skill the inventory is 103, and without
        // skill and Mannik the render is 101 and the inventory 102.
        std::vector<std::string> calls;
    } cases[] = {
        {u"Vendor",
         u"Mannik",
         u"sells",
         -1,
         33,
         {"NPCCreate_Object_Insert(objectname:text:N,placeable:int:1,npcTemplateID:int:10,typelabel:text:"
          "UserGeneratedNPCs,description:text:sells)@-1",
          "Mannik_Component_Insert(npchead:int:0,npcchest:int:6,npclegs:int:8,npchairstyle:int:2,"
          "npchaircolor:int:1,"
          "npcchestdecal:int:0,npcheadcolor:int:0,npclefthand:int:0,npcrighthand:int:0,npceyebrowstyle:int:3,"
          "npceyesstyle:int:0,npcmouthstyle:int:0)@-1",
          "NPCCreate_Render_Insert(renderPath:text:mesh/npc.nif,iconPath:text:icons/npc.dds,shaderID:int:1,"
          "animationGroupID:int:40,fadeVal:int:1,effect1ID:int:69)@-1",
          "begin", "NPCCreate_Skills_Insert(objectID:int:100,skillsID:int:33)@tx",
          "NPCCreate_Inventory_Insert(item1CompVal:int:600,item3CompVal:int:601)@tx",
          "NPCCreate_ComponentReg_Insert(mannikCompVal:int:101,isMannik:int:1,isMissionGiver:int:0,objectID:"
          "int:100,"
          "renderCompVal:int:102,physicsCompID:int:4,physicsCompVal:int:3,scriptCompVal:int:0,"
          "destroyableCompVal:int:5,hasScript:int:0,hasSkill:int:1,isVendor:int:1,vendorCompVal:int:77,"
          "hasAccessories:int:1,inventoryID:int:104)@tx",
          "commit"}},
        {u"MissionGiver",
         u"Dwarf",
         u"gives",
         -1,
         -1,
         {"NPCCreate_Object_Insert(objectname:text:N,placeable:int:1,npcTemplateID:int:11,description:text:"
          "__MG__gives,typelabel:text:NPC)@-1",
          "Mannik_Component_Insert(npchead:int:0,npcchest:int:6,npclegs:int:8,npchairstyle:int:2,"
          "npchaircolor:int:1,"
          "npcchestdecal:int:0,npcheadcolor:int:0,npclefthand:int:0,npcrighthand:int:0,npceyebrowstyle:int:3,"
          "npceyesstyle:int:0,npcmouthstyle:int:0)@-1",
          "NPCCreate_Render_Insert(renderPath:text:mesh/npc.nif,iconPath:text:icons/npc.dds,shaderID:int:1,"
          "animationGroupID:int:40,fadeVal:int:1,effect1ID:int:93)@-1",
          "begin", "NPCCreate_Inventory_Insert(item1CompVal:int:600,item3CompVal:int:601)@tx",
          "NPCCreate_ComponentReg_Insert(mannikCompVal:int:101,isMannik:int:1,isMissionGiver:int:1,objectID:"
          "int:100,"
          "renderCompVal:int:102,physicsCompID:int:4,physicsCompVal:int:3,scriptCompVal:int:9,"
          "destroyableCompVal:int:5,hasScript:int:1,hasSkill:int:0,isVendor:int:0,vendorCompVal:int:-1,"
          "hasAccessories:int:1,inventoryID:int:103)@tx",
          "commit"}},
        {u"Plain",
         u"Rock",
         u"x __MG__ y",
         15,
         -1,
         {"NPCCreate_Object_Insert(objectname:text:N,placeable:int:1,npcTemplateID:int:12,typelabel:text:"
          "UserGeneratedNPCs,description:text:x __MG__ y)@-1",
          "NPCCreate_Render_Insert(renderPath:text:mesh/npc.nif,iconPath:text:icons/npc.dds,shaderID:int:1,"
          "animationGroupID:int:40,fadeVal:int:1)@-1",
          "begin", "NPCCreate_Inventory_Insert(item1CompVal:int:600,item3CompVal:int:601)@tx",
          "NPCCreate_ComponentReg_Insert(isMannik:int:0,isMissionGiver:int:0,objectID:int:100,renderCompVal:"
          "int:101,"
          "physicsCompID:int:4,physicsCompVal:int:3,scriptCompVal:int:0,destroyableCompVal:int:5,hasScript:"
          "int:0,"
          "hasSkill:int:0,isVendor:int:0,vendorCompVal:int:-1,hasAccessories:int:1,inventoryID:int:102)@tx",
          "commit"}},
    };
    for (const auto& c : cases)
    {
        log.lines.clear();
        // Each case starts at 100 again, so its expected ids do not depend on the cases before it.
        // The creator itself is the same throughout, so anything left over from one NPC would show
        // in the next.
        log.nextID = 100;
        Types(c.type, c.subSub);
        Object(u"N", c.description);
        Mannik();
        Render();
        // Hat is held by the hair map only; "Odd" (no slot) and an unknown key are skipped.
        Components({u"Hat;icons/hat.dds", u"Odd;", u"nobody", u"Sword;NoIconFound", u"none", u"none"}, c.loot,
                   c.skill);
        EXPECT_EQ(log.lines, c.calls) << WStringToString(c.type);
    }
    // The skipped accessories are not errors: nothing was posted and the creator is still valid.
    EXPECT_TRUE(Failures().empty());
    EXPECT_TRUE(creator.IsValid());
}

TEST_F(NPCCreatorTest, AMissionGiversMarkIsPutOnceAndADuplicateNameIsRefusedOnlyWhenCreating)
{
    Types(u"MissionGiver", u"Dwarf");
    Object(u"N", u"__MG__already");
    // Stops the test if the call was not made, since the next line reads the first entry.
    ASSERT_EQ(log.lines.size(), 1u);
    // The description is matched from its name to the comma after it, so a mark put in front a
    // second time would not match.
    EXPECT_NE(log.lines[0].find("description:text:__MG__already,"), std::string::npos) << log.lines[0];

    log.lines.clear();
    Types(u"Vendor", u"Mannik");
    Object(u"Existing", u"d");
    EXPECT_EQ(Failures(),
              std::vector<std::u16string>{u"QMNPCCreator::CheckDuplicatedName() A unique name is required, "
                                          u"terminating process"});
    // The name is checked before anything is written, so no object row is left behind for the
    // refused NPC.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(creator.IsValid());
    log.lines.clear();

    // Editing the NPC that has the name: no check, and the writes name the edited template.
    Send<LevelMsg7100>(
        [](LevelMsg7100& m)
        {
            m.templateID = 500;
            // An id wider than 32 bits. The check at the end of the test would fail if it were cut
            // down on the way.
            m.objectID = 0x123456789ULL;
        });
    EXPECT_TRUE(creator.IsValid()) << "an edit starts afresh";
    Object(u"Existing", u"d");
    ASSERT_EQ(log.lines.size(), 1u);
    // The edit is told from a creation by the objectid at the end. The type 10 was read from the
    // selected template, not taken from the vendor types sent before.
    EXPECT_EQ(log.lines[0],
              "NPCCreate_Object_Insert(objectname:text:Existing,placeable:int:1,npcTemplateID:int:10,"
              "typelabel:text:UserGeneratedNPCs,description:text:d,objectid:int:500)@-1");
    EXPECT_EQ(creator.GetSelectedObject(), 0x123456789ULL);
}

TEST_F(NPCCreatorTest, AnEditedVendorWritesItsOwnRowsAndReusesAVendorRow)
{
    // The form line with the accessory needs the slot maps: item 600 of inventory 95 is shown as
    // "hair" and "Hat".
    Send<InitNPCCreatorQMMsg>();
    Send<LevelMsg7100>(
        [](LevelMsg7100& m)
        {
            m.templateID = 500;
            m.objectID = 42;
        });
    EXPECT_EQ(creator.GetNPCType(), u"Vendor");
    EXPECT_EQ(creator.GetEditedMannikComponent(), 96);
    // Selecting the NPC sends one line for each of its components that the form shows. The '#'
    // stands in the icon's place, since render component 2500 has an empty icon.
    EXPECT_EQ(FormLines(), (std::vector<std::string>{
                               "OBJECT_VALUES/Existing/old/Vendor/Human/Mannik/",
                               "RENDER_COMPONENT/#/Walker/",
                               "VENDOR_COMPONENT/15/",
                               "INVENTORY_COMPONENT/hair/Hat/",
                               "MANNIK_COMPONENT/3/4/5/6/7/8/9/10/",
                           }));
    log.lines.clear();
    Object(u"Existing", u"old");
    Mannik();
    Render(u"none");
    Components(kNoKeys, 15, -1);
    // Each write names the row it changes: object 500, Mannik 96 and render component 2500. The
    // registry call uses the ids that the calls gave back, here 100 to 102 from the recording
    // session. Loot index 15 is found in vendor row 90, so 90 is registered and not 77. There is
    // no skill and no accessory, so the registry call stands alone in the transaction.
    EXPECT_EQ(
        log.lines,
        (std::vector<std::string>{
            "NPCCreate_Object_Insert(objectname:text:Existing,placeable:int:1,npcTemplateID:int:10,typelabel:"
            "text:UserGeneratedNPCs,description:text:old,objectid:int:500)@-1",
            "Mannik_Component_Insert(npchead:int:0,npcchest:int:6,npclegs:int:8,npchairstyle:int:2,"
            "npchaircolor:int:1,npcchestdecal:int:0,npcheadcolor:int:0,npclefthand:int:0,npcrighthand:int:0,"
            "npceyebrowstyle:int:3,npceyesstyle:int:0,npcmouthstyle:int:0,mannikidtoedit:int:96)@-1",
            "NPCCreate_Render_Insert(renderPath:text:mesh/npc.nif,shaderID:int:1,animationGroupID:int:40,"
            "fadeVal:int:1,ComponentIDVal:int:2500,effect1ID:int:69)@-1",
            "begin",
            "NPCCreate_ComponentReg_Insert(mannikCompVal:int:101,isMannik:int:1,isMissionGiver:int:0,"
            "objectID:"
            "int:100,renderCompVal:int:102,physicsCompID:int:4,physicsCompVal:int:3,scriptCompVal:int:0,"
            "destroyableCompVal:int:5,hasScript:int:0,hasSkill:int:0,isVendor:int:1,vendorCompVal:int:90)@tx",
            "commit"}));
    // The standalone writes: skills, vendor edit, inventory apply, each a single call.
    log.lines.clear();
    // Five messages give three calls: skill 0 and loot index -1 mean no choice and write nothing.
    Send<LevelMsg7098>([](LevelMsg7098& m) { m.value = 0; });
    Send<LevelMsg7098>([](LevelMsg7098& m) { m.value = 33; });
    Send<LevelMsg7099>([](LevelMsg7099& m) { m.value = -1; });
    Send<LevelMsg7099>([](LevelMsg7099& m) { m.value = 16; });
    Send<ApplyNPCInventoryEditsQMMsg>(
        [](ApplyNPCInventoryEditsQMMsg& m)
        {
            // The flag decides between writing and showing: true writes the inventory, while
            // false, used in the preview test, puts the items on the selected NPC.
            m.flag = true;
            // Sword sits in the first place but is written as item3, because the number comes from
            // the map that holds the key: map 2 gives item 3.
            m.items = {u"Sword;NoIconFound", u"none", u"none", u"none", u"none", u"none"};
        });
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "NPCCreate_Skills_Insert(objectID:int:500,skillsID:int:33)@-1",
                             "NPCCreate_VendorComponent_Edit(objectID:int:500,vendorCompVal:int:16)@-1",
                             "NPCCreate_Inventory_Insert(item3CompVal:int:601,templateIDVal:int:500,"
                             "inventoryIDVal:int:95)@-1"}));
    // Ends the edit. The template goes back to -1, the value for no edited NPC.
    Send<LevelMsg7101>();
    EXPECT_FALSE(creator.IsEditing());
    EXPECT_EQ(creator.GetEditedTemplate(), -1);
}

TEST_F(NPCCreatorTest, AFailedStepKeepsEarlierRowsAndTheNextNPCIsNotRefused)
{
    // An unknown type: 7094 fails, and before the mend every later NPC was refused as well.
    Types(u"Nobody", u"Rock");
    Object(u"N", u"d");
    EXPECT_EQ(Failures().size(), 1u);
    // Choosing a type starts a new NPC and clears the failure of the one before. The count of
    // failures staying at 1 after the whole sequence shows it.
    Types(u"Plain", u"Rock");
    Object(u"N", u"d");
    Render();
    Components(kNoKeys, -1, -1);
    EXPECT_EQ(Failures().size(), 1u);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "commit");

    // A failing render insert: the object row stays, and 7097 writes nothing.
    log.lines.clear();
    // The procedure is still called and logged but gives no id back, so the creator has no render
    // component to register.
    log.failing = {"NPCCreate_Render_Insert"};
    Types(u"Plain", u"Rock");
    Object(u"M", u"d");
    Render();
    Components(kNoKeys, -1, -1);
    // Two lines are the whole sequence: the object insert and the failed render insert. The last
    // step sees the failure and does not even begin a transaction.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].rfind("NPCCreate_Object_Insert(objectname:text:M,", 0), 0u) << log.lines[0];
    EXPECT_EQ(log.lines[1].rfind("NPCCreate_Render_Insert(", 0), 0u) << log.lines[1];
    EXPECT_EQ(Failures().back(),
              u"the m_renderID received from the Render Component Table insertion was invalid. Terminating "
              u"procedure");

    // A failing registry insert undoes what 7097 wrote before it, and only that.
    log.lines.clear();
    // This replaces the set, so the render insert works again and the sequence gets as far as the
    // transaction.
    log.failing = {"NPCCreate_ComponentReg_Insert"};
    // A new start value sets this NPC's ids apart: the object is 200, and the skill call must name
    // it.
    log.nextID = 200;
    Types(u"Plain", u"Rock");
    Object(u"R", u"d");
    Render();
    Components(kNoKeys, -1, 33);
    // The six lines are object, render, "begin", skill, registry and "rollback". The first two are
    // written outside the transaction, so the rollback does not reach them.
    ASSERT_EQ(log.lines.size(), 6u);
    EXPECT_EQ(log.lines[2], "begin");
    EXPECT_EQ(log.lines[3], "NPCCreate_Skills_Insert(objectID:int:200,skillsID:int:33)@tx");
    EXPECT_EQ(log.lines[5], "rollback");
    EXPECT_EQ(Failures().back(), u"the NPC's components could not be registered. Terminating procedure");
}

// The front submits the look, the skill and the rest of an edited NPC with buttons of their own: each submit
// is written when it is made, and the editor's other tools find the one session free after each.
TEST_F(NPCCreatorTest, EditsSubmittedOneByOneStayWhenAnotherNPCIsSelected)
{
    // A second NPC with no registered components, so selecting it has nothing of its own to load
    // or write.
    data.Add(u"Objects", {{u"id", 501},
                          {u"name", std::u16string(u"Other")},
                          {u"type", std::u16string(u"NPC")},
                          {u"npcTemplateID", 12}});
    auto select = [this](int32_t templateID)
    {
        Send<LevelMsg7100>(
            [&](LevelMsg7100& m)
            {
                m.templateID = templateID;
                m.objectID = 42;
            });
    };
    // No type, object or render step follows: the look and the skill are written from the
    // selection alone.
    select(500);
    Mannik();
    Send<LevelMsg7098>([](LevelMsg7098& m) { m.value = 33; });
    select(501);
    Send<LevelMsg7101>();
    // Exactly two calls, both outside a transaction. Selecting another NPC and ending the edit add
    // no line, and so neither a commit nor a rollback.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "Mannik_Component_Insert(npchead:int:0,npcchest:int:6,npclegs:int:8,npchairstyle:int:2,"
                  "npchaircolor:int:1,npcchestdecal:int:0,npcheadcolor:int:0,npclefthand:int:0,"
                  "npcrighthand:int:0,npceyebrowstyle:int:3,npceyesstyle:int:0,npcmouthstyle:int:0,"
                  "mannikidtoedit:int:96)@-1",
                  "NPCCreate_Skills_Insert(objectID:int:500,skillsID:int:33)@-1"}));
    // As the mission editor calls: key -1 on the same manager.
    TMapMappedObjects rows;
    int32_t count = 0;
    // Needs a free session. It comes after the comparison of the log, because this call writes a
    // line as well.
    EXPECT_EQ(database->Call(rows, u"Mission_Insert", {}, KYNDBSource::kNoTransaction, count),
              KYNDBSession::kSuccess);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(NPCCreatorTest, AnEditedRenderComponentOfIdZeroIsNeverWritten)
{
    // Render component 0 is shared by every player figure: an edit naming it would change them all.
    data.Add(u"Objects", {{u"id", 502},
                          {u"name", std::u16string(u"Zero")},
                          {u"type", std::u16string(u"NPC")},
                          {u"npcTemplateID", 12}});
    // The registered render id is 0. It is a valid number but must not be used as the row to edit.
    data.Add(u"ComponentsRegistry", {{u"id", 502}, {u"component_type", 2}, {u"component_id", 0}});
    Send<LevelMsg7100>(
        [](LevelMsg7100& m)
        {
            m.templateID = 502;
            m.objectID = 42;
        });
    // The step refuses before it calls the procedure. The first error gives the reason, and the
    // second follows because the step ends without a render id.
    Render();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Failures(),
              (std::vector<std::u16string>{
                  u"the type ID used to edit the render component came back as 0. This would edit "
                  u"all player figs - bad",
                  u"the m_renderID received from the Render Component Table insertion was invalid. "
                  u"Terminating procedure"}));
}

TEST_F(NPCCreatorTest, PreviewsSpawnAccessoriesAndSendAppearanceToTheSelectedNPC)
{
    Send<InitNPCCreatorQMMsg>();
    Send<LevelMsg7100>(
        [](LevelMsg7100& m)
        {
            m.templateID = 500;
            m.objectID = 42;
        });
    // Drops whatever the selection sent to the game, so the next check sees only the appearance
    // messages.
    gameMessages.clear();
    for (int32_t part : {5, 9, 0})
        Send<LevelMsg7103>([&](LevelMsg7103& m) { m.values = {part, 1, 2}; });
    EXPECT_TRUE(gameMessages.empty()) << "parts 5 and outside 1 to 8 do nothing";
    // Part 4 is the torso; the next two values are the style and the colour.
    Send<LevelMsg7103>([](LevelMsg7103& m) { m.values = {4, 7, 8}; });
    ASSERT_EQ(torso.size(), 1u);
    EXPECT_EQ(torso[0], std::make_pair(7, 8));

    // With the flag false the keys are not written but shown: each known key gets a new object
    // that is added to the selected NPC.
    auto preview = [this](std::array<std::u16string, 6> keys)
    {
        Send<ApplyNPCInventoryEditsQMMsg>(
            [&](ApplyNPCInventoryEditsQMMsg& m)
            {
                m.flag = false;
                m.items = keys;
            });
    };
    // The unknown "nobody" is passed over. Only the hat is added, as object 7000 in slot 0.
    preview({u"Hat;icons/hat.dds", u"nobody", u"none", u"none", u"none", u"none"});
    EXPECT_EQ(creator.GetPreviewID(0), 7000u);
    const std::vector<ResMgrLoadObjectMsg*> loads = world.resmgr.Posted<ResMgrLoadObjectMsg>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].iObjTemplate, 600);
    EXPECT_EQ(added[0].iObjID, 7000u);
    EXPECT_EQ(added[0].itemCount, 1u);
    EXPECT_EQ(world.Lines("send 1 11004").size(), 1u);
    // Previewing the slot again deletes the first preview at 1.0.
    preview({u"Hat;icons/hat.dds", u"none", u"none", u"none", u"none", u"none"});
    EXPECT_EQ(world.Lines("post 5 5011 1.0").size(), 1u);
    // Deletes the previews that are still there, here object 7001 from the second call.
    Send<ClearNPCAccessoriesQMMsg>();
    const std::vector<DeleteObjectMsg*> deletes = world.gameobj.Posted<DeleteObjectMsg>();
    // One delete came from replacing the first preview and one from clearing, in that order.
    // Neither object is deleted twice.
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0]->objectID, 7000u);
    EXPECT_EQ(deletes[1]->objectID, 7001u);
    // 0 means that the slot has no preview.
    EXPECT_EQ(creator.GetPreviewID(0), 0u);
    EXPECT_TRUE(loads.empty()) << "the load is sent, not posted";
}

TEST_F(NPCCreatorTest, AKeyInTwoSlotMapsCountsForTheLowerSlot)
{
    // Two loot objects of one name without render components give the same key in the chest and legs maps.
    for (const auto& [id, location] : {std::pair{610, u"legs"}, {611, u"chest"}})
    {
        data.Add(u"Objects",
                 {{u"id", id}, {u"name", std::u16string(u"Twin")}, {u"type", std::u16string(u"Loot")}});
        data.Add(u"ComponentsRegistry", {{u"id", id}, {u"component_type", 11}, {u"component_id", id + 1000}});
        data.Add(u"ItemComponent", {{u"id", id + 1000}, {u"equipLocation", std::u16string(location)}});
    }
    Send<InitNPCCreatorQMMsg>();
    // Map 3 is the chest and map 5 the legs. The key ends after the semicolon because neither
    // object has a render component.
    EXPECT_EQ(creator.GetAccessoryMap(3).at(u"Twin;"), 611);
    EXPECT_EQ(creator.GetAccessoryMap(5).at(u"Twin;"), 610);
    Types(u"Plain", u"Rock");
    Object(u"N", u"d");
    Render();
    // The key is sent in the second place, which belongs to neither map, so the place cannot
    // decide the outcome.
    Components({u"none", u"Twin;", u"none", u"none", u"none", u"none"}, -1, -1);
    // Guards the index below: the size is unsigned, and with fewer than three lines the
    // subtraction would wrap round to a huge number.
    ASSERT_GE(log.lines.size(), 3u);
    // The last three lines are inventory, registry and "commit". Map 3 gives item 4, with object
    // 611 from the chest.
    EXPECT_EQ(log.lines[log.lines.size() - 3], "NPCCreate_Inventory_Insert(item4CompVal:int:611)@tx");
}

TEST_F(NPCCreatorTest, IgnoredIdsAreAnsweredTrue)
{
    // Send itself checks the answer; what is left to check is that nothing was written.
    Send<LevelMsg7092>();
    Send<LevelMsg7102>();
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(NPCCreatorTest, TheFormsListsComeFromTheTables)
{
    data.Add(u"BrickColors", {{u"id", 0}, {u"red", 0.0f}, {u"green", 0.0f}, {u"blue", 0.0f}});
    // The parts are scaled to 0 to 255 and rounded to the nearest: 1.0 gives ff, 0.5 is 127.5 and
    // gives 80, and 0.002 is 0.51 and gives 01. Together they make 0xff8001. Cutting off the
    // fraction would give 7f and 00 instead.
    data.Add(u"BrickColors", {{u"id", 1}, {u"red", 1.0f}, {u"green", 0.5f}, {u"blue", 0.002f}});
    data.Add(u"MannikDecals_Eyes", {{u"ID", 8}, {u"High_path", std::u16string(u"eye.dds")}});
    // A decal without a path is left out of the list and of the count in front: the eyes show 1,
    // not 2.
    data.Add(u"MannikDecals_Eyes", {{u"ID", 9}, {u"High_path", std::u16string()}});
    data.Add(u"Icons", {{u"IconPath", std::u16string(u"a.dds")}});
    // An empty icon path gives no entry either.
    data.Add(u"Icons", {{u"IconPath", std::u16string()}});
    data.Add(u"SkillBehavior", {{u"skillID", 33}, {u"name", std::u16string(u"Zap")}, {u"inNpcEditor", true}});
    // Rows with inNpcEditor false do not reach the form, so only skill 33 is listed.
    data.Add(u"SkillBehavior",
             {{u"skillID", 34}, {u"name", std::u16string(u"Off")}, {u"inNpcEditor", false}});
    data.Add(u"LootMatrixIndex",
             {{u"LootMatrixIndex", 15}, {u"description", std::u16string(u"Shop")}, {u"inNpcEditor", true}});
    // The group type "NPCCreateInvalid" marks a set that is kept out of the list; only "Walker"
    // remains.
    data.Add(u"AnimationIndex", {{u"id", 41},
                                 {u"description", std::u16string(u"x")},
                                 {u"groupType", std::u16string(u"NPCCreateInvalid")}});
    // Sent after the rows are added, because the lists are built while this message is handled.
    Send<InitNPCCreatorQMMsg>();
    // The lists go out as one message. This also makes sure there is an entry before the next line
    // takes the first.
    ASSERT_EQ(world.Lines("post 14 14038 0.1").size(), 1u);
    const UIMsg14038& lists = *world.ui.Posted<UIMsg14038>()[0];
    EXPECT_EQ(lists.torsoColors, "3;0x0;0xff8001;0x000000;");
    EXPECT_EQ(lists.legsColors, lists.torsoColors);
    EXPECT_EQ(lists.hairColors, lists.torsoColors);
    EXPECT_EQ(lists.npcBaseTypes, "Vendor|Human|Mannik:MissionGiver|Human|Dwarf:Plain|Human|Rock:");
    // Sword's render component has an empty icon, Bare has none; Odd's location is no slot.
    EXPECT_EQ(lists.accessoriesData, "Hat;icons/hat.dds:||Sword;NoIconFound:|||Bare;:|");
    EXPECT_EQ(lists.npcIcons, "a.dds:");
    EXPECT_EQ(lists.skills, "33|Zap:");
    EXPECT_EQ(lists.vendorLoot, "15|Shop:");
    EXPECT_EQ(lists.animationSets, "human|Walker:");
    EXPECT_EQ(lists.eyesStyles, "1|eye.dds:8||");
    EXPECT_EQ(lists.eyebrowsStyles, "1|brow.dds:3||");
    // No table of mouth decals was added, so the list is empty but keeps its count and its
    // separators.
    EXPECT_EQ(lists.mouthStyles, "0||");
    // A decal number without a table gives the text "invalid" and not an empty list.
    EXPECT_EQ(creator.GetAvailableDecals(5), "invalid");
    EXPECT_EQ(QMNPCCreator::GetDecalTableName(0), u"invalid");
    EXPECT_EQ(QMNPCCreator::PackBrickColor(1.0f, 1.0f, 1.0f), 0xFFFFFF);
}

TEST_F(NPCCreatorTest, AnEmptyAnimationDescriptionSendsNoRenderLine)
{
    // Changes the fixture row in place: the first row of the table is the "Walker" set that render
    // component 2500 uses.
    data.tables[u"AnimationIndex"][0][u"AnimationIndex"][u"description"].SetWString(u"");
    // Called directly, so a single component is tried without selecting the NPC and getting its
    // other lines.
    creator.SendComponentToUI(2, 2500, 500);
    EXPECT_TRUE(FormLines().empty());
    // The same ids under component type 3, which has no line in the form.
    creator.SendComponentToUI(3, 2500, 500);
    EXPECT_TRUE(FormLines().empty());
}

// The same sequences on a throw-away SQLite file through unixODBC, and on the tests' PostgreSQL server, with
// our procedure bodies (the server's as functions, called by parameter name).
class NPCCreatorOnDatabaseTest : public NPCCreatorTest,
                                 public ::testing::WithParamInterface<OdbcTestDatabase::Kind>
{
protected:
    // Builds a fresh database of the kind under test and then points the helpers at a second
    // creator that works on it. The base fixture's recording creator stays in place but gets no
    // messages. The game data still comes from the fixture's tables.
    void SetUp() override
    {
        file = std::make_unique<OdbcTestDatabase>(GetParam());
        // The answer is the reason why this kind cannot be tested here, or empty. Skipping leaves
        // the function at once, so nothing below runs without a server.
        const std::string why = file->FindServer();
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(file->Create("NPCCreator"));
        // A session of its own creates the tables, before the manager exists, and is closed before
        // the manager connects.
        KYNODBCSession session(file->dialect);
        ASSERT_TRUE(session.Connect(file->server, file->database, file->user, file->password, 5, 20));
        for (const std::u16string& statement : EditorTablesSchema(file->dialect))
        {
            KynNameValue unused;
            ASSERT_EQ(session.Execute(statement, {}, unused, KYNDBSession::kStatement),
                      KYNDBSession::kSuccess);
        }
        session.Disconnect();
        // A copy: the editor's procedures are added for the manager, while the test database keeps
        // its plain dialect.
        KYNDBDialect dialect = file->dialect;
        AddEditorProcedures(dialect);
        // This is the derived fixture's own manager, whose name hides the one in the base. It too
        // has one session, so Send's checks mean the same here.
        database = std::make_unique<KYNDBConnectionManager>(file->Settings(1), dialect);
        ASSERT_TRUE(database->IsReady());
        onFile.SetDBConnection(database.get());
        // Both pointers change together, so that Send looks at the manager that the new creator
        // uses.
        sessions = database.get();
        target = &onFile;
    }
    void TearDown() override
    {
        // The creator is shut down while its manager still exists. GoogleTest also calls this
        // after a skipped SetUp, when there is no manager yet; resetting an empty pointer does
        // nothing.
        onFile.Shutdown();
        database.reset();
    }
    // Counts the rows of a table in the real database. The fixture's game data is not in it, so
    // the count covers what the procedures wrote: "Objects" has one row after the first NPC,
    // although the fixture knows several objects.
    size_t Count(const char16_t* table)
    {
        TMapMappedObjects rows;
        database->Query(rows, {{table, 0}}, {}, nullptr, -1);
        return rows.size();
    }

    // Declared first and so destroyed last, after the manager that is connected to the database.
    std::unique_ptr<OdbcTestDatabase> file;
    std::unique_ptr<KYNDBConnectionManager> database;
    QMNPCCreator onFile{[] { return 0; }};
};

TEST_P(NPCCreatorOnDatabaseTest, AFailedStepKeepsEarlierRowsAndTheNextNPCIsCreated)
{
    Send<InitNPCCreatorQMMsg>();
    // 7094 fails on an unknown type; the sequence after it writes the whole NPC.
    Types(u"Nobody", u"Rock");
    Object(u"N", u"d");
    Types(u"Vendor", u"Mannik");
    Object(u"N", u"d");
    Mannik();
    Render();
    Components({u"Hat;icons/hat.dds", u"none", u"none", u"none", u"none", u"none"}, -1, 33);
    EXPECT_EQ(Failures().size(), 1u);
    EXPECT_EQ(Count(u"Objects"), 1u);
    EXPECT_EQ(Count(u"MannikComponent"), 1u);
    EXPECT_EQ(Count(u"RenderComponent"), 1u);
    EXPECT_EQ(Count(u"InventoryComponent"), 1u);
    EXPECT_EQ(Count(u"ObjectSkills"), 1u);
    const size_t registered = Count(u"ComponentsRegistry");
    // At least one registry row for each of five components; the exact number is left to the
    // procedure. It is kept to be compared after the failed NPC.
    EXPECT_GE(registered, 5u);

    // The render step fails (no render asset for this type): the object and Mannik rows written before it
    // stay, and nothing is registered.
    data.tables[u"NPCCreateData"][0][u"NPCCreateData"][u"RenderAsset"].SetWString(u"");
    Types(u"Vendor", u"Mannik");
    Object(u"M", u"d");
    Mannik();
    Render();
    Components(kNoKeys, -1, -1);
    // One failure more than before: the last step, which finds the NPC already failed, posts none
    // of its own.
    EXPECT_EQ(Failures().size(), 2u);
    EXPECT_EQ(Count(u"Objects"), 2u);
    EXPECT_EQ(Count(u"MannikComponent"), 2u);
    EXPECT_EQ(Count(u"RenderComponent"), 1u);
    EXPECT_EQ(Count(u"ComponentsRegistry"), registered);

    // A skill set on its own while editing, then another NPC selected: the row stays.
    Send<LevelMsg7100>(
        [](LevelMsg7100& m)
        {
            m.templateID = 500;
            m.objectID = 42;
        });
    Send<LevelMsg7098>([](LevelMsg7098& m) { m.value = 34; });
    Send<LevelMsg7100>(
        [](LevelMsg7100& m)
        {
            m.templateID = 600;
            m.objectID = 43;
        });
    // One row from the NPC created above, with skill 33, and one from the edit, with skill 34.
    EXPECT_EQ(Count(u"ObjectSkills"), 2u);
}

// Runs the test once for each kind of database and puts the kind's name in the test's name, so a
// failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(Drivers, NPCCreatorOnDatabaseTest, ::testing::ValuesIn(OdbcTestDatabase::kKinds),
                         OdbcTestDatabase::KindName);
} // namespace
