/*
 * Keeps loaded scripts by file name and turns what goes wrong in them into framed text reports.
 * Callers push a context of object id and Lua state around script code and pop it afterwards;
 * reports read the top context to say which object and template were at work. Errors are logged at
 * once, while warnings wait in a queue until FlushWarnings sends them down the same path. Game
 * objects and the UI are reached through messages on the interface table.
 */
#include "kynscript/KYNScriptSystem.h"

#include "client/KYNTranslator.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetZIM.h"
#include "kyngame/KYNMsg5018.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynscript/KYNScript.h"
#include "kynscript/ScriptMsg12004.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/LuaToString.h"

#include <cstdarg>
#include <cstdio>
#include <lua.hpp>
#include <sstream>

namespace
{
constexpr const char* kTemplateGlobal = "TEMPLATE_FILE_NAME";
} // namespace

KYNScriptSystem::KYNScriptSystem(KYNInterfaceTable* table)
    : m_table(table != nullptr ? table : &GetKYNInterfaceTable())
{
}

KYNScriptSystem::~KYNScriptSystem()
{
    DeleteAllScripts();
}

// The system is found by asking the script interface of the given table, or of the global table
// for null; whatever pointer the handler writes into the message is returned.
KYNScriptSystem* KYNScriptSystem::GetInstance(KYNInterfaceTable* table)
{
    ScriptMsg12004 ask;
    KYNInterfaceTable& target = table != nullptr ? *table : GetKYNInterfaceTable();
    target.SendInterfaceMessage(KYN_INTERFACE_SCRIPT, &ask, KYN_MSG_SITE);
    return ask.system;
}

// A script that fails to load is not kept, so the next request tries the file again. With reload
// set, the cached script is destroyed first: pointers handed out for it dangle from then on, and
// if the new load fails the name has no script at all.
KYNScript* KYNScriptSystem::GetScript(const std::u16string& fileName, bool reload)
{
    auto found = m_scripts.find(fileName);
    if (found == m_scripts.end())
    {
        auto script = std::make_unique<KYNScript>(*this, WStringToString(fileName).c_str());
        if (!script->IsValid())
            return nullptr;
        // Taken before the move empties the unique_ptr; the script stays at this address while the
        // map owns it.
        KYNScript* kept = script.get();
        m_scripts.emplace(fileName, std::move(script));
        return kept;
    }
    if (reload)
    {
        m_scripts.erase(found);
        // The entry is gone by now, so this call takes the loading branch and recurses no further.
        return GetScript(fileName, false);
    }
    return found->second.get();
}

bool KYNScriptSystem::RunScript(const std::u16string& fileName)
{
    // Asking for a reload makes each run read the file again and replace a script cached under
    // this name.
    KYNScript* script = GetScript(fileName, true);
    if (script == nullptr || !script->IsValid())
        return false;
    script->PushFunction("onStartup");
    if (!script->IsReadyToCall())
        return false;
    return script->Call(0, nullptr, nullptr, true);
}

void KYNScriptSystem::DeleteAllScripts()
{
    m_scripts.clear();
    m_contexts.clear();
}

void KYNScriptSystem::ReloadScripts()
{
    // Dropped before the message goes out, so a handler that calls GetScript loads its file afresh
    // instead of getting an old copy.
    DeleteAllScripts();
    KYNMsg5018 reload;
    m_table->SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &reload, KYN_MSG_SITE);
}

void KYNScriptSystem::PushContext(KYNOBJID objectId, lua_State* L)
{
    m_contexts.push_back({objectId, L});
}

void KYNScriptSystem::PopContext()
{
    // An unmatched pop does nothing; with no context the accessors below answer 0 and null.
    if (!m_contexts.empty())
        m_contexts.pop_back();
}

KYNOBJID KYNScriptSystem::GetCurrentObjectID() const
{
    return m_contexts.empty() ? 0 : m_contexts.back().objectId;
}

lua_State* KYNScriptSystem::GetCurrentLuaState() const
{
    return m_contexts.empty() ? nullptr : m_contexts.back().L;
}

void KYNScriptSystem::RegisterGlobals(lua_State* L)
{
    m_table->RegisterScriptFunctionsAll(L);
    // The system travels as a light userdata upvalue that l2cPrint reads back. Lua does not own
    // it, so the system has to outlive the state. Both globals are set after the interfaces have
    // registered theirs and replace any of the same name.
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &KYNScriptSystem::l2cPrint, 1);
    lua_setglobal(L, "print");
    lua_pushcfunction(L, &KYNScriptSystem::l2cLocalize);
    lua_setglobal(L, "Localize");
}

