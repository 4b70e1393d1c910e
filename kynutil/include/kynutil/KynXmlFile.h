#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>
#include <vector>

// Reads an XML file into a TinyXML document as TiXmlDocument::LoadFile does (the same line-end folding, the
// same errors), but parses a copy that ends in zero bytes: TinyXML skips a whole UTF-8 sequence by its lead
// byte, and a file that ends inside one would otherwise be read past its end.
// The zero bytes after the text: more than the longest sequence a lead byte can announce, and what TinyXML
// peeks beyond it.
inline constexpr size_t kXmlZeroTail = 16;

// Parses a text held in memory (a game-data column, a message) the same way, on a copy with the zero tail.
inline const char* ParseXmlText(TiXmlDocument& document, const std::string& text,
                                TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING)
{
    std::string terminated(text);
    terminated.append(kXmlZeroTail, '\0');
    return document.Parse(terminated.c_str(), nullptr, encoding);
}

bool LoadXmlFile(TiXmlDocument& document, const std::string& path,
                 TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

// The text LoadXmlFile parses: the file's bytes up to the first zero byte, line ends folded as TinyXML folds
// them, then kXmlZeroTail zero bytes. False, with TinyXML's error code in `error`, when the file cannot be
// opened or read (also when no regular file stands under the name, a folder for one) or is empty.
bool ReadXmlText(const std::string& path, std::vector<char>& text, int& error);
