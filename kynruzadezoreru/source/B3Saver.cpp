/*
 * Saves a brick model as a blueprint: the compressed model goes to the server in one request, and
 * the answer is matched to it by request id. An explicit save first writes a local copy under a
 * fresh name, which a good answer moves to the blueprint's own model file and a bad one deletes.
 * Autosaves share the request building but write no copy and show nothing. Each kind has its own
 * pending id, where zero means nothing is waiting. The last explicit blueprint is remembered, so
 * that the next save can name it as its predecessor.
 */
#include "kynruzadezoreru/B3Saver.h"

#include "BBBUIMessages.h"
#include "kynruzadezoreru/BlueprintBytes.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetInventoryList.h"
#include "gamemessages/GetInventorySize.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynresmgr2/ChunkedCompression.h"
#include "kynutil/KynFileSystem.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/SafeFileWriter.h"

#include <cstdio>
#include <ctime>
#include <cwctype>
#include <filesystem>
#include <limits>
#include <random>

namespace
{
constexpr double kSaverTooltipTime = 0.0;
constexpr const char16_t* kCopyFolder = u"BrickModels";
constexpr const char16_t* kModelExtension = u".qbxml";

void DisplayATooltip(KYNInterfaceTable& table, const std::u16string& text)
{
    BBBUI::SendTooltip(table, text, kSaverTooltipTime);
}

void ShowKey(KYNInterfaceTable& table, const char16_t* key)
{
    DisplayATooltip(table, BBBUI::Localize(key));
}

bool IsSpace(char16_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// The texts of the server's result codes 1 to 7 after the failure text.
constexpr const char16_t* kResultTexts[] = {
    u"BBB_COULD_NOT_BEGIN_TRANSACTION", u"BBB_COULD_NOT_SAVE_BP", u"BBB_COULD_NOT_END_TRANSACTION",
    u"BBB_COULD_NOT_SAVE_FILES",        u"BBB_BAD_INPUT",         u"BBB_NOT_ENOUGH_BRICKS",
    u"BBB_SAVE_INVENTORY_FULL"};

// The bad-word test of names and descriptions: every text passes.
bool HasBadWords(const std::u16string&)
{
    return false;
}

bool RemoveHostFile(const std::u16string& path)
{
    std::error_code failed;
    return std::filesystem::remove(KynHostPath::Resolve(path), failed);
}
} // namespace

int64_t B3Saver::LocalTimeStamp()
{
    tzset();
    return static_cast<int64_t>(std::time(nullptr)) + static_cast<int64_t>(timezone);
}

B3Saver::B3Saver(KYNInterfaceTable& table) : mTable(table), mClock(&B3Saver::LocalTimeStamp) {}

KYNOBJID B3Saver::LocalCharacter()
{
    KYNMsg5004 local;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

KYNOBJID B3Saver::NewObjectId()
{
    KYNGetNewObjectIDMsg fresh;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &fresh, KYN_MSG_SITE);
    return fresh.newID;
}

bool B3Saver::saveProperly(const BBBMsg2020& record, std::vector<uint8_t> bytes, const NiPoint3& boundsMin,
                           const NiPoint3& boundsMax)
{
    // These texts and flags are stored even when the save is refused below, and later autosaves
    // send them too.
    mMetadata.name = record.name;
    mMetadata.description = record.description;
    mMetadata.unusedText = record.unusedText;
    mMetadata.locked = record.locked;
    mMetadata.moderate = record.moderate;
    mMetadata.isNew = record.isNew;
    mModelBytes = std::move(bytes);
    const std::u16string& name = mMetadata.name;
    const char16_t* refusal = nullptr;
    // The first reason that applies wins. The empty test must come first, since front and back
    // need a character; a name such as " house" is refused for its leading space.
    if (name.empty() || IsSpace(name.front()) || IsSpace(name.back()))
    {
        refusal = u"BBB_SAVE_INVALID_NAME";
    }
    else if (HasBadWords(name) || HasBadWords(mMetadata.description))
    {
        refusal = u"BBB_SAVE_BAD_WORDS";
    }
    else if (isInventoryFull())
    {
        refusal = u"BBB_SAVE_INVENTORY_FULL";
    }
    else if (mPendingSave != 0)
    {
        refusal = u"BBB_SAVE_WAIT_FOR_PREVIOUS";
    }
    if (refusal != nullptr)
    {
        ShowKey(mTable, refusal);
        mModelBytes.clear();
        return false;
    }
    if (mMetadata.description.empty())
    {
        // An empty description goes out as a single space, two bytes in the packet.
        mMetadata.description = u" ";
    }
    ShowKey(mTable, u"BBB_SAVING_BLUEPRINT");

    // By now no other explicit save is waiting, so the old path may be overwritten; while one
    // waits, its answer still needs the path to find the copy.
    mTemporaryPath = FreshCopyPath();
    CreateDirectoryTree(mTemporaryPath, true);
    mCopyWritten = false;
    // An empty model writes no copy but is still sent; renameAllFiles then finds nothing to move.
    if (!mModelBytes.empty())
    {
        mCopyWritten = SafeFileWriter::WriteWholeFile(mTemporaryPath + kModelExtension, mModelBytes.data(),
                                                      mModelBytes.size());
        if (!mCopyWritten)
        {
            // The blueprint's model file is made from this copy: without it the server is not asked to keep
            // a blueprint the client could not show, and the player learns that nothing was saved.
            GetKynLogger().LogF(3, u"Blueprint not saved: its model copy %s could not be written",
                                mTemporaryPath.c_str());
            ShowFilesNotSaved(mMetadata.isNew || mLastBlueprint.id == 0);
            mModelBytes.clear();
            return false;
        }
    }

    mRequest.timeStamp = mClock();
    mRequest.recordValue2 = 1;
    mBoundsMin = boundsMin;
    mBoundsMax = boundsMax;
    mRequest.requestId = NewObjectId();
    // Noted before the request is built, because requestBlueprintSave sets it back to zero when
    // the packet cannot be sent.
    mPendingSave = mRequest.requestId;
    mCharacter = LocalCharacter();
    mRequest.isAutosave = 0;
    mRequest.reserved = 0;
    // Zero as the previous id marks a new blueprint, owned and created by the local character.
    // Otherwise the last blueprint's id, owner, creator and types are carried over from its
    // record.
    if (mMetadata.isNew || mLastBlueprint.id == 0)
    {
        mRequest.previousBlueprintId = 0;
        mRequest.ownerId = mCharacter;
        mRequest.creatorId = mCharacter;
        mRequest.recordValue1 = 1;
        mRequest.recordValue3 = 1;
    }
    else
    {
        mRequest.previousBlueprintId = mLastBlueprint.id;
        mRequest.ownerId = mLastBlueprint.OriginatorID;
        mRequest.creatorId = mLastBlueprint.CreatorID;
        mRequest.recordValue1 = mLastBlueprint.eInstanceType;
        mRequest.recordValue3 = mLastBlueprint.eBuildType;
    }
    requestBlueprintSave();
    return true;
}

// A fresh name in the copy folder: up to four hexadecimal digits, used by no file with or without the model
// extension.
std::u16string B3Saver::FreshCopyPath()
{
    std::u16string folder = mCopyFolder;
    if (folder.empty())
    {
        folder = GetPathInCurrentDirectory(kCopyFolder);
    }
    static std::minstd_rand numbers(std::random_device{}());
    // The search starts at a random name and wraps round, so each of the 65536 names is tried at
    // most once: from FFFF the next is 0.
    const uint32_t start = numbers() & 0xFFFFu;
    for (uint32_t step = 0; step < 0x10000u; ++step)
    {
        char name[8];
        std::snprintf(name, sizeof(name), "%X", static_cast<unsigned>((start + step) & 0xFFFFu));
        const std::u16string path =
            folder + u"\\" + std::u16string(name, name + std::char_traits<char>::length(name));
        if (!FileExists(path) && !FileExists(path + kModelExtension))
        {
            return path;
        }
    }
    // Every name is taken: the copy is made beside them under a name of its own.
    return folder + u"\\model";
}

bool B3Saver::isInventoryFull()
{
    const KYNOBJID character = LocalCharacter();
    GameMsgWrapper<GetInventorySize> size(character);
    size.msg.inventoryType = kModelsBag;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &size, KYN_MSG_SITE);
    GameMsgWrapper<GetInventoryList> list(character);
    list.msg.inventoryType = kModelsBag;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &list, KYN_MSG_SITE);
    // A list that has not yet been synchronised says nothing about the bag, so it does not block a
    // save. With 20 places, 20 items count as full and 19 do not.
    return list.msg.bSynched && list.msg.inventoryList.size() >= size.msg.size;
}

