/*
 * Gives a case phantoms whose overlaps it fills in by hand, in place of those of the physics
 * layer. Create notes the request, files a raw pointer under the radius index and passes ownership
 * to the caller, so a case reaches its phantom through the factory. The destructor writes back to
 * the factory, which must therefore outlive its phantoms.
 */
#pragma once

#include "kyngame/components/physics/ProximityPhantomFactory.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Phantoms that report the overlaps a case gives them, and note what the monitor asks of them.
class FakeProximityFactory : public ProximityPhantomFactory
{
public:
    class Phantom : public ProximityPhantom
    {
    public:
        Phantom(FakeProximityFactory& factory, uint32_t index) : mFactory(factory), mIndex(index) {}
        ~Phantom() override
        {
            // The pointer is compared too: when a new phantom takes over an index before the old
            // one dies, the entry is already the new one's and must stay.
            if (const auto found = mFactory.live.find(mIndex);
                found != mFactory.live.end() && found->second == this)
            {
                mFactory.live.erase(found);
            }
            mFactory.destroyed.push_back(mIndex);
        }
        void UpdatePosition(const NiPoint3& position) override
        {
            ++moves;
            at = position;
        }
        // Out of the world there is no set at all, which differs from a set without members.
        const std::set<KYNOBJID>* GetOverlapSet() const override { return inWorld ? &overlaps : nullptr; }
        void SetDebugColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) override
        {
            colours.push_back(std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue) +
                              "," + std::to_string(alpha));
        }

        std::set<KYNOBJID> overlaps;
        bool inWorld = true;
        int moves = 0;
        NiPoint3 at = NiPoint3(0.0f, 0.0f, 0.0f);
        std::vector<std::string> colours;

    private:
        FakeProximityFactory& mFactory;
        uint32_t mIndex;
    };

    std::unique_ptr<ProximityPhantom> Create(KYNInterfaceTable&, const Request& request) override
    {
        requests.push_back(request);
        auto phantom = std::make_unique<Phantom>(*this, request.index);
        live[request.index] = phantom.get();
        return phantom;
    }

    std::vector<Request> requests;
    // The phantoms still alive by radius index, and the indices of those destroyed, in order.
    std::map<uint32_t, Phantom*> live;
    std::vector<uint32_t> destroyed;
};
