#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/IgnoreData.h"
#include "kynutil/KynLifetime.h"

#include <cstdint>
#include <string>
#include <vector>

class GFxValue;
class KYNInterfaceTable;

// The local player's copy of its ignore list, which the chat server owns: it asks for the list, sends the
// ignore and un-ignore requests, feeds the ignore window and tells other components whether a name is
// ignored.
class KYNIgnoreListComponent : public KYNComponent
{
public:
    static constexpr size_t kMaxIgnores = 32;

    // Null table: the process's.
    explicit KYNIgnoreListComponent(KYNInterfaceTable* table = nullptr);
    ~KYNIgnoreListComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    void Startup(KYNGameObject* owner) override;
    void Shutdown() override;

    // The window's three callbacks.
    void LoadIgnoreList(const GFxValue& arguments);
    void AddIgnoreToList(const GFxValue& arguments);
    void RemoveIgnoreFromList(const GFxValue& arguments);

    const std::vector<IgnoreData>& GetIgnores() const { return mIgnores; }
    bool IsListReceived() const { return mListReceived; }

    // The liveness its UI delegates carry: a registration the UI still holds after the component is gone is
    // never called.
    const KynLifetime& GetUILifetime() const { return mUILifetime; }

private:
    KynLifetime mUILifetime;
    void Append(const std::u16string& name);
    IgnoreData* FindIgnoringCase(const std::u16string& name);
    void RequestIgnore(const std::u16string& name);
    void SendRemove(const std::u16string& name) const;
    void SendLoadIgnoreList() const;

    KYNInterfaceTable* mTable = nullptr;
    std::vector<IgnoreData> mIgnores;
    uint32_t mNextIgnoreID = 0;
    bool mListReceived = false;
};
