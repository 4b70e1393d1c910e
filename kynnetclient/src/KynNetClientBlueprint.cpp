// The network client's handlers of the world server's blueprint answers.
#include "kynnetclient/KynNetClient.h"

#include "gamemessages/BitStream.h"
#include "kyngame/KYNReplicaWString.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/KynBlueprintList.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynruzadezoreru/BBBMsg2023.h"
#include "kynruzadezoreru/BBBMsg2024.h"
#include "kynruzadezoreru/BBBMsg2025.h"
#include "kynruzadezoreru/BBBMsg2026.h"
#include "kynruzadezoreru/BBBMsg2027.h"
#include "kynruzadezoreru/BBBMsg2028.h"
#include "kynruzadezoreru/BBBMsg2029.h"
#include "kynruzadezoreru/BBBMsg2030.h"
#include "kynui/UIPalettePopulateBBBObjects.h"

// Turns the world server's blueprint answers into interface messages sent through mTable. The list
// answer is decoded here and goes to the UI as id and name pairs; the other answers stay undecoded
// and go to the BBB interface as a packet pointer and length, under a message type chosen by
// packet id. Both paths send stack objects that borrow their data, so a receiver must copy
// whatever it needs after the send returns.
void KynNetClient::Process_World_BlueprintGetAllDataResponse(BitStream& body)
{
    // The product is 64-bit because a 32-bit one could wrap: 357913942 * 12 would become 8, pass
    // the check in a tiny packet and lead to a huge resize. Ten models need 120 unread bytes.
    uint32_t count = 0;
    // A model id and an empty name: the least a model takes.
    if (!body.Read(count) || uint64_t(count) * 12 > body.GetNumberOfUnreadBits() / 8)
    {
        body.SetReadError();
        return;
    }
    KynBlueprintList list;
    list.models.resize(count);
    // The minimum size check doesn't cover longer names, so each read is tested too, and a list
    // cut short never reaches the palette. A count of zero skips the loop and still sends an empty
    // list.
    for (auto& [id, name] : list.models)
    {
        if (!body.Read(id) || !KYNReplicaWString::Read(body, name))
        {
            return;
        }
    }
    // The palette reads the list during the send only.
    UIPalettePopulateBBBObjects models;
    models.blueprints = &list;
    mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &models, KYN_MSG_SITE);
}

void KynNetClient::Process_World_BlueprintResponse(uint32_t packetID, const uint8_t* packet, uint32_t length)
{
    // Takes the answer by value, so each case below builds its own message type and the address
    // sent points to that typed copy. A type used here needs packet and length members.
    auto forward = [&](auto answer)
    {
        answer.packet = packet;
        answer.length = length;
        mTable.SendInterfaceMessage(KYN_INTERFACE_BBB, &answer, KYN_MSG_SITE);
    };
    switch (packetID)
    {
    case MSG_CLIENT_BLUEPRINT_SAVE_RESPONSE:
        forward(BBBMsg2023());
        break;
    case MSG_CLIENT_BLUEPRINT_LOAD_RESPONSE_QBXML:
        forward(BBBMsg2024());
        break;
    case MSG_CLIENT_BLUEPRINT_LOAD_RESPONSE_ITEMID:
        forward(BBBMsg2025());
        break;
    case MSG_CLIENT_BLUEPRINT_MODERATE_RESPONSE:
        forward(BBBMsg2026());
        break;
    case MSG_CLIENT_BLUEPRINT_FREEZE_RESPONSE:
        forward(BBBMsg2027());
        break;
    case MSG_CLIENT_BLUEPRINT_PUBLISH_RESPONSE:
        forward(BBBMsg2028());
        break;
    case MSG_CLIENT_BLUEPRINT_VOTE_RESPONSE:
        forward(BBBMsg2029());
        break;
    default:
        // Any id without a case above arrives as this type, so a new answer with its own message
        // needs its own case.
        forward(BBBMsg2030());
        break;
    }
}
