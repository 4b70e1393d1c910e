/*
 * Carries out chat commands for the player: reading and writing combat attributes, spawning
 * objects, keeping a chat log on disk, reloading scripts and showing feedback. Requests arrive as
 * game messages, and iSendMessage sorts them to the methods that do the work, mostly by sending
 * further messages through the interface table. Typed chat lines go on to SlashCommandDoor
 * together with the sender's level. OpenOrCloseChatLog, WriteLogLine and CloseLog share the log's
 * state, and lines reach the disk only while a log is open. Startup also offers a help service to
 * the UI, which Shutdown withdraws.
 */
#include "kyngame/components/character/KYNSlashCommandComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyngame/components/character/SlashCommandDoor.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "client/KYNTranslator.h"
#include "client/KYNUserFolder.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynscript/ScriptMsg12001.h"
#include "kynui/UIChatLine.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIUnregisterServiceHandler.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/system/SystemFolders.h"

#include "gamemessages/GetAttr.h"
#include "gamemessages/GetEntityStruct.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/Log.h"
#include "gamemessages/LogChat.h"
#include "gamemessages/ParseChatMessage.h"
#include "gamemessages/ReloadAllScripts.h"
#include "gamemessages/SetAttr.h"
#include "gamemessages/SetEntityStruct.h"
#include "gamemessages/SlashCommandFeedbackText.h"
#include "gamemessages/SpawnClient.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* kHelpIssuesService = "GetTop5HelpIssues";

// The combat attributes a command may read or write, and the members of the entity record they address: one
// whole-number member, or a maximum with its base.
struct Attribute
{
    const char16_t* name;
    // A row sets either number alone or maximum together with base. AccessToAttributes relies on
    // this: it tests maximum and then uses base without a test of its own.
    int32_t sEntity::*number;
    float sEntity::*maximum;
    float sEntity::*base;
};
constexpr Attribute kAttributes[] = {
    {u"life", &sEntity::health, nullptr, nullptr},
    {u"maxlife", nullptr, &sEntity::maxHealth, &sEntity::baseMaxHealth},
    {u"armor", &sEntity::armor, nullptr, nullptr},
    {u"maxarmor", nullptr, &sEntity::maxArmor, &sEntity::baseMaxArmor},
    {u"imagination", &sEntity::imagination, nullptr, nullptr},
    {u"maximagination", nullptr, &sEntity::maxImagination, &sEntity::baseMaxImagination},
    {u"faction", &sEntity::faction, nullptr, nullptr},
    {u"level", &sEntity::level, nullptr, nullptr},
    // Whether the player is dead: read only.
    {u"dead", nullptr, nullptr, nullptr},
};

// The match is exact and minds case: "armor" is found, "Armor" gives null.
const Attribute* FindAttribute(const std::u16string& name)
{
    for (const Attribute& attribute : kAttributes)
    {
        if (name == attribute.name)
        {
            return &attribute;
        }
    }
    return nullptr;
}

// Owns one file descriptor and closes it at the end of the scope, so that each early return in
// OpenOrCloseChatLog gives back what it had opened. A negative value means that nothing is owned.
class DescriptorCloser
{
public:
    explicit DescriptorCloser(int descriptor) : mDescriptor(descriptor) {}
    ~DescriptorCloser()
    {
        if (mDescriptor >= 0)
        {
            ::close(mDescriptor);
        }
    }
    // Two copies would close the same number twice, and by the second time it may belong to
    // another file.
    DescriptorCloser(const DescriptorCloser&) = delete;
    DescriptorCloser& operator=(const DescriptorCloser&) = delete;
    int Get() const { return mDescriptor; }
    // Hands the descriptor to the caller, who has to close it from then on; the -1 left behind
    // makes the destructor do nothing.
    int Release()
    {
        const int descriptor = mDescriptor;
        mDescriptor = -1;
        return descriptor;
    }

private:
    int mDescriptor;
};
} // namespace

