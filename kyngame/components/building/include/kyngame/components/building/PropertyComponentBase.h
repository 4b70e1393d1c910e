#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "kynui/UIDelegate.h"
#include "kynutil/KynLifetime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class GFxValue;
class KYNInterfaceTable;
class KYNTranslator;

// What the property components share: their neighbours, the local player, the calendar clock, and for the
// entrance, vendor and management windows the Flash handlers of their window, registered with the component's
// lifetime (a call that arrives after the component is gone reaches nothing) and removed at once, or posted
// when the removal runs inside that handler's own call, and the reading of the window's arguments.
class PropertyComponentBase : public KYNComponent
{
public:
    // Null table and translator: the owner's and the process's.
    PropertyComponentBase(int32_t componentID, KYNInterfaceTable* table, KYNTranslator* translator);

    // A window argument that is true, or a number above 0.
    static bool FlagOf(const GFxValue& args, const char* name);
    // A number argument; 0 when missing or not a number.
    static double NumberOf(const GFxValue& args, const char* name);
    // A number argument as an integer (truncated, 0 past the 32-bit range or missing).
    static int32_t IntOf(const GFxValue& args, const char* name);
    // A text argument, widened; empty when missing.
    static std::u16string TextOf(const GFxValue& args, const char* name);

    // The calendar clock (seconds since 1970); the machine's by default.
    void SetCalendarClock(std::function<int64_t()> now) { mNow = std::move(now); }

protected:
    KYNInterfaceTable& Table() const;
    KYNTranslator& Translator() const;
    KYNOBJID OwnID() const;
    KYNOBJID LocalCharacter() const;
    bool ToObject(KYNOBJID objectID, GameMessageBase& message) const;
    void SendUI(const char* name, GFxValue&& args) const;
    // A line of the chat ("SendChat") on the channel.
    void SendChatLine(int32_t channel, const std::u16string& text) const;
    int64_t Now() const { return mNow(); }
    // Whether the UI took the handler.
    bool AddHandler(const char* name, const UIDelegate& handler) const;
    void RemoveHandler(const char* name, const UIDelegate& handler, bool fromItsOwnCall = false) const;
    // A handler of this component for the window.
    template <typename T> UIDelegate Handler(void (T::*listener)(const GFxValue&))
    {
        return UIDelegate(static_cast<T*>(this), listener, mLife);
    }

private:
    KYNInterfaceTable* mTable;
    KYNTranslator* mTranslator;
    std::function<int64_t()> mNow;
    KynLifetime mLife;
};
