/*
 * Joins the chat window's movie to the game: typed lines, the speed-chat menu, chat modes and word
 * checks. Startup registers the game messages and the movie's handlers and services, which call
 * back through delegates bound to movieLife; Shutdown withdraws them. Typed lines go to the local
 * character as a message, or straight to the slash commands when there is none. A word is first
 * looked up in word sets shared by the whole process; an unknown one is sent out as a packet, and
 * a favourable answer adds it to the set.
 */
#include "kynUIWidgets/KynChatBox.h"

#include "kynUIWidgets/CSpeedChatSystem.h"
#include "kynUIWidgets/KynChatBoxPackets.h"
#include "kynUIWidgets/KynChatWordSets.h"

#include "client/KYNTranslator.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetEmoteLockState.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/ParseChatMessage.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/UpdateChatMode.h"
#include "gamemessages/WordCheckResponse.h"
#include "kynUISystem/KVUIClientState.h"
#include "kyngame/DistanceSorter.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5007.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyngame/components/character/SlashCommandDoor.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIMovieArgs.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIUnregisterServiceHandler.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <vector>

// Shared by all chat boxes, so the files are read once per process. It turns true when the first
// box takes the lists, not when the read-ahead starts. It is read and written without a lock, so
// the constructor and ReadWordListsAhead belong on the same thread.
bool KynChatBox::wordListsLoaded = false;

namespace
{
// The two word sets as read ahead; only the reading thread touches them until the future is ready.
struct WordListsReadAhead
{
    WordList minus;
    WordList plus;
};

void ReadWordSetFiles(WordList& minus, WordList& plus)
{
    // A file that does not open leaves its set empty; every check of that mode then asks the server.
    minus.LoadFile(KynChatBox::kMinusWordFile);
    plus.LoadFile(KynChatBox::kPlusWordFile);
}

std::future<std::unique_ptr<WordListsReadAhead>>& WordListsBeingRead()
{
    // The future doubles as a flag: valid() holds from the launch until get() takes the result. If
    // no chat box takes it, the destructor of a future from std::async waits at exit for the
    // reading to end.
    static std::future<std::unique_ptr<WordListsReadAhead>> reading;
    return reading;
}
// The ten labels of the chat window and their phrases.
struct Label
{
    const char* member;
    const char16_t* key;
};
constexpr Label kLabels[] = {
    {"whispers", u"UI_CHAT_CHWHISPER"},
    {"says", u"UI_CHAT_CHSAYS"},
    {"to", u"UI_CHAT_CHTO"},
    {"team", u"UI_CHAT_CHTEAM"},
    {"guild", u"UI_CHAT_CHGUILD"},
    {"errorval", u"UI_CHAT_CHERROR"},
    {"systemval", u"UI_CHAT_CHSYSTEM"},
    {"guildannounce", u"UI_CHAT_CHGUILDANNOUNCE"},
    {"yells", u"UI_CHAT_CHYELLS"},
    {"property", u"UI_CHAT_CHPROPERTY"},
};

// The arc in which an emote finds its target, 45 degrees each side of the facing: the tac-arc query takes
// the arc's full opening in radians (a cosine here would narrow it to some 20 degrees each side). The range
// is the query's own, measured to the target's edge.
constexpr float kTargetArc = 3.1415927f / 2.0f;
constexpr float kTargetRange = 15.0f;
constexpr float kUIPriority = 1.0f;

// An empty line is blank too, since all_of is true for an empty range. Only spaces and tabs count
// as blank.
bool IsBlankLine(const std::u16string& line)
{
    return std::all_of(line.begin(), line.end(), [](char16_t c) { return c == u' ' || c == u'\t'; });
}

// A slash followed by anything but s or S: a command that even the dead may type.
bool IsCommandForTheDead(const std::u16string& line)
{
    // Only the character after the slash decides: "/who" passes, while "/s hi", "/say" and
    // "/Shout" do not. A lone "/" passes as well, the size test keeping line[1] from being read.
    return !line.empty() && line[0] == u'/' && (line.size() < 2 || (line[1] != u's' && line[1] != u'S'));
}

// Made on the heap for PostToMovie, which takes the message over; messages sent at once can live
// on the stack.
std::unique_ptr<UISendMessage> MovieMessage(const char* name)
{
    auto message = std::make_unique<UISendMessage>();
    message->name.SetString(name);
    return message;
}

// The forward axis (+z) turned by the rotation (w, x, y, z).
NiPoint3 Facing(float w, float x, float y, float z)
{
    // This is the third column of the rotation's matrix and needs a quaternion of unit length. No
    // turn (1, 0, 0, 0) gives (0, 0, 1); a quarter turn about y, with w and y about 0.7071, gives
    // (1, 0, 0).
    return NiPoint3(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y));
}
} // namespace

