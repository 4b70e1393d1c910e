// Reads fuzzed bytes as the mission panel's forms: lines "key=value" (a number when the value reads as one,
// "true" or "false" a boolean, anything else a text) become one form, handed to the save, the picker request
// and the edit answer of a mission tool without a connection. Whatever the form, the tool answers, keeps at
// most one task per one-byte task key and never writes.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/editor/QMMissionEditor.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool reset = (GetKYNInterfaceTable().Reset(), true);
    (void)reset;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    GFxValue form;
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        GFxValue& member = form.GetOrCreateMember(key.c_str());
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        if (value == "true" || value == "false")
            member.SetBoolean(value == "true");
        else if (!value.empty() && end != nullptr && *end == '\0')
            member.SetNumber(number);
        else
            member.SetString(value.c_str());
    }
    QMMissionEditor editor;
    editor.Init();
    GFxValue reply;
    editor.HandleSaveMissionMsg(form, reply);
    const GFxValue* success = reply.FindMember("success");
    if (success == nullptr || success->GetType() != GFxValue::VT_Boolean || success->GetBool())
        std::abort();
    if (editor.GetModel().tasks.size() > QMMissionEditor::kMaxTasks)
        std::abort();
    editor.HandleOpenGridboxMsg(form);
    editor.HandleConfirmMsg(form);
    editor.HandleEditMissionMsg(form);
    editor.HandleDupeMissionMsg(form);
    editor.HandleDeleteMissionMsg(form);
    return 0;
}
