/*
 * Reads a pet's database row by component ID and builds a form handler from its petForm value,
 * which the component holds until it is destroyed.
 */
#include "kyngame/KYNPetComponent.h"

#include "ComponentMessages.h"
#include "kyngame/KYNMsg5001.h"

#include "database/KYNDBRowAccessors.h"

KYNPetComponent::KYNPetComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
}

KYNPetComponent::~KYNPetComponent()
{
    mFormHandler.reset();
}

bool KYNPetComponent::LoadDataFromTemplate(bool reload)
{
    // An ID of -1 skips the row lookup, so no form handler is made here.
    if (GetComponentID() == -1)
    {
        return KYNComponent::LoadDataFromTemplate(reload);
    }
    KYNMsg5001 row;
    row.tableName = u"PetComponent";
    row.key = GetComponentID();
    row.reload = reload;
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    // Create receives -1 unless the lookup writes another value.
    int32_t petForm = -1;
    GetDBValueInt32(row.row, u"PetComponent", u"petForm", petForm);
    mFormHandler = PetFormHandler::Create(petForm, GetOwner(), this);
    return KYNComponent::LoadDataFromTemplate(reload);
}