// One handler or service of the movie: its name and the member it calls.
struct KynChatBox::MovieEntry
{
    const char* name;
    // One of the two members is set and the other null; RegisterMovieEntries tells a handler from
    // a service by testing listener.
    void (KynChatBox::*listener)(const GFxValue&);
    void (KynChatBox::*service)(const GFxValue&, GFxValue&);
};

KynChatBox::KynChatBox(KYNInterfaceTable* interfaceTable, CSpeedChatSystem* speedChatSystem)
    : InputEvent(false, false, false), table(interfaceTable), speedChat(speedChatSystem),
      movieLife(std::make_unique<KynLifetime>())
{
    // Gives each slot a box of zero size at the origin, so none of the pointers is null after
    // construction.
    for (std::unique_ptr<KynTextBox>& box : textBoxes)
    {
        box = std::make_unique<KynTextBox>(0, 0, 0, 0);
    }
    if (!wordListsLoaded)
    {
        wordListsLoaded = true;
        if (WordListsBeingRead().valid())
        {
            // Waits here if the reading thread has not finished. get() also leaves the future
            // invalid, so the result can be taken only once.
            const std::unique_ptr<WordListsReadAhead> read = WordListsBeingRead().get();
            GetChatMinusWordSet().TakeWords(read->minus);
            GetChatPlusWordSet().TakeWords(read->plus);
        }
        else
        {
            ReadWordSetFiles(GetChatMinusWordSet(), GetChatPlusWordSet());
        }
    }
}

void KynChatBox::ReadWordListsAhead()
{
    // Calling this is optional and can be repeated: it does nothing while a reading is under way
    // or once a chat box has the lists.
    if (wordListsLoaded || WordListsBeingRead().valid())
    {
        return;
    }
    try
    {
        // The policy is given outright because the default one may put the work off until get(),
        // which would move the reading back into the constructor. The thread fills lists of its
        // own, so the shared word sets are not touched until the constructor takes the words over.
        WordListsBeingRead() = std::async(std::launch::async,
                                          []
                                          {
                                              auto read = std::make_unique<WordListsReadAhead>();
                                              ReadWordSetFiles(read->minus, read->plus);
                                              return read;
                                          });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the first chat box reads the files itself.
    }
}

KynChatBox::~KynChatBox() = default;

void KynChatBox::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* interfaceTable)
{
    // The factory keeps the bare pointer, so a table passed here must outlive the chat boxes made
    // from it. No speed-chat system is given, so these boxes use the shared one.
    registry.RegisterLocalPlayerExtra([interfaceTable](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KynChatBox>(interfaceTable); });
}

WordList* KynChatBox::WordListOfMode(uint8_t mode)
{
    // Modes other than 0 and 1 have no list: nothing is suggested or learned for them, and each of
    // their word checks goes out as a packet.
    return mode == 0 ? &GetChatMinusWordSet() : mode == 1 ? &GetChatPlusWordSet() : nullptr;
}

KYNInterfaceTable& KynChatBox::Table() const
{
    return table != nullptr ? *table : GetKYNInterfaceTable();
}

CSpeedChatSystem& KynChatBox::SpeedChat() const
{
    // Fetching the shared system here and not in the constructor puts off reading the menu table
    // until speed chat is first used.
    return speedChat != nullptr ? *speedChat : CSpeedChatSystem::GetInstance();
}

bool KynChatBox::LoadConfigData(const KynNameValue& configData)
{
    if (configData.HasKey(u"chatmode"))
    {
        // Only the low byte is kept, so a configured 257 becomes 1. Without the key the mode stays
        // as it was, which does not count as a failure.
        chatMode = static_cast<uint8_t>(configData.GetUInt32(u"chatmode") & 0xFF);
    }
    return true;
}

