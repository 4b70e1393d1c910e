/*
 * Builds an object out of separately loaded pieces that hang on one another in a chain, with the
 * last piece on the owner. Templates arrive as one list or one at a time; each is loaded at once,
 * but nothing is attached until as many pieces are ready as mExpected says. The chain is then
 * linked in one pass and the owner's parent, if there is one, is told that the assembly is
 * complete. mPieces, mExpected and mReady describe one assembly and are reset together in
 * ClearPieces.
 */
#include "kyngame/components/building/KYNCustomBuildAssemblyComponent.h"

#include "BrickMessages.h"
#include "ModelComponentMessages.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"

#include "gamemessages/AttachObject.h"
#include "gamemessages/AttachToBuildAssembly.h"
#include "gamemessages/ChildBuildAssemblyComplete.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/GetParentObj.h"
#include "gamemessages/ResetBuildAssembly.h"
#include "gamemessages/SetBuildAssembly.h"

#include <algorithm>
#include <cstdlib>

namespace
{
using C = KYNCustomBuildAssemblyComponent;
const MessageRegistration<C> kMessages[] = {
    {&MessagePrototype<ChildRenderComponentReady>, &C::onChildRenderComponentReady},
    {&MessagePrototype<AttachToBuildAssembly>, &C::onAttachToBuildAssembly},
    {&MessagePrototype<SetBuildAssembly>, &C::onSetBuildAssembly},
    {&MessagePrototype<ResetBuildAssembly>, &C::onResetBuildAssembly},
};
} // namespace

KYNCustomBuildAssemblyComponent::KYNCustomBuildAssemblyComponent(int32_t componentID,
                                                                 KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
    Activate();
}

KYNInterfaceTable& KYNCustomBuildAssemblyComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

void KYNCustomBuildAssemblyComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessages(*this, kMessages);
}

void KYNCustomBuildAssemblyComponent::Shutdown()
{
    // The pieces were loaded by this component, so it also detaches and deletes them when it shuts
    // down.
    ClearPieces();
    KYNComponent::Shutdown();
}

// Names the node on the next piece that the piece at this position hangs on. The letter and digit
// advance together, once every two positions counted back from the end: with 5 expected, position
// 3 gives CP_A1, positions 2 and 1 give CP_B2 and position 0 gives CP_C3. The digit is a single
// character, which holds for up to 18 pieces.
std::u16string KYNCustomBuildAssemblyComponent::ChainNodeName(int32_t expected, int32_t position)
{
    const int32_t m = (expected - 1 - position) / 2;
    std::u16string name = u"CP_";
    name += static_cast<char16_t>(u'A' + m);
    name += static_cast<char16_t>(u'1' + m);
    return name;
}

bool KYNCustomBuildAssemblyComponent::onChildRenderComponentReady(GameMessageBase& message)
{
    const KYNOBJID child = static_cast<ChildRenderComponentReady&>(message).childID;
    // Other children of the owner may report here too, and counting them would start the chain
    // before the pieces are ready.
    if (std::find(mPieces.begin(), mPieces.end(), child) == mPieces.end())
    {
        return true;
    }
    // Testing for equality makes the linking run once, at the ready message that completes the
    // count.
    if (++mReady == mExpected)
    {
        UpdatePieceAttachments();
    }
    return true;
}

// Adds one piece without clearing the earlier ones. Each message repeats the total, so linking
// waits for pieces that have not been announced yet.
bool KYNCustomBuildAssemblyComponent::onAttachToBuildAssembly(GameMessageBase& message)
{
    const auto& attach = static_cast<AttachToBuildAssembly&>(message);
    mExpected = static_cast<int32_t>(attach.expectedTotalPieces);
    AttachPiece(attach.zimID);
    return true;
}

// Replaces the whole assembly. A list such as "10;20;30" sets mExpected to 3 and loads three
// pieces in that order.
bool KYNCustomBuildAssemblyComponent::onSetBuildAssembly(GameMessageBase& message)
{
    ClearPieces();
    std::vector<std::u16string> parts;
    TokenizeWString(parts, static_cast<SetBuildAssembly&>(message).tokenizedZIMList, u";");
    // Has to follow ClearPieces, which sets the count back to 0.
    mExpected = static_cast<int32_t>(parts.size());
    for (const std::u16string& part : parts)
    {
        AttachPiece(static_cast<ZIM>(std::strtol(WStringToString(part).c_str(), nullptr, 10)));
    }
    // With no pieces no ready message will ever come, so completion is told here.
    if (parts.empty())
    {
        SendAssemblyCompleteNotifications();
    }
    return true;
}

bool KYNCustomBuildAssemblyComponent::onResetBuildAssembly(GameMessageBase&)
{
    ClearPieces();
    return true;
}

// Only requests the load; the attaching is left to UpdatePieceAttachments.
void KYNCustomBuildAssemblyComponent::AttachPiece(ZIM templateID)
{
    KYNInterfaceTable& table = Table();
    KYNGetNewObjectIDMsg newID;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    ResMgrLoadObjectMsg load;
    load.objectID = newID.newID;
    load.templateID = templateID;
    load.spawnerID = ModelComponentMessages::OwnerID(GetOwner());
    load.flag1 = 1;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    // The place in this list decides the place in the chain, and the ID is how a ready message is
    // recognised as a piece's.
    mPieces.push_back(newID.newID);
}

void KYNCustomBuildAssemblyComponent::ClearPieces()
{
    KYNInterfaceTable& table = Table();
    for (const KYNOBJID piece : mPieces)
    {
        if (piece == 0)
        {
            continue;
        }
        // Detached first, so that the piece is off its parent before its deletion is posted.
        DetachObject detach;
        ModelComponentMessages::ToObject(table, piece, detach);
        BrickMessages::PostDeleteObject(table, piece);
    }
    // The list itself goes too: the next list's pieces are chained among themselves only, never to a
    // deleted one's place or to the empty id.
    mPieces.clear();
    mExpected = 0;
    // The next assembly must count from zero, or it would be linked before all of its pieces are
    // ready.
    mReady = 0;
}

// Walks from the last piece to the first, so each parent is itself attached before something is
// hung on it. With three pieces, piece 2 goes on the owner, piece 1 on piece 2 at CP_A1 and piece
// 0 on piece 1 at CP_B2.
void KYNCustomBuildAssemblyComponent::UpdatePieceAttachments()
{
    const int32_t count = static_cast<int32_t>(mPieces.size());
    for (int32_t k = count - 1; k >= 0; --k)
    {
        AttachObject attach;
        attach.childID = mPieces[k];
        if (k == count - 1)
        {
            attach.subNodeName = u"custom_attach_point";
            ModelComponentMessages::ToOwner(GetOwner(), attach);
        }
        else
        {
            attach.subNodeName = ChainNodeName(mExpected, k);
            ModelComponentMessages::ToObject(Table(), mPieces[k + 1], attach);
        }
    }
    SendAssemblyCompleteNotifications();
}

// Reports the owner's ID and template to its parent, which can itself be waiting for this
// assembly. Without a parent there is nobody to tell.
void KYNCustomBuildAssemblyComponent::SendAssemblyCompleteNotifications()
{
    GetParentObj parent;
    ModelComponentMessages::ToOwner(GetOwner(), parent);
    if (parent.objIDParent == 0)
    {
        return;
    }
    ChildBuildAssemblyComplete complete;
    complete.childID = ModelComponentMessages::OwnerID(GetOwner());
    complete.childZIM = ModelComponentMessages::OwnerTemplate(GetOwner());
    ModelComponentMessages::ToObject(Table(), parent.objIDParent, complete);
}
