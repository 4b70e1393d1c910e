/*
 * Sets up the build manager with fake answers for what blueprint saving and loading asks of the
 * outside, and supplies helpers to build server packets and read back the ones sent. The
 * constructor installs the answers and the destructor takes them down in a fixed order. A case
 * calls Enter() or EnterSettled(), acts on the manager, feeds it replies through the Answer
 * helpers and inspects the result with Sent() and Read(). Incoming and outgoing packets share a
 * seven-byte header with the packet id at byte 2, and the numbers after it are little-endian. The
 * public switches are read when a question arrives, so a case may change them after construction.
 */
#pragma once

#include "BuildEditsFixture.h"

#include "kynruzadezoreru/BBBMsg2001.h"
#include "kynruzadezoreru/BlueprintBytes.h"

#include "client/KYNMainStateMachine.h"
#include "database/TMapMappedObjects.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetInventoryList.h"
#include "gamemessages/GetInventorySize.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kynresmgr2/ChunkedCompression.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynStringConvert.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// The build manager entered over the fake brick library, with the world server's side in the case's hands:
// the packets sent to the network interface are kept, new object ids count up from 5001, the WorldConfig row
// says whether new models are moderated, the models bag has a size, and the model copies go to a folder of the
// case's own (removed at its end). The clock is fixed.
class BlueprintTest : public BuildEditsTest
{
protected:
    static constexpr int64_t kStamp = 1765000000 + 3600;