void KynChatBox::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // The constructor made the first lifetime, but Shutdown drops it, so a component started again
    // needs a new one before its delegates can be bound.
    if (movieLife == nullptr)
    {
        movieLife = std::make_unique<KynLifetime>();
    }
    RegisterSelf();
    static const WordCheckResponse wordCheck;
    static const UpdateChatMode update;
    RegisterMessage(wordCheck, &KynChatBox::msgWordCheckResponse);
    RegisterMessage(update, &KynChatBox::msgUpdateChatMode);
    // Sends the labels without being asked. The movie can fetch them again through
    // GetCommonLocals, which ends in the same method and ignores its argument.
    SetCommonLocals(GFxValue());
    UISendMessage userInfo("SendUserInfo_GametoUI");
    SendToMovie(userInfo);
    RegisterMovieEntries(true);
}

void KynChatBox::Shutdown()
{
    UnregisterSelf();
    // The entries go first because their removal delegates are built from *movieLife. A second
    // Shutdown finds the pointer null and posts no removals again.
    if (movieLife != nullptr)
    {
        RegisterMovieEntries(false);
        movieLife.reset();
    }
    KYNComponent::Shutdown();
}

void KynChatBox::RegisterMovieEntries(bool add)
{
    // Added in the order the movie's window starts with; removed in the order its handlers are released.
    static const MovieEntry kAdded[] = {
        {"ChatString_FlashToCPP", &KynChatBox::OnChatString, nullptr},
        {"ToggleSpeedChat_FlashToCPP", &KynChatBox::OnToggleSpeedChat, nullptr},
        {"GetCommonLocals", &KynChatBox::SetCommonLocals, nullptr},
        {"SC_play", &KynChatBox::PlaySpeedChatEmote, nullptr},
        {"RequestMinimumChatMode", &KynChatBox::RequestMinimumChatMode, nullptr},
        {"RequestWordSuggest", nullptr, &KynChatBox::RequestWordSuggest},
        {"RequestWordAcceptable", nullptr, &KynChatBox::RequestWordAcceptable},
        {"RequestStringAcceptable", nullptr, &KynChatBox::RequestStringAcceptable},
    };
    static const MovieEntry kRemoved[] = {
        kAdded[0], kAdded[2], kAdded[1], kAdded[3], kAdded[4], kAdded[5], kAdded[6], kAdded[7],
    };
    // The two arrays must have the same length. Only then does the conditional keep an array type;
    // with different lengths both sides decay to pointers and the loop does not compile. A new
    // entry therefore needs its place in kRemoved too.
    for (const MovieEntry& entry : add ? kAdded : kRemoved)
    {
        // Adding and removing build the delegate from the same object, member and lifetime, so an
        // entry changed in kAdded changes for both.
        const UIDelegate delegate = entry.listener != nullptr ? UIDelegate(this, entry.listener, *movieLife)
                                                              : UIDelegate(this, entry.service, *movieLife);
        if (add)
        {
            if (entry.listener != nullptr)
            {
                UIAddMessageHandlerMsg message(entry.name, delegate);
                Table().SendInterfaceMessage(KYN_INTERFACE_UI, &message, KYN_MSG_SITE);
            }
            else
            {
                UIRegisterServiceHandler message(entry.name, delegate);
                Table().SendInterfaceMessage(KYN_INTERFACE_UI, &message, KYN_MSG_SITE);
            }
        }
        else if (entry.listener != nullptr)
        {
            // Removals are posted while additions are sent at once, so a removal may be handled
            // after Shutdown has returned. The message is handed over whole for that reason and
            // refers to nothing on this stack but the static entry's name.
            Table().PostInterfaceMessage(KYN_INTERFACE_UI, kUIPriority,
                                         std::make_unique<UIRemoveMessageHandlerMsg>(entry.name, delegate),
                                         KYN_MSG_SITE);
        }
        else
        {
            Table().PostInterfaceMessage(KYN_INTERFACE_UI, kUIPriority,
                                         std::make_unique<UIUnregisterServiceHandler>(entry.name, delegate),
                                         KYN_MSG_SITE);
        }
    }
}

void KynChatBox::SendToMovie(UISendMessage& message)
{
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &message, KYN_MSG_SITE);
}

void KynChatBox::PostToMovie(std::unique_ptr<UISendMessage> message)
{
    // The message belongs to the queue from here on. RequestMinimumChatMode and
    // RequestWordAcceptable answer this way while the movie is still inside its own call.
    Table().PostInterfaceMessage(KYN_INTERFACE_UI, kUIPriority, std::move(message), KYN_MSG_SITE);
}

