#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Splitting, testing and rewriting text. Tokenizers: every delimiter ends a token, so neighbouring delimiters
// give an empty token and a trailing delimiter gives none; an empty text gives no tokens.

size_t TokenizeWString(std::vector<std::u16string>& out, const std::u16string& text,
                       const std::u16string& delimiters);
size_t TokenizeString(std::vector<std::string>& out, const std::string& text, const std::string& delimiters);
int CountWTokens(const std::u16string& text, const std::u16string& delimiters);
int CountTokens(const std::string& text, const std::string& delimiters);
std::u16string JoinWStrings(const std::vector<std::u16string>& parts, const std::u16string& separator);
// True when every piece occurs in the text, each at or after the end of the previous match.
bool ContainsInOrderW(const std::u16string& text, const std::vector<std::u16string>& pieces);
// Everything after the first space, without the spaces that follow it.
std::u16string StripFirstWord(const std::u16string& text);

bool ContainsW(std::u16string text, std::u16string pattern);
bool Contains(std::string text, std::string pattern);
bool IsAsciiLetter(char16_t c);
// Tab, line feed, carriage return or space; nothing else.
bool IsWhitespaceChar(char16_t c);
std::u16string ToLowerAsciiW(const std::u16string& text);
std::string ToLowerAscii(const std::string& text);
// The same text when A to Z are read as a to z.
bool EqualsIgnoringCaseAscii(std::string_view a, std::string_view b);
// The lower-case code unit of one fixed one-to-one table (Latin, Greek, Cyrillic, Armenian and the full-width
// letters), whatever the process locale; units the table leaves alone stay as they are.
char16_t FoldCaseW(char16_t c);
std::u16string FoldCaseW(std::u16string_view text);
// The same text, unit for unit, after FoldCaseW.
bool EqualsIgnoringCaseW(std::u16string_view a, std::u16string_view b);
// Ordering by the folded units; a shorter text that is the start of the other comes first.
bool LessIgnoringCaseW(std::u16string_view a, std::u16string_view b);
std::u16string TrimW(const std::u16string& text);
// True when one of the first count elements is zero; otherwise with forceTerminate the last one is made zero.
bool HasTerminatorW(char16_t* buffer, size_t count, bool forceTerminate);
bool HasTerminator(char* buffer, size_t count, bool forceTerminate);
// Replaces every occurrence left to right, never searching the inserted text again; from must not be empty.
int ReplaceAllW(std::u16string& text, const std::u16string& from, const std::u16string& to);

// Results of ClassifyNumberText.
enum NumberTextKind : int32_t
{
    kNotANumber = 0,
    kSmallInteger = 1,  // unsigned, fits in 32 bits
    kDecimalNumber = 2, // one "." or one ","
    kLargeInteger = 4,  // unsigned, beyond 32 bits
};
int32_t ClassifyNumberText(const std::u16string& text);
std::string FormatKeyValue(const std::string& key, const void* pointer);

// Removes trailing "0"s (then a trailing ".") of a number text that holds a "."; changes it in place.
void TrimTrailingZeros(char16_t* text);
// Appends "-" for a negative number, else "+".
void AppendSign(std::u16string& text, int32_t value);
void AppendSignFloat(std::u16string& text, float value);

// The id of a name: the sum of each byte's low five bits shifted by 0, 4, 8, ... (wrapping past 30). The
// first name to produce an id is remembered under it.
uint32_t HashNameToId(const std::string& name);
// The remembered name of an id, or null.
const std::string* FindHashedName(uint32_t id);
