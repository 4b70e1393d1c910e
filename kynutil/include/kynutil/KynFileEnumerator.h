#pragma once

#include <string>

// Lists the names in a folder that match a wildcard pattern ("folder/*.txt"; "*" and "?"), skipping names
// that begin with ".".
class KynFileEnumerator
{
public:
    static constexpr size_t kMaxChars = 259;

    // At most 259 characters of the pattern are kept; null lists nothing.
    explicit KynFileEnumerator(const char16_t* pattern);
    ~KynFileEnumerator();
    KynFileEnumerator(const KynFileEnumerator&) = delete;
    KynFileEnumerator& operator=(const KynFileEnumerator&) = delete;

    // The next matching name (without its folder), or null at the end; valid until the next call.
    const char16_t* Next();

private:
    std::u16string m_pattern;
    std::u16string m_current;
    bool m_first = true;
    void* m_search = nullptr;
    std::string m_namePattern;
};