KYNSlashCommandComponent::KYNSlashCommandComponent(KYNInterfaceTable* table, std::string appDataFolder)
    : KYNComponent(-1), mTable(table), mAppDataFolder(std::move(appDataFolder))
{
}

KYNSlashCommandComponent::~KYNSlashCommandComponent()
{
    CloseLog();
}

KYNInterfaceTable& KYNSlashCommandComponent::Table() const
{
    return TableOrProcess(mTable);
}

void KYNSlashCommandComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // The prototypes are static so that the addresses registered below stay valid after Startup
    // returns.
    static const SetAttr setAttr;
    static const GetAttr getAttr;
    static const SpawnClient spawn;
    static const ::LogChat logChat;
    static const Log log;
    static const ReloadAllScripts reload;
    static const ParseChatMessage parse;
    static const SlashCommandFeedbackText feedback;
    for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
             &setAttr, &getAttr, &spawn, &logChat, &log, &reload, &parse, &feedback})
    {
        // The handler is null because iSendMessage deals with these ids itself. Its default case
        // returns false without asking KYNComponent, so a message added to this list needs a case
        // there as well.
        RegisterMessage(prototype, nullptr);
    }
    UIRegisterServiceHandler service;
    service.name = kHelpIssuesService;
    service.delegate = UIDelegate(this, &KYNSlashCommandComponent::GetTop5HelpIssues, mUILifetime);
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &service, KYN_MSG_SITE);
}

void KYNSlashCommandComponent::Shutdown()
{
    // The UI owns the posted message and takes the service away in its own run.
    auto withdraw = std::make_unique<UIUnregisterServiceHandler>();
    withdraw->name = kHelpIssuesService;
    // Built from the same object, method and lifetime as the delegate in Startup, so that it
    // describes the registration made there.
    withdraw->delegate = UIDelegate(this, &KYNSlashCommandComponent::GetTop5HelpIssues, mUILifetime);
    Table().PostInterfaceMessage(KYN_INTERFACE_UI, 1.0f, std::move(withdraw), KYN_MSG_SITE);
    KYNComponent::Shutdown();
}

bool KYNSlashCommandComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case SetAttr::kID:
    {
        const auto& set = static_cast<SetAttr&>(message);
        // The message carries the value unsigned; the attributes take its bits as signed (-1 asks to read).
        AccessToAttributes(set.ID, set.string, static_cast<int32_t>(set.value), set.useBase);
        return true;
    }
    case GetAttr::kID:
    {
        const auto& get = static_cast<GetAttr&>(message);
        AccessToAttributes(get.ID, get.string, -1, get.useBase);
        return true;
    }
    case SpawnClient::kID:
    {
        auto& spawn = static_cast<SpawnClient&>(message);
        // The 0 makes SpawnEntity fetch a new object id, which goes back to the sender inside the
        // message.
        spawn.objectID = SpawnEntity(spawn.templateID, 0, spawn.distance);
        return true;
    }
    case Log::kID:
        WriteLogLine(static_cast<Log&>(message).string);
        return true;
    case ::LogChat::kID:
        OpenOrCloseChatLog(static_cast<::LogChat&>(message).string);
        return true;
    case ReloadAllScripts::kID:
    {
        ScriptMsg12001 reload;
        Table().SendInterfaceMessage(KYN_INTERFACE_SCRIPT, &reload, KYN_MSG_SITE);
        return true;
    }
    case ParseChatMessage::kID:
    {
        const auto& parse = static_cast<ParseChatMessage&>(message);
        // The level is asked of the owner and not taken from the chat message. Without an owner it
        // stays as a new GetGMLevel has it, and the sender is 0.
        GetGMLevel level;
        if (GetOwner() != nullptr)
        {
            GetOwner()->iSendMessage(level);
        }
        SlashChatLine line;
        line.text = parse.wsString;
        line.gmLevel = level.ucGMLevel;
        line.senderID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
        line.clientState = parse.iClientState;
        // The command system refuses lines that reached the player from the network.
        line.fromNetwork = (message.flags & GameMessageBase::kFromNetwork) != 0;
        SlashCommandDoor::SubmitChatLine(line);
        return true;
    }
    case SlashCommandFeedbackText::kID:
        ShowFeedback(static_cast<SlashCommandFeedbackText&>(message).wsText);
        return true;
    default:
        return false;
    }
}