bool B3Saver::doAutosave(const std::vector<uint8_t>& bytes, const NiPoint3& boundsMin,
                         const NiPoint3& boundsMax)
{
    // An unchanged model is not sent again. Before the first autosave nothing is remembered, so an
    // empty model is skipped too.
    if (bytes == mLastAutosaveBytes)
    {
        return false;
    }
    mModelBytes = bytes;
    mLastAutosaveBytes = bytes;
    mRequest.recordValue2 = 1;
    mBoundsMin = boundsMin;
    mBoundsMax = boundsMax;
    mRequest.requestId = NewObjectId();
    // A newer autosave takes over this id, so an answer to an earlier one no longer matches and is
    // ignored.
    mPendingAutosave = mRequest.requestId;
    mCharacter = LocalCharacter();
    // mRequest is shared with explicit saves, so its fields are set anew here and nothing of the
    // last explicit request is sent along.
    mRequest.isAutosave = 1;
    mRequest.reserved = 0;
    mRequest.previousBlueprintId = 0;
    mRequest.ownerId = mCharacter;
    mRequest.creatorId = mCharacter;
    mRequest.recordValue1 = 1;
    mRequest.recordValue3 = 1;
    mRequest.timeStamp = mClock();
    requestBlueprintSave();
    return true;
}

