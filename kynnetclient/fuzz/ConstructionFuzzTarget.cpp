// A ghost construction as the server's replica manager hands it to the client: the object id, the template,
// the object's name and its initial state. A ghost built from it waits for its object until the next input.
#include "gamemessages/BitStream.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/KynClientGhostManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KYNInterfaceTable table;
    KynClientGhostManager ghosts(table);
    BitStream construction(data, static_cast<uint32_t>(size), false);
    ghosts.OnReceiveConstruction(construction, 0);
    ghosts.Clear();
    table.Reset();
    return 0;
}
