#include "kynlevel/KYNTriggerSet.h"

#include "kynlevel/LevelFileTrash.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynutil/KynFileSystem.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynXmlAttributes.h"
#include "kynutil/KynXmlFile.h"
#include "kynutil/SafeFileWriter.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// The file keeps one byte per character.
bool FitsOneByte(const std::u16string& text)
{
    for (char16_t c : text)
    {
        if (c > 0xFF)
            return false;
    }
    return true;
}

// A file re-saved by a text editor may start with a UTF-8 byte-order mark, which the one-byte reading takes
// for stray text before the root and refuses, leaving the scene without its triggers (and the next save
// without a file to keep). Such a file is UTF-8 throughout: its text goes back to one byte per character
// when every character fits one, and is read byte for byte otherwise, so a later save writes the same bytes.
bool LoadOneBytePerCharacter(TiXmlDocument& document, const std::string& hostPath)
{
    document.Clear();
    document.ClearError();
    document.SetValue(hostPath.c_str());
    std::vector<char> text;
    int error = 0;
    if (!ReadXmlText(hostPath, text, error))
    {
        document.SetError(error, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    static constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (std::string_view(text.data(), kMark.size()) == kMark)
    {
        text.erase(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kMark.size()));
        const std::u16string decoded = UTF8ToWString(std::string_view(text.data()));
        if (FitsOneByte(decoded))
        {
            const std::string narrowed = WStringToString(decoded);
            text.assign(narrowed.begin(), narrowed.end());
            text.insert(text.end(), kXmlZeroTail, '\0');
        }
    }
    document.Parse(text.data(), nullptr, TIXML_ENCODING_LEGACY);
    return !document.Error();
}
} // namespace

KYNTrigger* KYNTriggerSet::FindTrigger(int32_t triggerID)
{
    auto it = m_triggers.find(static_cast<uint32_t>(triggerID));
    return it == m_triggers.end() ? nullptr : &it->second;
}

int32_t KYNTriggerSet::AddTrigger(const KYNTrigger& trigger, bool useIDZero)
{
    const uint32_t id = useIDZero ? 0 : m_nextID++;
    KYNTrigger& stored = m_triggers[id];
    stored = trigger;
    stored.SetID(id);
    return static_cast<int32_t>(id);
}

bool KYNTriggerSet::RemoveTrigger(int32_t triggerID)
{
    return m_triggers.erase(static_cast<uint32_t>(triggerID)) != 0;
}

void KYNTriggerSet::Reset()
{
    m_nextID = 1;
    m_triggers.clear();
}

bool KYNTriggerSet::LoadTriggerFile(const std::u16string& path)
{
    TiXmlDocument document;
    // The file holds one byte per character; read as UTF-8, a byte above 127 would swallow the bytes after
    // it as one sequence and the rest of the trigger with them.
    if (!LoadOneBytePerCharacter(document, KynHostPath::Resolve(path)))
    {
        if (document.ErrorId() != TiXmlBase::TIXML_ERROR_OPENING_FILE)
        {
            GetKynLogger().LogF(3, u"Unable to load trigger file %s : %S", path.c_str(),
                                document.ErrorDesc());
        }
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("triggers");
    if (root == nullptr)
        return false;
    int32_t nextID = 0;
    if (GetXmlUnsignedAttribute(root, "nextID", nextID))
        m_nextID = static_cast<uint32_t>(nextID);
    if (m_nextID == 0)
        m_nextID = 1;
    for (const TiXmlElement* element = root->FirstChildElement("trigger"); element != nullptr;
         element = element->NextSiblingElement("trigger"))
    {
        KYNTrigger trigger;
        if (!trigger.Read(element))
            continue;
        const uint32_t id = trigger.GetID();
        m_triggers[id] = trigger;
        if (id >= m_nextID)
            m_nextID = id + 1;
    }
    return true;
}

std::string KYNTriggerSet::ToXmlText(std::u16string* firstLost) const
{
    for (const auto& [id, trigger] : m_triggers)
    {
        for (const KYNTriggerEvent& event : trigger.GetEvents())
        {
            const bool eventFits = FitsOneByte(event.GetName());
            for (const KYNTriggerCommand& command : event.GetCommands())
            {
                for (const std::u16string* text :
                     {&command.GetName(), &command.GetTargetName(), &command.GetArgs()})
                {
                    if (!eventFits || !FitsOneByte(*text))
                    {
                        if (firstLost != nullptr)
                            *firstLost = u"trigger " + StringToWString(std::to_string(id)) + u": " +
                                         (eventFits ? *text : event.GetName());
                        return {};
                    }
                }
            }
        }
    }
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    document.LinkEndChild(new TiXmlComment(" DO NOT EDIT THIS FILE "));
    auto* root = new TiXmlElement("triggers");
    root->SetAttribute("nextID", static_cast<int>(m_nextID));
    document.LinkEndChild(root);
    for (const auto& [id, trigger] : m_triggers)
        trigger.Write(root);
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\r\n");
    document.Accept(&printer);
    return printer.CStr();
}

bool KYNTriggerSet::SaveTriggerFile(const std::u16string& path, TrashFunction trash,
                                    KYNInterfaceTable& table) const
{
    if (m_triggers.empty())
    {
        if (FileExists(path) && trash != nullptr)
            trash(path);
        return true;
    }
    std::u16string lost;
    const std::string text = ToXmlText(&lost);
    if (text.empty())
    {
        // Saving would cut the text to its low bytes; the old file stays as it is.
        GetKynLogger().LogF(1, u"Not saving trigger file %s: %s holds a character above 255", path.c_str(),
                            lost.c_str());
        std::unique_ptr<QMDisplayErrorsMsg> error = QMDisplayErrorsMsg::Create();
        error->title = u"Trigger File Not Saved";
        error->text =
            u"The trigger file " + path + u" was not saved, because " + lost +
            u" holds a character that a trigger file cannot keep.  The file keeps what it held before.";
        table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, 1.0f, std::move(error), KYN_MSG_SITE);
        return false;
    }
    return SafeFileWriter::WriteWholeFile(path, text.data(), text.size());
}

int KYNTriggerSet::TrashTriggerFile(const std::u16string& path)
{
    return LevelFileTrash::MoveToTrash({path}, u".qvtriggers");
}