int32_t B3Saver::Moderation()
{
    KYNMsg5001 world;
    world.tableName = u"WorldConfig";
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &world, KYN_MSG_SITE);
    // A missing row and a missing column are treated differently: without a row the model counts
    // as moderated, but a row without a readable value gives unmoderated.
    if (world.row == nullptr)
    {
        return kModerated;
    }
    bool moderate = false;
    if (!GetDBValueBool(world.row, u"WorldConfig", u"modelModerateOnCreate", moderate))
    {
        moderate = false;
    }
    return moderate ? kModerated : kUnmoderated;
}

std::vector<uint8_t> B3Saver::BuildSaveRequest(const Request& request, const BBBMsg2020& metadata,
                                               const NiPoint3& boundsMin, const NiPoint3& boundsMax,
                                               int32_t moderation, const std::vector<uint8_t>& data)
{
    // Text lengths travel as bytes in 16 bits at two bytes a unit, so 32767 units, or 65534 bytes,
    // is the longest text that fits. Longer texts or too much data give an empty packet, which the
    // caller takes as a refusal.
    constexpr size_t kMaxUnits = std::numeric_limits<uint16_t>::max() / 2;
    if (metadata.name.size() > kMaxUnits || metadata.description.size() > kMaxUnits ||
        data.size() > std::numeric_limits<uint32_t>::max() - kSaveRequestHeader - 2 * 2 * kMaxUnits)
    {
        return {};
    }
    // The fields have no names in the packet, so their order and width are what gives them
    // meaning.
    BlueprintBytes::Writer out;
    out.U16(KYN_CONN_WORLD);
    out.U32(MSG_WORLD_CLIENT_BLUEPRINT_SAVE_REQUEST);
    out.U8(0);
    out.I32(request.isAutosave);
    out.I64(static_cast<int64_t>(request.requestId));
    out.I64(request.reserved);
    out.I32(request.recordValue1);
    out.I32(request.recordValue2);
    out.I32(request.recordValue3);
    out.I64(static_cast<int64_t>(request.creatorId));
    out.I64(request.timeStamp);
    out.I64(static_cast<int64_t>(request.previousBlueprintId));
    out.I64(static_cast<int64_t>(request.ownerId));
    out.U8(metadata.locked ? 1 : 0);
    // A name of three units is announced as 6 bytes; the three lengths come before the texts and
    // data they measure.
    out.U16(static_cast<uint16_t>(2 * metadata.name.size()));
    out.U16(static_cast<uint16_t>(2 * metadata.description.size()));
    out.U32(static_cast<uint32_t>(data.size()));
    for (const NiPoint3* point : {&boundsMin, &boundsMax})
    {
        out.F32(point->x);
        out.F32(point->y);
        out.F32(point->z);
    }
    out.I32(moderation);
    out.UTF16(metadata.name);
    out.UTF16(metadata.description);
    out.Bytes(data.data(), data.size());
    return out.Take();
}