// Fetches the target's whole entity record, reads or changes one attribute in it, sends the record
// back and shows the value in chat. A read sends the record back too, unchanged. As -1 is the
// request to read, no attribute can be set to -1 this way: armor with 5 stores and shows 5, armor
// with -1 shows what is stored.
bool KYNSlashCommandComponent::AccessToAttributes(KYNOBJID objectID, const std::u16string& attribute,
                                                  int32_t value, bool useBase)
{
    GameMsgWrapper<GetEntityStruct> current(objectID);
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &current, KYN_MSG_SITE);
    const Attribute* found = FindAttribute(attribute);
    // An unknown name ends here: no record is sent back and no chat line appears.
    if (found == nullptr)
    {
        return false;
    }
    sEntity& record = current.msg.EntityInfo;
    if (value == -1)
    {
        if (found->number != nullptr)
        {
            value = record.*found->number;
        }
        else if (found->maximum != nullptr)
        {
            // The cast drops the fraction, so a maximum of 7.9 is shown as 7.
            value = static_cast<int32_t>(useBase ? record.*found->base : record.*found->maximum);
        }
        else
        {
            // Reached only for "dead", the one row without a member; the answer is 1 or 0 from the
            // owner's own state.
            value = GetOwner() != nullptr && GetOwner()->IsDead() ? 1 : 0;
        }
    }
    else if (found->number != nullptr)
    {
        record.*found->number = value;
    }
    else if (found->maximum != nullptr)
    {
        // The maximum changes in either case, the base only on request. Setting maxlife to 10 with
        // useBase makes maxHealth and baseMaxHealth 10; without it baseMaxHealth keeps its value.
        record.*found->maximum = static_cast<float>(value);
        if (useBase)
        {
            record.*found->base = static_cast<float>(value);
        }
    }
    GameMsgWrapper<SetEntityStruct> changed(objectID);
    changed.msg.EntityInfo = record;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &changed, KYN_MSG_SITE);
    SendChatMSGForAttr(objectID, attribute, value);
    return false;
}

void KYNSlashCommandComponent::SendChatMSGForAttr(KYNOBJID objectID, const std::u16string& attribute,
                                                  int32_t value)
{
    GameMsgWrapper<GetName> name(objectID);
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &name, KYN_MSG_SITE);
    // Gives a line such as " Kim(42) armor (5)". The id is cast because the format reads a signed
    // 64-bit argument at that place.
    std::u16string line = KynFormat(u" %s(%I64d) %s (%d)", name.msg.name.c_str(),
                                    static_cast<int64_t>(objectID), attribute.c_str(), value);
    if (line.size() > kAttributeLineLength)
    {
        line.resize(kAttributeLineLength);
    }
    SendCharMessage(line);
}

void KYNSlashCommandComponent::SendCharMessage(const std::u16string& text)
{
    UISendMessage chat("SendChat");
    FillChatLine(chat, text);
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
}