// Warnings raised outside a context are dropped. Template name and stack are captured now, because
// the state may have moved on when the queue is flushed; the object id is added only at the flush,
// from the context current then.
void KYNScriptSystem::ReportWarning(const char* format, ...)
{
    if (format == nullptr || m_contexts.empty())
        return;
    std::string text;
    if (lua_State* L = GetCurrentLuaState())
        text = "Template file: " + GetTemplateFileName(L) + "\n" + KYNScript::DescribeStack(L);
    // The limit cuts only the formatted message; the stack description in front of it is not
    // counted.
    char message[kMaxWarningChars + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    text += message;
    m_warnings.push_back(std::move(text));
}

// Without a Lua state in the current context the queue is left for a later call. The flag selects
// the warning frame in PrintErrorMsgNoArgs and has to be cleared again, or later errors would be
// framed as warnings.
void KYNScriptSystem::FlushWarnings()
{
    if (GetCurrentLuaState() == nullptr)
        return;
    m_flushingWarnings = true;
    while (!m_warnings.empty())
    {
        // Taken off the queue before printing; a warning added meanwhile is picked up by this same
        // loop.
        std::string text = std::move(m_warnings.front());
        m_warnings.pop_front();
        PrintErrorMsgNoArgs(text);
    }
    m_flushingWarnings = false;
}

void KYNScriptSystem::PrintErrorMsg(const char* format, ...)
{
    if (format == nullptr || *format == '\0')
        return;
    char message[KYNScript::kMaxReportChars + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    // A format that yields nothing, such as "%s" with an empty string, is dropped there.
    PrintErrorMsgNoArgs(message);
}

void KYNScriptSystem::PrintErrorMsgNoArgs(const std::string& text)
{
    if (text.empty())
        return;
    std::string block = m_flushingWarnings ? "SCRIPT WARNING ******************************\n"
                                           : "SCRIPT ERROR --------------------------------\n";
    // Id 0 means no object, which is also what GetCurrentObjectID gives without a context.
    if (KYNOBJID id = GetCurrentObjectID(); id != 0)
    {
        block += "KYNOBJID: " + std::to_string(static_cast<uint64_t>(id)) + "\n";
        block += DescribeObject(id);
    }
    block += text + "\n";
    block += m_flushingWarnings ? "*********************************************\n"
                                : "---------------------------------------------\n";
    FlushError(block);
}

// Whether the messages were answered is not checked: a field nobody fills in is printed with its
// default, and an empty name as NONE.
std::string KYNScriptSystem::DescribeObject(KYNOBJID id)
{
    GameMsgWrapper<GetZIM> zim(id);
    m_table->SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &zim, KYN_MSG_SITE);
    GameMsgWrapper<GetName> name(id);
    m_table->SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &name, KYN_MSG_SITE);
    GameMsgWrapper<GetPosition> position(id);
    m_table->SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
    std::ostringstream out;
    out << "ZIM: " << zim.msg.objtemplate << "\n";
    out << "Name: " << (name.msg.name.empty() ? std::string("NONE") : WStringToString(name.msg.name)) << "\n";
    out << "Position: " << position.msg.pos.x << ", " << position.msg.pos.y << ", " << position.msg.pos.z
        << "\n";
    return out.str();
}

// Warnings pass through here too, so the last error may hold a warning block.
void KYNScriptSystem::FlushError(const std::string& text)
{
    m_lastError = text;
    GetKynLogger().LogNarrow(text, 3);
    if (m_debugScripts)
        SendChat(2, text);
}

void KYNScriptSystem::FlushErrorF(const char* format, ...)
{
    if (format == nullptr)
        return;
    char text[KYNScript::kMaxReportChars + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    FlushError(text);
}

void KYNScriptSystem::SendChat(int channel, const std::string& text)
{
    UISendMessage chat;
    chat.name.SetString("SendChat");
    chat.args.GetOrCreateMember("chatChannel").SetNumber(channel);
    chat.args.GetOrCreateMember("chatVal").SetString(text.c_str());
    m_table->SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
}

std::string KYNScriptSystem::GetTemplateFileName(lua_State* L)
{
    if (L == nullptr)
        return {};
    lua_getglobal(L, kTemplateGlobal);
    std::string name = LuaToString(L, -1);
    lua_pop(L, 1);
    return name;
}

void KYNScriptSystem::SetTemplateFileName(lua_State* L, const char* name)
{
    if (L == nullptr || name == nullptr)
        return;
    lua_pushstring(L, name);
    lua_setglobal(L, kTemplateGlobal);
}

// Only the value on top of the stack is used: print('a', 'b') puts out b.
int KYNScriptSystem::l2cPrint(lua_State* L)
{
    std::string text = LuaToString(L, -1);
    GetKynLogger().LogNarrow(text, 1);
    static_cast<KYNScriptSystem*>(lua_touserdata(L, lua_upvalueindex(1)))->SendChat(1, text);
    return 0;
}

int KYNScriptSystem::l2cLocalize(lua_State* L)
{
    std::string key = LuaToString(L, -1);
    std::u16string wide(key.begin(), key.end());
    // Where char is signed, the copy above sign-extends bytes from 0x80 on: 0xE9 would become
    // 0xFFE9. Going through unsigned char gives 0x00E9, one character for each byte.
    for (size_t i = 0; i < key.size(); ++i)
        wide[i] = static_cast<unsigned char>(key[i]);
    const char16_t* translated = GetKYNTranslator().TranslateWithParams(wide.c_str(), nullptr, nullptr);
    // A null translation gives the script an empty string, not nil.
    std::string text = WStringToUTF8(translated != nullptr ? translated : u"");
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}
