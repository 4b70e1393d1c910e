#pragma once

#include <cstdint>
#include <memory>

class KYNGameObject;
class KYNPetComponent;

// What a pet's form gives it; the pet component makes one from its "petForm" value and keeps it for life.
class PetFormHandler
{
public:
    PetFormHandler(KYNGameObject* owner, KYNPetComponent* pet) : mPet(pet), mOwner(owner) {}
    virtual ~PetFormHandler()
    {
        mPet = nullptr;
        mOwner = nullptr;
    }

    PetFormHandler(const PetFormHandler&) = delete;
    PetFormHandler& operator=(const PetFormHandler&) = delete;

    virtual void Update() {}

    // 1 and 2 name their own kinds; every other value, -1 for none included, the default kind.
    static std::unique_ptr<PetFormHandler> Create(int32_t petForm, KYNGameObject* owner,
                                                  KYNPetComponent* pet);

    KYNPetComponent* GetPetComponent() const { return mPet; }
    KYNGameObject* GetOwner() const { return mOwner; }

private:
    KYNPetComponent* mPet;
    KYNGameObject* mOwner;
};