// Asks the resource manager for an object of the given template, placed in front of the owner and
// turned the same way. An objectID of 0 means that a new id is fetched; another value is used as
// it is. The caller gets the id before the object exists, because the creation is spread over
// later frames.
KYNOBJID KYNSlashCommandComponent::SpawnEntity(int32_t templateID, KYNOBJID objectID, float distance)
{
    GetPosition position;
    GetRotation rotation;
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(position);
        GetOwner()->iSendMessage(rotation);
    }
    if (objectID == 0)
    {
        KYNGetNewObjectIDMsg newID;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
        objectID = newID.newID;
        GetKynLogger().LogF(1, u"Spawning Spawned Object ID %I64d (template %d)",
                            static_cast<int64_t>(objectID), templateID);
    }
    else
    {
        GetKynLogger().LogF(1, u"Spawning Unique Object ID %I64d (template %d)",
                            static_cast<int64_t>(objectID), templateID);
    }
    // The constructor takes w first, while load.rotation below is filled in the order x, y, z, w.
    // Mixing up the two orders would turn the object the wrong way.
    const NiQuaternion facing(rotation.w, rotation.x, rotation.y, rotation.z);
    ResMgrLoadObjectMsg load;
    // Forward is the +Z axis turned by the owner's rotation. An unrotated owner at (10, 0, 10)
    // with a distance of 5 gives (10, 0, 15); a negative distance would place the object behind.
    load.position = position.pos + facing.Rotate(NiPoint3(0.0f, 0.0f, 1.0f)) * distance;
    load.rotation[0] = rotation.x;
    load.rotation[1] = rotation.y;
    load.rotation[2] = rotation.z;
    load.rotation[3] = rotation.w;
    load.templateID = templateID;
    load.objectID = objectID;
    // Made over the next frames, as the resource manager spreads its creations.
    load.stampRequest = true;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    return objectID;
}

// Accepts a single file name without any path: "chat.txt" passes, while "logs/chat.txt", "C:chat"
// and also "a..b" do not. The length is counted in UTF-8 bytes because that is the form handed to
// openat; ten letters é count as 20.
bool KYNSlashCommandComponent::IsBareLogName(const std::u16string& name)
{
    if (name.empty() || name == u"." || name.find(u"..") != std::u16string::npos)
    {
        return false;
    }
    for (char16_t c : name)
    {
        if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':')
        {
            return false;
        }
    }
    return WStringToUTF8(name).size() <= kMaxLogNameBytes;
}

// One message both opens and closes: a name opens a log if none is open, and an empty name closes
// the open one. A further name is ignored until the current log is closed. The members are set
// only after the last check, so a failed attempt leaves the component without a log.
void KYNSlashCommandComponent::OpenOrCloseChatLog(const std::u16string& name)
{
    if (mLogOpen)
    {
        if (name.empty())
        {
            CloseLog();
        }
        return;
    }
    if (name.empty())
    {
        return;
    }
    // The name comes from a chat command: it may only name a file of its own in the user's log folder.
    if (!IsBareLogName(name))
    {
        GetKynLogger().LogF(3, u"Chat log \"%s\" refused: the name must be a plain file name", name.c_str());
        return;
    }
    const std::string folder = KYNUserFolder::GetLogFolder(
        mAppDataFolder.empty() ? SystemFolders::GetLocalAppDataFolder() : mAppDataFolder);
    // The folder is held open so that the file name is resolved against this very directory and
    // not through a path looked up a second time. An empty path skips the open and ends in the
    // same refusal as a missing folder.
    DescriptorCloser directory(folder.empty() ? -1
                                              : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() < 0)
    {
        GetKynLogger().LogF(3, u"Chat log \"%s\" not opened: no log folder", name.c_str());
        return;
    }
    // A link in the folder is not followed and nothing but a plain file is written: a chat log replaces no
    // other file of the user's.
    DescriptorCloser file(::openat(directory.Get(), WStringToUTF8(name).c_str(),
                                   O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    struct stat status
    {
    };
    // The order matters. status may be read only after fstat has succeeded, and the file is
    // emptied only once it is known to be a regular one, which is why the open carries no O_TRUNC.
    // O_NONBLOCK keeps the open from waiting on a named pipe without a reader; it is cleared last,
    // since the log is written with ordinary blocking calls.
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        ::ftruncate(file.Get(), 0) != 0 || ::fcntl(file.Get(), F_SETFL, 0) != 0)
    {
        GetKynLogger().LogF(3, u"Chat log \"%s\" not opened: the name is not a plain file there",
                            name.c_str());
        return;
    }
    // From here on mLogFile owns the descriptor. Without Release the closer would shut it at the
    // end of this method.
    mLogFile = file.Release();
    mLogBytes = 0;
    mLogRefused = false;
    mLogName = name;
    mLogOpen = true;
}

// Writes one line in UTF-8 at offset mLogBytes, the end of the last whole line. The offset moves
// only when the full line is in the file. With mLogBytes at 100 and a line of 20 bytes, a first
// pwrite of 8 is followed by one at 108 for the other 12, and mLogBytes becomes 120. Should the
// second one fail, the file is cut back to 100 and the line is dropped.
void KYNSlashCommandComponent::WriteLogLine(const std::u16string& line)
{
    if (!mLogOpen)
    {
        return;
    }
    // Written as it comes, so that a chat log is whole up to its last line also when the client stops.
    const std::string text = WStringToUTF8(line) + "\n";
    size_t written = 0;
    int error = 0;
    while (written < text.size())
    {
        const ssize_t count = ::pwrite(mLogFile, text.data() + written, text.size() - written,
                                       static_cast<off_t>(mLogBytes + written));
        // A call interrupted by a signal before it wrote anything is repeated from the same
        // offset.
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            // A count of 0 sets no errno, so it is treated as a full disk; trying again might
            // never end.
            error = count < 0 ? errno : ENOSPC;
            break;
        }
        written += static_cast<size_t>(count);
    }
    if (written == text.size())
    {
        mLogBytes += written;
        if (mLogRefused)
        {
            mLogRefused = false;
            GetKynLogger().LogF(3, u"Chat log \"%s\" is written again", mLogName.c_str());
        }
        return;
    }
    // The part of the line that reached the file goes, so that the next line does not run on from it.
    (void)::ftruncate(mLogFile, static_cast<off_t>(mLogBytes));
    // Reported once for a run of failed lines, not for each of them. The flag is cleared by the
    // next line that succeeds, which logs the recovery.
    if (!mLogRefused)
    {
        mLogRefused = true;
        GetKynLogger().LogF(
            3, u"Chat log \"%s\" could not be written (%S): its lines are left out until there is room",
            mLogName.c_str(), std::strerror(error));
    }
}

