#pragma once

#include "platform/engine/NiExtraData.h"

#include <string>
#include <vector>

NiSmartPointer(NiTextKeyExtraData);

// Timed text markers of an animation sequence ("start", "end", sound and effect cues), in time order.
class NiTextKeyExtraData : public NiExtraData
{
    NiDeclareRTTI(NiTextKeyExtraData, NiExtraData);

public:
    struct TextKey
    {
        float m_fTime = 0.0f;
        std::string m_kText;
    };

    // Keeps the keys sorted by time; keys of equal time keep the order given.
    void SetKeys(std::vector<TextKey> kKeys);
    const std::vector<TextKey>& GetKeys() const { return m_kKeys; }
    // The time of the first key with exactly that text; false when there is none.
    bool FindKey(const std::string& kText, float& fTime) const;
    // Parses lines "<seconds> <text>"; lines without a number are skipped.
    static std::vector<TextKey> ParseLines(const std::string& kLines);

protected:
    NiObject* CreateClone() const override { return new NiTextKeyExtraData(*this); }

private:
    std::vector<TextKey> m_kKeys;
};
