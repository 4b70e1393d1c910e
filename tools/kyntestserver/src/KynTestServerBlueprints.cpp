// The world server's side of build mode's blueprints: save requests (the player's saves and the autosaves)
// stored per character, the autosave handed back on request and model items loaded by their blueprint id.

#include "kyntestserver/KynTestServer.h"

#include "gamemessages/BitStream.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynnetclient/PacketHeader.h"
#include "kynutil/BoundedReader.h"

namespace
{
// The save request's fields before its texts, counted from the body.
constexpr uint32_t kSaveFields = 101;
constexpr int32_t kKindCreated = 0;
constexpr int32_t kKindAutosave = 1;
constexpr int32_t kKindUpdated = 2;

// Writes the header into the packet first, so what a handler writes afterwards follows it as the
// message's fields.
void StartClientPacket(BitStream& packet, uint32_t packetID)
{
    PacketHeader header;
    header.connectionType = KYN_CONN_CLIENT;
    header.packetID = packetID;
    header.Write(packet);
}
} // namespace

// The character's entry is made on first use, and a model already held under the same id is
// replaced.
void KynTestServer::AddBlueprint(KYNOBJID character, KYNOBJID blueprint, std::vector<uint8_t> model)
{
    mStoredModels[character].blueprints[blueprint] = std::move(model);
}

// Null means nothing was ever stored for the character. Otherwise the pointer leads into
// mStoredModels itself, not to a copy.
const KynTestServer::StoredModels* KynTestServer::GetStoredModels(KYNOBJID character) const
{
    const auto found = mStoredModels.find(character);
    return found != mStoredModels.end() ? &found->second : nullptr;
}

void KynTestServer::HandleBlueprintSave(int32_t connection, const uint8_t* body, uint32_t length)
{
    BoundedReader in(body, length);
    int32_t isAutosave = 0;
    uint64_t request = 0;
    uint64_t previous = 0;
    uint16_t nameBytes = 0;
    uint16_t descriptionBytes = 0;
    uint32_t dataBytes = 0;
    in.ReadI32(isAutosave);
    in.ReadU64(request);
    in.Skip(8 + 12 + 8 + 8);
    in.ReadU64(previous);
    in.Skip(8 + 1);
    in.ReadU16(nameBytes);
    in.ReadU16(descriptionBytes);
    in.ReadU32(dataBytes);
    in.Skip(24 + 4);
    std::u16string name;
    // Both texts are sized in bytes, so an odd size cannot be UTF-16. The model must fill the rest
    // exactly: a 10-byte name, no description and 50 bytes of model make a body of 101 + 10 + 0 +
    // 50 = 161 bytes. A malformed request is counted but gets no answer.
    if (!in.Ok() || in.Offset() != kSaveFields || nameBytes % 2 != 0 || descriptionBytes % 2 != 0 ||
        !in.ReadUTF16(name, nameBytes / 2) || !in.Skip(descriptionBytes) ||
        in.Remaining() != dataBytes)
    {
        ++mReceived.malformed;
        return;
    }
    std::vector<uint8_t> model(in.Position(), in.Position() + dataBytes);
    ++mReceived.blueprintSaves;
    mReceived.autosaves += isAutosave != 0 ? 1 : 0;
    mReceived.blueprintNames.push_back(name);
    // The autosave flag wins over a previous id, so an autosave never erases a stored blueprint.
    const int32_t kind = isAutosave != 0 ? kKindAutosave : previous == 0 ? kKindCreated : kKindUpdated;
    KYNOBJID blueprint = 0;
    // With a nonzero result nothing is stored, yet the save stays counted and is answered with
    // that result and blueprint id 0.
    if (mBlueprintResult == 0)
    {
        StoredModels& stored = mStoredModels[mReceived.loggedIn];
        if (kind == kKindAutosave)
        {
            stored.hasAutosave = true;
            stored.autosave = std::move(model);
        }
        else
        {
            // An update also takes a new id: with previous 7 and the next id 12, model 7 is
            // dropped and the new one is stored and answered as 12.
            blueprint = mNextBlueprintID++;
            if (kind == kKindUpdated)
            {
                stored.blueprints.erase(previous);
            }
            stored.blueprints[blueprint] = std::move(model);
        }
    }
    BitStream answer;
    StartClientPacket(answer, MSG_CLIENT_BLUEPRINT_SAVE_RESPONSE);
    answer.Write(static_cast<uint64_t>(request));
    answer.Write(static_cast<uint64_t>(blueprint));
    answer.Write(uint64_t(0));
    answer.Write(kind);
    answer.Write(mBlueprintResult);
    Send(kRoleWorld, connection, answer);
}

void KynTestServer::HandleBlueprintLoadAutosave(int32_t connection)
{
    ++mReceived.autosaveLoads;
    const StoredModels* stored = GetStoredModels(mReceived.loggedIn);
    // The flag, not the size, tells whether there is an autosave: one saved with no bytes is
    // answered as found, with size 0.
    const bool found = stored != nullptr && stored->hasAutosave;
    BitStream answer;
    StartClientPacket(answer, MSG_CLIENT_BLUEPRINT_LOAD_RESPONSE_QBXML);
    answer.Write(static_cast<uint8_t>(found ? 1 : 0));
    answer.Write(static_cast<uint32_t>(found ? stored->autosave.size() : 0));
    if (found && !stored->autosave.empty())
    {
        answer.WriteBytes(stored->autosave.data(), static_cast<uint32_t>(stored->autosave.size()));
    }
    Send(kRoleWorld, connection, answer);
}

void KynTestServer::HandleBlueprintLoadItem(int32_t connection, BitStream& body)
{
    KYNOBJID item = 0;
    if (!body.Read(item))
    {
        return;
    }
    // Recorded before the lookup, so loads of unknown ids are listed too.
    mReceived.itemLoads.push_back(item);
    const StoredModels* stored = GetStoredModels(mReceived.loggedIn);
    const bool success = stored != nullptr && stored->blueprints.contains(item);
    BitStream answer;
    StartClientPacket(answer, MSG_CLIENT_BLUEPRINT_LOAD_RESPONSE_ITEMID);
    // The answer carries only the success flag and the id asked for, not the model's bytes.
    answer.Write(static_cast<uint8_t>(success ? 1 : 0));
    answer.Write(item);
    Send(kRoleWorld, connection, answer);
}
