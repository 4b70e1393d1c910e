#pragma once

#include "kynruzadezoreru/BBBMsg2020.h"

#include "gamemessages/BlueprintMetadata.h"
#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KYNInterfaceTable;

// Saves the model being built to the world server as a blueprint (the save request, packet 27 on the world
// connection) and handles the server's answer; also takes the silent autosaves the manager asks for. An
// explicit save and an autosave each have their own waiting slot, so that neither answer is lost to the
// other; the model copy on disk belongs to the explicit save alone.
class B3Saver
{
public:
    // The body values of one save request, in the order the packet carries them.
    struct Request
    {
        int32_t isAutosave = 0;
        KYNOBJID requestId = 0;
        int64_t reserved = 0;
        int32_t recordValue1 = 1;
        int32_t recordValue2 = 1;
        int32_t recordValue3 = 1;
        KYNOBJID creatorId = 0;
        int64_t timeStamp = 0;
        KYNOBJID previousBlueprintId = 0;
        KYNOBJID ownerId = 0;
    };
    // What one save answer did, for the manager's own step after it.
    enum class Answer
    {
        // Too short, or for no request that waits: nothing changed.
        Ignored,
        Autosave,
        ExplicitFailed,
        // The explicit save became a blueprint (result 0) and the answer is not an autosave's.
        ExplicitSaved,
    };

    static constexpr uint32_t kSaveRequestHeader = 108;
    static constexpr int32_t kModerated = 3;
    static constexpr int32_t kUnmoderated = 0;
    // Answers read at fixed offsets: the save answer's fields end 32 bytes into its body.
    static constexpr uint32_t kSaveAnswerLength = 7 + 32;
    // The models bag.
    static constexpr int32_t kModelsBag = 5;

    // Seconds since 1 January 1970 UTC plus the local zone's offset west of UTC in seconds, as the server
    // reads the time stamp of a save request.
    static int64_t LocalTimeStamp();

    explicit B3Saver(KYNInterfaceTable& table);

    // The clock of the time stamps (LocalTimeStamp unless a caller puts another in).
    void SetClock(std::function<int64_t()> clock) { mClock = std::move(clock); }
    // The folder of the explicit saves' model copies; empty: "BrickModels" in the current directory.
    void SetCopyFolder(std::u16string folder) { mCopyFolder = std::move(folder); }

    // The checks (name, bad words, full models bag, a waiting save), the local copy and the request; false
    // when a check refused the save (its tooltip shown, nothing sent or written) or the copy could not be
    // written (the files failure shown, nothing sent).
    bool saveProperly(const BBBMsg2020& record, std::vector<uint8_t> bytes, const NiPoint3& boundsMin,
                      const NiPoint3& boundsMax);
    // An autosave request unless the bytes equal those of the last autosave; true when one was sent.
    bool doAutosave(const std::vector<uint8_t>& bytes, const NiPoint3& boundsMin, const NiPoint3& boundsMax);
    // Builds and sends the request of the members.
    void requestBlueprintSave();
    // Message 2023: the answer read within its length.
    Answer handleSaveResponse(const uint8_t* packet, uint32_t length);
    // Moves the local copy to the blueprint's model file name (folders made, an old file replaced); false,
    // with the old file kept, when the move fails.
    bool renameAllFiles(KYNOBJID blueprintId);
    // True when the models bag has no free slot.
    bool isInventoryFull();
    // Message 2021: gives up the explicit save that waits; false when none waits.
    bool cancelPendingSave();
    // On every entry into build mode: the first save after it is a new blueprint.
    void reset();
    // Writes model-file bytes to the path followed by ".qbxml" (through a temporary file, the old file kept
    // on failure); no bytes write nothing.
    static bool saveModelFile(const std::u16string& path, const std::vector<uint8_t>& bytes);

    // The save request's bytes for a request, metadata, bounds, moderation and the compressed model data;
    // empty when a text or the data does not fit its length field.
    static std::vector<uint8_t> BuildSaveRequest(const Request& request, const BBBMsg2020& metadata,
                                                 const NiPoint3& boundsMin, const NiPoint3& boundsMax,
                                                 int32_t moderation, const std::vector<uint8_t>& data);

    void SetLastAutosaveBytes(std::vector<uint8_t> bytes) { mLastAutosaveBytes = std::move(bytes); }
    const BlueprintMetadata& GetLastBlueprint() const { return mLastBlueprint; }
    KYNOBJID GetPendingSaveId() const { return mPendingSave; }
    KYNOBJID GetPendingAutosaveId() const { return mPendingAutosave; }
    // The explicit save's model copy without its ".qbxml"; empty when none was made since the last entry.
    const std::u16string& GetTemporaryPath() const { return mTemporaryPath; }

private:
    KYNOBJID LocalCharacter();
    KYNOBJID NewObjectId();
    int32_t Moderation();
    void DeleteLocalCopy();
    std::u16string FreshCopyPath();
    // The save's failure text (creating or updating) with "the files could not be saved".
    void ShowFilesNotSaved(bool created);

    KYNInterfaceTable& mTable;
    KYNOBJID mCharacter = 0;
    std::vector<uint8_t> mModelBytes;
    std::vector<uint8_t> mLastAutosaveBytes;
    BBBMsg2020 mMetadata;
    // The blueprint of the last explicit request: its id is 0 until the server confirms it.
    BlueprintMetadata mLastBlueprint;
    KYNOBJID mPendingSave = 0;
    KYNOBJID mPendingAutosave = 0;
    Request mRequest;
    NiPoint3 mBoundsMin{0.0f, 0.0f, 0.0f};
    NiPoint3 mBoundsMax{0.0f, 0.0f, 0.0f};
    std::u16string mTemporaryPath;
    // Whether the copy at the temporary path was written and not yet moved or deleted.
    bool mCopyWritten = false;
    std::u16string mCopyFolder;
    std::function<int64_t()> mClock;
};
