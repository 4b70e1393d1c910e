#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/PetFormHandler.h"

#include <memory>

class KYNInterfaceTable;

// A pet's component, as far as its form: it makes its form handler from its "PetComponent" row and keeps it
// for its life.
class KYNPetComponent : public KYNComponent
{
public:
    // Null table: the process's table.
    explicit KYNPetComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);
    ~KYNPetComponent() override;

    // Without a component id the pet has no form handler.
    bool LoadDataFromTemplate(bool reload) override;

    PetFormHandler* GetFormHandler() const { return mFormHandler.get(); }

private:
    KYNInterfaceTable* mTable;
    std::unique_ptr<PetFormHandler> mFormHandler;
};