void KynChatBox::SendPacket(const uint8_t* bytes, size_t size)
{
    NetworkSendPacketMsg send;
    // The message only points at the caller's bytes, so the buffer has to live until the send
    // returns; the callers here keep their vector in scope.
    send.packet = bytes;
    send.length = static_cast<int32_t>(size);
    Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &send, KYN_MSG_SITE);
}

bool KynChatBox::OwnerIsDeadLocalPlayer() const
{
    KYNGameObject* owner = GetOwner();
    // Without an owner the answer is false, so the ban on the dead does not stop lines typed when
    // there is no character.
    return owner != nullptr && owner->IsLocalPlayer() && owner->IsDead();
}

void KynChatBox::SetLocalVals()
{
    // An id of 0 means not known yet and is asked for again at the next call; once found, the id
    // is kept for the life of this box.
    if (localPlayerId == 0)
    {
        KYNMsg5004 player;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
        localPlayerId = player.localCharacterID;
    }
}

// Input.

void KynChatBox::KeyPressed(uint8_t key)
{
    if (key == kKeySlash)
    {
        UISendMessage focus("AssignFocusToChatBoxTextField");
        // The slash goes along as stringVal, whereas the start-chatting action gives the same
        // field focus with no text.
        focus.args.GetOrCreateMember("stringVal").SetString("/");
        SendToMovie(focus);
    }
}

void KynChatBox::VirtualActionPressed(uint8_t action, bool)
{
    // While the menu is open it takes over all actions, so start-chatting does nothing. The flag
    // does not change when ToggleSC is sent but when the movie reports back through
    // OnToggleSpeedChat.
    if (speedChatOpen)
    {
        CheckSpeedChatHotKeys(action);
        return;
    }
    if (action == kActionStartChatting)
    {
        UISendMessage focus("AssignFocusToChatBoxTextField");
        SendToMovie(focus);
    }
    else if (action == kActionToggleSpeedChat)
    {
        UISendMessage toggle("ToggleSC");
        SendToMovie(toggle);
    }
}

void KynChatBox::CheckSpeedChatHotKeys(uint8_t action)
{
    if (action == kActionToggleSpeedChat)
    {
        UISendMessage toggle("ToggleSC");
        SendToMovie(toggle);
    }
    else if (action >= kActionSpeedChat1 && action <= kActionSpeedChat0)
    {
        UISendMessage key("SCHotKeyPressed");
        // The range test has put action at or above kActionSpeedChat1, so the remainder is the
        // distance from it, as long as action stays below twice that constant: the first hot key
        // gives 0, the next gives 1.
        key.args.GetOrCreateMember("keyVal").SetInt(action % kActionSpeedChat1);
        SendToMovie(key);
    }
}

// Typed lines.

void KynChatBox::OnChatString(const GFxValue& arguments)
{
    SetLocalVals();
    const std::u16string line = UIMovieArgs::Text(arguments, "chatField");
    // From a dead local player "hello" is dropped here, while "/who" goes on. The text is tested
    // first, so the owner is looked at only for lines the dead may not send.
    if (!IsCommandForTheDead(line) && OwnerIsDeadLocalPlayer())
    {
        return;
    }
    if (IsBlankLine(line))
    {
        return;
    }
    ReportStringtoCMD(line);
}

void KynChatBox::ReportStringtoCMD(const std::u16string& line)
{
    // Asks for the character anew and does not use localPlayerId, which is kept once found. The
    // choice between the two routes thus follows whether there is a character at this moment.
    KYNMsg5004 player;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
    const int32_t state = GetKVUIClientState();
    if (player.localCharacterID != 0)
    {
        GameMsgWrapper<ParseChatMessage> parse(player.localCharacterID);
        parse.msg.wsString = line;
        parse.msg.iClientState = state;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &parse, KYN_MSG_SITE);
        return;
    }
    SlashChatLine submitted;
    submitted.text = line;
    submitted.clientState = state;
    // Without a player every command is allowed.
    submitted.gmLevel = kNoPlayerGMLevel;
    submitted.inputMode = kNoPlayerInputMode;
    SlashCommandDoor::SubmitChatLine(submitted);
}

// The speed-chat menu.