void B3Saver::requestBlueprintSave()
{
    const int32_t moderation = Moderation();
    std::vector<uint8_t> data;
    if (!mModelBytes.empty())
    {
        data = CompressChunked(mModelBytes.data(), mModelBytes.size());
    }
    const std::vector<uint8_t> packet =
        BuildSaveRequest(mRequest, mMetadata, mBoundsMin, mBoundsMax, moderation, data);
    // The message carries its length as a signed 32-bit number, so a packet above 2147483647 bytes
    // is refused like one that could not be built.
    if (packet.empty() || packet.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    {
        GetKynLogger().LogF(3, u"Blueprint save request %lld not sent: a text or the model is too long",
                            static_cast<long long>(mRequest.requestId));
        // No answer will come: the request waits for nothing.
        (mRequest.isAutosave != 0 ? mPendingAutosave : mPendingSave) = 0;
    }
    else
    {
        NetworkSendPacketMsg send;
        send.packet = packet.data();
        send.length = static_cast<int32_t>(packet.size());
        mTable.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &send, KYN_MSG_SITE);
    }
    // The packet has its own compressed copy, so the raw model can go, whether it was sent or not.
    mModelBytes.clear();
    if (mRequest.isAutosave != 0)
    {
        // The blueprint record is the explicit saves'; an autosave's values are always those of a new one.
        return;
    }
    // The record is started afresh from what was requested; its id is filled in by
    // handleSaveResponse when the server accepts.
    mLastBlueprint = BlueprintMetadata();
    mLastBlueprint.bModifyForbid = mMetadata.locked;
    mLastBlueprint.CreatorID = mRequest.creatorId;
    mLastBlueprint.dtCreate = mRequest.timeStamp;
    mLastBlueprint.eInstanceType = mRequest.recordValue1;
    mLastBlueprint.eCategory = mRequest.recordValue2;
    mLastBlueprint.eBuildType = mRequest.recordValue3;
    mLastBlueprint.OriginatorID = mRequest.ownerId;
    mLastBlueprint.PreviousID = mRequest.previousBlueprintId;
    mLastBlueprint.sName = mMetadata.name;
    mLastBlueprint.sDescription = mMetadata.description;
    mLastBlueprint.vBoundsMin = mBoundsMin;
    mLastBlueprint.vBoundsMax = mBoundsMax;
}

B3Saver::Answer B3Saver::handleSaveResponse(const uint8_t* packet, uint32_t length)
{
    BlueprintBytes::SaveAnswer answer;
    if (!BlueprintBytes::ReadSaveAnswer(packet, length, answer))
    {
        GetKynLogger().LogF(3, u"Blueprint save answer of %u bytes dropped: its fields need %u",
                            static_cast<unsigned>(length), static_cast<unsigned>(kSaveAnswerLength));
        return Answer::Ignored;
    }
    // Zero marks an idle pending id, so an answer with id zero would otherwise match when no
    // autosave waits.
    if (answer.requestId == 0)
    {
        return Answer::Ignored;
    }
    if (answer.requestId == mPendingAutosave)
    {
        // Autosaves are silent and leave the explicit save's copy and blueprint alone.
        mPendingAutosave = 0;
        return Answer::Autosave;
    }
    // Answers to saves that were given up or reset end here, as the pending id no longer matches.
    if (answer.requestId != mPendingSave)
    {
        return Answer::Ignored;
    }
    // Starts as true so that a refusal by the server is not mistaken for a failure to move the
    // file.
    bool moved = true;
    if (answer.resultCode == 0)
    {
        mLastBlueprint.id = answer.blueprintId;
        moved = renameAllFiles(answer.blueprintId);
    }
    // Either failure makes the copy useless, whether the server refused or the move went wrong.
    if (!moved || answer.resultCode != 0)
    {
        DeleteLocalCopy();
    }
    mPendingSave = 0;
    const bool saved = answer.resultCode == 0 && answer.saveKind != 1 && moved;
    if (answer.saveKind == 1)
    {
        return saved ? Answer::ExplicitSaved : Answer::ExplicitFailed;
    }
    const bool created = answer.saveKind == 0;
    if (!moved)
    {
        // The model file on disk is the old one (or none): the area keeps the model, so that it can be
        // saved again.
        ShowFilesNotSaved(created);
        return Answer::ExplicitFailed;
    }
    const std::u16string failure = created ? BBBUI::Localize(u"BBB_CREATE_FAILED") : u"Save failed";
    if (answer.resultCode == 0)
    {
        const std::u16string success =
            created ? BBBUI::Localize(u"BBB_YOU_HAVE_NEW_BLUEPRINT") : u"Save succeeded";
        BBBUI::SendTooltip(mTable, success + u" " + mLastBlueprint.sName, kSaverTooltipTime);
        GetKynLogger().LogF(2, u"Blueprint %lld saved: %s", static_cast<long long>(answer.blueprintId),
                            mLastBlueprint.sName.c_str());
    }
    else if (answer.resultCode >= 1 && answer.resultCode <= 7)
    {
        // Codes start at 1 and the table at 0: code 7 takes entry 6, the text for a full
        // inventory. Codes outside 0 to 7 show nothing.
        BBBUI::SendTooltip(mTable, failure + u" " + BBBUI::Localize(kResultTexts[answer.resultCode - 1]),
                           kSaverTooltipTime);
    }
    return saved ? Answer::ExplicitSaved : Answer::ExplicitFailed;
}