    BlueprintTest() : network(KYN_INTERFACE_NETWORK)
    {
        table.RegisterInterface(&network);
        network.Answer<NetworkSendPacketMsg>(
            [this](NetworkSendPacketMsg& send)
            {
                // Copies the bytes, so a case can examine the packet after the send has returned
                // and its buffer is gone.
                packets.emplace_back(send.packet, send.packet + send.length);
                return true;
            });
        objects.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& fresh)
            {
                // Incremented before use, so lastID is also the id most recently handed out.
                fresh.newID = ++lastID;
                return true;
            });
        objects.Answer<KYNMsg5001>(
            [this](KYNMsg5001& query)
            {
                // Returning false leaves the query unanswered, which is how a case with
                // worldConfig off plays a missing row.
                if (query.tableName != u"WorldConfig" || !worldConfig)
                {
                    return false;
                }
                (*worldRow)[u"WorldConfig"][u"modelModerateOnCreate"].SetBool(moderateOnCreate);
                // The query receives a plain pointer; the fixture keeps ownership of the row
                // through worldRow.
                query.row = worldRow.get();
                return true;
            });
        objects.Answer<KYNGetUserModelFileNamesMsg>(
            [this](KYNGetUserModelFileNamesMsg& names)
            {
                names.modelFile = Wide(folder / "user" / std::to_string(names.modelID) / "model.qbxml");
                return true;
            });
        // The models bag answers in front of the fake inventory.
        const auto next = objects.scripted[GameMsgWrapperBase::kMessageID];
        objects.scripted[GameMsgWrapperBase::kMessageID] = [this, next](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            GameMessageBase& game = wrapper.GetGameMessage();
            if (game.messageID == GetInventorySize::kID)
            {
                // The size is given for whichever inventory type is asked about, whereas the list
                // below is answered for the models bag alone.
                static_cast<GetInventorySize&>(game).size = modelsBagSize;
                return true;
            }
            if (game.messageID == GetInventoryList::kID &&
                static_cast<GetInventoryList&>(game).inventoryType == B3Saver::kModelsBag)
            {
                auto& list = static_cast<GetInventoryList&>(game);
                list.bSynched = true;
                for (uint32_t i = 0; i < modelsInBag; ++i)
                {
                    // Each entry needs its own key: with modelsInBag at 2 the keys are 9000000 and
                    // 9000001. The items themselves are default ones, so just their number carries
                    // meaning.
                    list.inventoryList[9000000 + i] = InventoryItem();
                }
                return true;
            }
            return next(message);
        };
        folder = std::filesystem::temp_directory_path() /
                 ("blueprints-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        saver().SetCopyFolder(Wide(folder / "BrickModels"));
        saver().SetClock([] { return kStamp; });
        counts->sceneBox = BRIK::BoundingBox(1.0f, 0.0f, 2.0f, 5.0f, 3.0f, 8.0f);
        database->OwnScene().saved = "saved model";
        // The state machine is global to the process, so the one found here is set aside and given
        // back in the destructor.
        previousMachine = std::move(GetKYNMainStateMachine());
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
    }
    ~BlueprintTest() override
    {
        manager->GetInputHandler().SetManager(nullptr);
        if (manager->IsActive())
        {
            // Leaving happens while the network fake is still registered and the fixture's state
            // machine is still in place, so whatever the manager does on the way out meets the
            // same surroundings as during the case.
            manager->Deactivate(1);
        }
        GetKYNMainStateMachine() = std::move(previousMachine);
        // The network member belongs to this class and is destroyed before the base class's table,
        // which would otherwise keep a pointer to a dead object.
        table.UnregisterInterface(&network);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static std::u16string Wide(const std::filesystem::path& path) { return UTF8ToWString(path.string()); }
    B3Saver& saver() { return manager->GetSaver(); }

    void Enter()
    {
        BBBMsg2001 entry;
        manager->Activate(entry);
        GiveModels(1);
    }
    // Entered, with the server's answer that no autosave is stored.
    void EnterSettled()
    {
        Enter();
        AnswerAutosave(false, {});
    }

    // The answers as the network client hands them over.
    static std::vector<uint8_t> Header(uint32_t packetID)
    {
        // Only the lowest byte of the id is stored, so this works for ids up to 255. Answers begin
        // with 5.
        return {5, 0, static_cast<uint8_t>(packetID), 0, 0, 0, 0};
    }
    static void Put(std::vector<uint8_t>& out, uint64_t value, int bytes)
    {
        // Lowest byte first: the value 0x0123 in two bytes becomes 0x23, 0x01. Higher bytes beyond
        // the given count are dropped.
        for (int i = 0; i < bytes; ++i)
        {
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    }
    static std::vector<uint8_t> SaveAnswer(KYNOBJID request, KYNOBJID blueprint, int32_t kind, int32_t code)
    {
        // The layout is header 7, request 8, blueprint 8, a zero field 8, kind 4 and code 4,
        // together 39 bytes.
        std::vector<uint8_t> packet = Header(20);
        Put(packet, request, 8);
        Put(packet, blueprint, 8);
        Put(packet, 0, 8);
        Put(packet, static_cast<uint32_t>(kind), 4);
        Put(packet, static_cast<uint32_t>(code), 4);
        return packet;
    }
    static std::vector<uint8_t> AutosaveAnswer(bool found, const std::vector<uint8_t>& data)
    {
        // The flag sits at byte 7, the data length at bytes 8 to 11 and the data from byte 12.
        // Flag and data are independent, so a "not found" answer can still carry a model.
        std::vector<uint8_t> packet = Header(21);
        packet.push_back(found ? 1 : 0);
        Put(packet, data.size(), 4);
        packet.insert(packet.end(), data.begin(), data.end());
        return packet;
    }
    static std::vector<uint8_t> ItemAnswer(bool success, KYNOBJID item)
    {
        // Sixteen bytes: the header, one byte for success and eight for the item id.
        std::vector<uint8_t> packet = Header(22);
        packet.push_back(success ? 1 : 0);
        Put(packet, item, 8);
        return packet;
    }
    static std::vector<uint8_t> Compressed(const std::string& model)
    {
        return CompressChunked(reinterpret_cast<const uint8_t*>(model.data()), model.size());
    }
    void AnswerSave(KYNOBJID request, KYNOBJID blueprint, int32_t kind, int32_t code)
    {
        const std::vector<uint8_t> packet = SaveAnswer(request, blueprint, kind, code);
        // Handed straight to the manager, past the network fake, so answers do not appear among
        // the kept packets.
        manager->HandleSaveResponse(packet.data(), static_cast<uint32_t>(packet.size()));
    }
    void AnswerAutosave(bool found, const std::vector<uint8_t>& data)
    {
        const std::vector<uint8_t> packet = AutosaveAnswer(found, data);
        manager->HandleAutosaveLoadResponse(packet.data(), static_cast<uint32_t>(packet.size()));
    }

    // The UI's save dialog.
    static GFxValue SaveArgs(const char* name, const char* description, bool isNew = true, double locked = 0.0)
    {
        GFxValue args;
        args.SetObject();
        args.GetOrCreateMember("name").SetString(name);
        args.GetOrCreateMember("description").SetString(description);
        args.GetOrCreateMember("locked").SetNumber(locked);
        args.GetOrCreateMember("moderate").SetNumber(0.0);
        args.GetOrCreateMember("isNew").SetBoolean(isNew);
        return args;
    }

    // The packets of one id sent since the case began.
    std::vector<std::vector<uint8_t>> Sent(uint32_t packetID) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const std::vector<uint8_t>& packet : packets)
        {
            // The size test comes first because the indexing that follows is unchecked. Bytes 3 to
            // 5 must be zero, which limits the search to ids below 256.
            if (packet.size() >= 7 && packet[2] == packetID && packet[3] == 0 && packet[4] == 0 && packet[5] == 0)
            {
                found.push_back(packet);
            }
        }
        return found;
    }
    static uint64_t Read(const std::vector<uint8_t>& packet, size_t offset, int bytes)
    {
        uint64_t value = 0;
        // The reverse of Put(): it starts at the highest byte, so 0x23, 0x01 reads back as 0x0123.
        // A field that runs past the packet's end throws from at() instead of yielding a wrong
        // number.
        for (int i = bytes - 1; i >= 0; --i)
        {
            value = (value << 8) | packet.at(offset + static_cast<size_t>(i));
        }
        return value;
    }
    std::vector<std::u16string> TooltipTexts() const
    {
        std::vector<std::u16string> texts;
        // Tips that take an earlier one down are listed too, as the shown flag is not looked at.
        for (const Tooltip& tip : tooltips)
        {
            texts.push_back(tip.text);
        }
        return texts;
    }
    static bool Exists(const std::u16string& path) { return std::filesystem::exists(KynHostPath::Resolve(path)); }
    static std::string Contents(const std::filesystem::path& path)
    {
        // A file that cannot be opened gives an empty string, the same as an empty file. Use
        // Exists() when the difference matters.
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    RecordingInterface network;
    std::vector<std::vector<uint8_t>> packets;
    KYNOBJID lastID = 5000;
    bool worldConfig = true;
    bool moderateOnCreate = true;
    std::shared_ptr<TMapTableColumns> worldRow = std::make_shared<TMapTableColumns>();
    // Size and content are set separately; the bag is full once modelsInBag reaches this number.
    uint32_t modelsBagSize = 40;
    uint32_t modelsInBag = 0;
    std::filesystem::path folder;
    std::unique_ptr<StateMachine> previousMachine;
};