void KynChatBox::OnToggleSpeedChat(const GFxValue& arguments)
{
    // Closing only records the state. Opening also sends the column of items whose parent is the
    // id given, so opening a submenu takes the same path with the submenu's id.
    speedChatOpen = UIMovieArgs::Flag(arguments, "enabled");
    if (speedChatOpen)
    {
        SendSpeedChatData(UIMovieArgs::Int32(arguments, "id"));
    }
}

void KynChatBox::SendSpeedChatData(int32_t parentId)
{
    std::vector<SpeedChatMenuItem> items;
    SpeedChat().GetMenuItemsWithParent(parentId, items);
    // Returns before the start message, so a parent with nothing to show opens no column in the
    // movie.
    if (items.empty())
    {
        return;
    }
    UISendMessage start("startMenuColumn_GametoUI");
    start.args.GetOrCreateMember("selID").SetInt(parentId);
    SendToMovie(start);
    // The column is bracketed by a start and an end with the same selID, and all are sent at once
    // to keep their order. Parent 12 with two items gives four messages: start 12, two additions,
    // end 12.
    for (const SpeedChatMenuItem& item : items)
    {
        UISendMessage add("addMenuItem_GametoUI");
        add.args.GetOrCreateMember("title").SetStringW(item.menuText.c_str());
        add.args.GetOrCreateMember("image").SetStringW(item.imageName.c_str());
        add.args.GetOrCreateMember("menuID").SetInt(item.id);
        add.args.GetOrCreateMember("type").SetInt(item.type);
        SendToMovie(add);
    }
    UISendMessage end("endMenuColumn_GametoUI");
    end.args.GetOrCreateMember("selID").SetInt(parentId);
    SendToMovie(end);
}

void KynChatBox::PlaySpeedChatEmote(const GFxValue& arguments)
{
    // Despite its name the argument holds a menu item's id, which GetMenuEmote turns into the
    // emote.
    const int32_t menuId = UIMovieArgs::Int32(arguments, "emoteID");
    EmoteEntry emote;
    SpeedChatMenuItem item;
    if (!SpeedChat().GetMenuEmote(menuId, emote, item))
    {
        GetKynLogger().LogF(2, u"PlaySpeedChatEmote could not find emote ID to correspond with menu ID %i",
                            menuId);
        return;
    }
    KYNMsg5006 controlled;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
    bool allowed = true;
    // The lock is asked again although the menu left locked emotes out, since the movie's list may
    // be older than the current state. Emotes not flagged as locked skip the question.
    if (emote.locked)
    {
        GameMsgWrapper<GetEmoteLockState> lock(controlled.controlledID);
        lock.msg.emoteID = emote.id;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &lock, KYN_MSG_SITE);
        allowed = !lock.msg.bLocked;
    }
    if (OwnerIsDeadLocalPlayer())
    {
        allowed = false;
    }
    if (!allowed)
    {
        return;
    }
    // Animation and text are handled apart: kAnimationOnly plays here and leaves at the channel
    // test below, kTextOnly skips the playing, and kTextAndAnimation does both.
    if (item.type == CSpeedChatSystem::kAnimationOnly || item.type == CSpeedChatSystem::kTextAndAnimation)
    {
        GameMsgWrapper<PlayEmote> play(controlled.controlledID);
        play.msg.emoteID = emote.id;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &play, KYN_MSG_SITE);
    }
    if (emote.chatChannel == CSpeedChatSystem::kNoTextChannel)
    {
        return;
    }
    std::u16string bubble = emote.outputText;
    std::u16string target;
    // The output text stands unless the emote has a target text, a target is found and the text
    // has a place for the name. The arc query runs only when there is a target text to fill.
    if (!emote.targetText.empty() && DoTacArcTest(target))
    {
        // The name goes in as text: a name is never read as a format.
        const size_t at = emote.targetText.find(u"%s");
        if (at != std::u16string::npos)
        {
            bubble = emote.targetText;
            // Puts the name in place of the two characters of the first "%s": "waves at %s" with
            // target "Rex" becomes "waves at Rex". A later "%s" would stay as it is.
            bubble.replace(at, 2, target);
        }
    }
    SetLocalVals();
    // The bubble goes to the player's own character, while the animation above was played on the
    // controlled object, whose id may differ.
    GameMsgWrapper<DisplayChatBubble> show(localPlayerId);
    show.msg.wsText = bubble;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &show, KYN_MSG_SITE);
}

