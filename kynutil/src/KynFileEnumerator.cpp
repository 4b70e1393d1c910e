#include "kynutil/KynFileEnumerator.h"

#include "kynutil/KynHostPath.h"
#include "kynutil/KynStringConvert.h"

#include <dirent.h>
#include <fnmatch.h>

KynFileEnumerator::KynFileEnumerator(const char16_t* pattern)
{
    if (pattern != nullptr)
    {
        m_pattern = std::u16string(pattern).substr(0, kMaxChars);
    }
}

KynFileEnumerator::~KynFileEnumerator()
{
    if (m_search != nullptr)
    {
        closedir(static_cast<DIR*>(m_search));
    }
}

const char16_t* KynFileEnumerator::Next()
{
    if (m_first)
    {
        m_first = false;
        if (m_pattern.empty())
        {
            return nullptr;
        }
        const size_t slash = m_pattern.find_last_of(u"/\\");
        const std::u16string folder = slash == std::u16string::npos ? u"." : m_pattern.substr(0, slash);
        m_namePattern =
            WStringToUTF8(slash == std::u16string::npos ? m_pattern : m_pattern.substr(slash + 1));
        m_search = opendir(KynHostPath::Resolve(folder.empty() ? u"/" : folder).c_str());
    }
    if (m_search == nullptr)
    {
        return nullptr;
    }
    while (const dirent* entry = readdir(static_cast<DIR*>(m_search)))
    {
        if (entry->d_name[0] == '.' || fnmatch(m_namePattern.c_str(), entry->d_name, FNM_CASEFOLD) != 0)
        {
            continue;
        }
        m_current = UTF8ToWString(entry->d_name).substr(0, kMaxChars);
        return m_current.c_str();
    }
    closedir(static_cast<DIR*>(m_search));
    m_search = nullptr;
    return nullptr;
}