// May be called with no log open, as the destructor does; the descriptor test then skips the
// close. mLogName and mLogBytes keep their old values until the next log is opened.
void KYNSlashCommandComponent::CloseLog()
{
    if (mLogFile >= 0)
    {
        ::close(mLogFile);
        mLogFile = -1;
    }
    mLogOpen = false;
}

// Cuts the text at each separator, translates the pieces one by one and joins them with spaces.
// When the next piece would take the collected line past kFeedbackLineLength, the line is sent and
// a new one begun, so a break falls between pieces and never inside one. What is left goes out
// after the loop.
void KYNSlashCommandComponent::ShowFeedback(const std::u16string& text)
{
    std::u16string collected;
    size_t start = 0;
    while (true)
    {
        const size_t end = text.find(SlashCommandDoor::kFeedbackSeparator, start);
        const std::u16string piece = text.substr(start, end == std::u16string::npos ? end : end - start);
        if (collected.size() + piece.size() > kFeedbackLineLength)
        {
            SendCharMessage(collected);
            collected.clear();
        }
        collected += GetKYNTranslator().Translate(piece.c_str());
        collected += u' ';
        // Without a further separator the piece just added was the last. Otherwise end + 1 is at
        // most text.size(), which substr accepts, so a separator at the very end yields one empty
        // piece.
        if (end == std::u16string::npos)
        {
            break;
        }
        start = end + 1;
    }
    SendCharMessage(collected);
}

void KYNSlashCommandComponent::GetTop5HelpIssues(const GFxValue&, GFxValue&)
{
    // Connection type 4, packet 80, and the header's zero byte.
    const std::array<uint8_t, 7> packet = {4, 0, 80, 0, 0, 0, 0};
    NetworkSendPacketMsg send;
    // Points into the local array, so the pointer holds only until this method returns.
    send.packet = packet.data();
    send.length = static_cast<int32_t>(packet.size());
    Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &send, KYN_MSG_SITE);
}