// Finds the nearest object ahead of the controlled one that has a faction above 0 and gives its
// name. When there is none it returns false and leaves name as it was.
bool KynChatBox::DoTacArcTest(std::u16string& name)
{
    KYNMsg5006 controlled;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
    GameMsgWrapper<GetPosition> position(controlled.controlledID);
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
    GameMsgWrapper<GetRotation> rotation(controlled.controlledID);
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rotation, KYN_MSG_SITE);
    KYNMsg5007 arc;
    arc.origin = position.msg.pos;
    arc.direction = Facing(rotation.msg.w, rotation.msg.x, rotation.msg.y, rotation.msg.z);
    arc.arc = kTargetArc;
    arc.minDistance = 0.0f;
    arc.maxDistance = kTargetRange;
    arc.distanceOffset = 0.0f;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &arc, KYN_MSG_SITE);
    std::vector<KYNOBJID> found(arc.candidates.begin(), arc.candidates.end());
    // Nearest first, so the loop can stop at the first match; the stable sort keeps the query's
    // order among equal distances. With a faction 0 object at distance 3 and a faction 1 object at
    // distance 5, the second is chosen.
    std::stable_sort(found.begin(), found.end(), KYNGame::DistanceSorter(arc.origin, &Table()));
    for (const KYNOBJID id : found)
    {
        GameMsgWrapper<GetFaction> faction(id);
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &faction, KYN_MSG_SITE);
        if (faction.msg.faction > 0)
        {
            GameMsgWrapper<GetName> named(id);
            Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &named, KYN_MSG_SITE);
            name = named.msg.name;
            return true;
        }
    }
    return false;
}

void KynChatBox::SetCommonLocals(const GFxValue&)
{
    UISendMessage labels("SendCommonLocals_GametoUI");
    for (const Label& label : kLabels)
    {
        std::u16string text = GetKYNTranslator().Translate(label.key);
        // Cuts long translations to kLabelLength UTF-16 units; shorter ones pass unchanged.
        if (text.size() > kLabelLength)
        {
            text.resize(kLabelLength);
        }
        labels.args.GetOrCreateMember(label.member).SetStringW(text.c_str());
    }
    SendToMovie(labels);
}

// Chat mode and word checks.

void KynChatBox::RequestMinimumChatMode(const GFxValue& arguments)
{
    const uint8_t channel = UIMovieArgs::Byte(arguments, "ucChatChannel");
    // For a whisper the answer depends on the other side, so the recipient's name goes into the
    // packet; for team and club the channel is enough. The remaining channels are answered on the
    // spot from the player's own mode.
    if (channel == kChannelWhisper)
    {
        const std::vector<uint8_t> packet =
            KynChatBoxPackets::MinimumChatModePrivate(channel, UIMovieArgs::Text(arguments, "wsRecipient"));
        SendPacket(packet.data(), packet.size());
        return;
    }
    if (channel == kChannelTeam || channel == kChannelClub)
    {
        const std::vector<uint8_t> packet = KynChatBoxPackets::MinimumChatMode(channel);
        SendPacket(packet.data(), packet.size());
        return;
    }
    std::unique_ptr<UISendMessage> answer = MovieMessage("MinimumChatModeResponse");
    // Copies the request's arguments first, so the movie gets its own fields back with the mode
    // added.
    answer->args = arguments;
    answer->args.GetOrCreateMember("ucChatMode").SetUInt(chatMode);
    PostToMovie(std::move(answer));
}

void KynChatBox::RequestWordSuggest(const GFxValue& arguments, GFxValue& reply)
{
    const std::u16string word = UIMovieArgs::Text(arguments, "wsInputWord");
    // Read as a signed 64-bit number so that the test below can reject zero and negative counts;
    // cast unchecked to size_t, -1 would ask for the largest number there is.
    const int64_t wanted = UIMovieArgs::Integer(arguments, "ucNumToSuggest");
    std::vector<std::u16string> suggestions;
    if (WordList* words = WordListOfMode(UIMovieArgs::Byte(arguments, "ucChatMode"));
        words != nullptr && wanted > 0)
    {
        words->Suggest(word, static_cast<size_t>(wanted), suggestions);
    }
    GFxValue& out = reply.GetOrCreateMember("arrOutputWords");
    // Made an array before the loop, so the movie gets an empty array and not an undefined value
    // when there are no suggestions. The reply is complete when this method returns, unlike the
    // word and line checks, which answer by a later message.
    out.SetArray();
    for (size_t i = 0; i < suggestions.size(); ++i)
    {
        out.GetOrCreateElement(static_cast<uint32_t>(i)).SetString(WStringToUTF8(suggestions[i]).c_str());
    }
}