bool B3Saver::renameAllFiles(KYNOBJID blueprintId)
{
    KYNGetUserModelFileNamesMsg names;
    names.modelID = blueprintId;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &names, KYN_MSG_SITE);
    if (!mCopyWritten || mTemporaryPath.empty() || names.modelFile.empty())
    {
        // No copy was made (an empty model), or the blueprint has no file of its own: nothing to move.
        return true;
    }
    CreateDirectoryTree(names.modelFile, true);
    const std::string from = KynHostPath::Resolve(mTemporaryPath + kModelExtension);
    const std::string to = KynHostPath::Resolve(names.modelFile);
    std::error_code failed;
    // Renaming puts the finished copy in the place of an older model file in one step, instead of
    // writing the bytes a second time.
    std::filesystem::rename(from, to, failed);
    if (failed)
    {
        GetKynLogger().LogF(3, u"Blueprint %lld: its model copy could not replace %s",
                            static_cast<long long>(blueprintId), names.modelFile.c_str());
        return false;
    }
    mCopyWritten = false;
    SafeFileWriter::SyncFolderOf(to);
    return true;
}

void B3Saver::ShowFilesNotSaved(bool created)
{
    const std::u16string failure = created ? BBBUI::Localize(u"BBB_CREATE_FAILED") : u"Save failed";
    BBBUI::SendTooltip(mTable, failure + u" " + BBBUI::Localize(u"BBB_COULD_NOT_SAVE_FILES"),
                       kSaverTooltipTime);
}

void B3Saver::DeleteLocalCopy()
{
    if (!mTemporaryPath.empty())
    {
        // The result is ignored: a copy that was not written or has been moved is simply not
        // there.
        RemoveHostFile(mTemporaryPath + kModelExtension);
    }
    mCopyWritten = false;
}

bool B3Saver::cancelPendingSave()
{
    if (mPendingSave == 0)
    {
        return false;
    }
    DeleteLocalCopy();
    mModelBytes.clear();
    // The request itself cannot be called back; clearing the id makes handleSaveResponse ignore a
    // late answer.
    mPendingSave = 0;
    ShowKey(mTable, u"BBB_SAVE_GAVE_UP");
    return true;
}

void B3Saver::reset()
{
    DeleteLocalCopy();
    mModelBytes.clear();
    mPendingSave = 0;
    // Without an id the next explicit save is sent as a new blueprint. A waiting autosave and the
    // remembered autosave bytes stay.
    mLastBlueprint.id = 0;
}

bool B3Saver::saveModelFile(const std::u16string& path, const std::vector<uint8_t>& bytes)
{
    // The path comes without the extension, which is added here. Empty bytes count as a failure,
    // so an existing file is not replaced by an empty one.
    return !bytes.empty() &&
           SafeFileWriter::WriteWholeFile(path + kModelExtension, bytes.data(), bytes.size());
}