void KynChatBox::RequestWordAcceptable(const GFxValue& arguments, GFxValue&)
{
    const std::u16string word = UIMovieArgs::Text(arguments, "wsWord");
    if (word.empty())
    {
        return;
    }
    const uint8_t mode = UIMovieArgs::Byte(arguments, "ucChatMode");
    // The list can only say yes. A word missing from it is not refused but sent out to be checked,
    // and the answer arrives in msgWordCheckResponse.
    if (const WordList* words = WordListOfMode(mode); words != nullptr && words->Contains(word))
    {
        std::unique_ptr<UISendMessage> answer = MovieMessage("WordAcceptableResponse");
        answer->args = arguments;
        answer->args.GetOrCreateMember("bAcceptable").SetBoolean(true);
        PostToMovie(std::move(answer));
        return;
    }
    std::vector<uint8_t> packet;
    if (!KynChatBoxPackets::WordCheck(mode, word, packet))
    {
        GetKynLogger().LogF(3, u"A word of %u characters is too long to be checked; it is not sent",
                            static_cast<uint32_t>(word.size()));
        return;
    }
    SendPacket(packet.data(), packet.size());
}

void KynChatBox::RequestStringAcceptable(const GFxValue& arguments, GFxValue&)
{
    const std::u16string line = UIMovieArgs::Text(arguments, "wsString");
    if (line.empty())
    {
        return;
    }
    std::vector<uint8_t> packet;
    // Whole lines skip the word sets and go straight into a packet, together with the channel and
    // the whisper's recipient.
    if (!KynChatBoxPackets::StringCheck(UIMovieArgs::Byte(arguments, "ucChatMode"),
                                        UIMovieArgs::Byte(arguments, "ucChatChannel"),
                                        UIMovieArgs::Text(arguments, "wsWhisperName"), line, packet))
    {
        GetKynLogger().LogF(3, u"A chat line of %u characters is too long to be checked; it is not sent",
                            static_cast<uint32_t>(line.size()));
        return;
    }
    SendPacket(packet.data(), packet.size());
}

bool KynChatBox::msgWordCheckResponse(GameMessageBase& message)
{
    // The cast holds because Startup registers this method for WordCheckResponse alone.
    const auto& answer = static_cast<WordCheckResponse&>(message);
    if (answer.bAcceptable)
    {
        // Goes into the list of the mode the answer names, so RequestWordAcceptable finds the word
        // locally next time. Refused words are not remembered and are sent out again when they
        // come up.
        if (WordList* words = WordListOfMode(answer.ucChatMode))
        {
            // Learned words are accepted from now on but never suggested.
            words->AddWord(answer.wsWord, false);
        }
    }
    // Has the same name as the local answer, so the movie needs one handler for both. The
    // request's arguments are gone by now, so the fields are rebuilt from the answer.
    UISendMessage response("WordAcceptableResponse");
    response.args.GetOrCreateMember("ucChatMode").SetUInt(answer.ucChatMode);
    response.args.GetOrCreateMember("wsWord").SetString(WStringToUTF8(answer.wsWord).c_str());
    response.args.GetOrCreateMember("bAcceptable").SetBoolean(answer.bAcceptable);
    SendToMovie(response);
    return true;
}

bool KynChatBox::msgUpdateChatMode(GameMessageBase& message)
{
    chatMode = static_cast<UpdateChatMode&>(message).ucChatMode;
    // Tells the movie of the new mode unasked, in the form of an answer for the local channel.
    // Later requests on channels answered locally get the same value from chatMode.
    std::unique_ptr<UISendMessage> answer = MovieMessage("MinimumChatModeResponse");
    answer->args.GetOrCreateMember("ucChatChannel").SetUInt(kChannelLocal);
    answer->args.GetOrCreateMember("ucChatMode").SetUInt(chatMode);
    PostToMovie(std::move(answer));
    return true;
}
