#include "kynutil/KynFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace
{

// Wraps the argument list so the walk can hand it on by reference on every ABI.
struct ArgList
{
    va_list ap;
};

// Output that keeps counting past its end, so the caller learns the full length.
template <typename CharT> class BoundedSink
{
public:
    BoundedSink(CharT* buffer, size_t capacity) : mBuffer(buffer), mCapacity(capacity) {}
    void Put(CharT c)
    {
        if (mLength < mCapacity)
            mBuffer[mLength] = c;
        ++mLength;
    }
    size_t Length() const { return mLength; }

private:
    CharT* mBuffer;
    size_t mCapacity;
    size_t mLength = 0;
};

// Output that grows as needed.
template <typename CharT> class StringSink
{
public:
    explicit StringSink(std::basic_string<CharT>& out) : mOut(out) {}
    void Put(CharT c) { mOut.push_back(c); }

private:
    std::basic_string<CharT>& mOut;
};

enum class Size
{
    Default,
    Char,
    Short,
    Long64,
    Pointer,
    Wide,
    Narrow,
};

struct Directive
{
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    Size size = Size::Default;
};

template <typename CharT, typename Sink> void PutRepeated(Sink& sink, CharT c, int n)
{
    for (int i = 0; i < n; ++i)
        sink.Put(c);
}

// Lays out an already converted body (digits, text) with its sign/prefix inside the field width.
template <typename CharT, typename Sink, typename Body>
void PutField(Sink& sink, const Directive& directive, const char* prefix, size_t prefixLength, int zeroPad,
              size_t bodyLength, const Body& body, bool allowZeroFill)
{
    const long long used =
        static_cast<long long>(prefixLength) + zeroPad + static_cast<long long>(bodyLength);
    const int fill = directive.width > used ? static_cast<int>(directive.width - used) : 0;
    const bool zeroFill = directive.zero && !directive.left && allowZeroFill;
    if (!directive.left && !zeroFill)
        PutRepeated<CharT>(sink, CharT(' '), fill);
    for (size_t i = 0; i < prefixLength; ++i)
        sink.Put(static_cast<CharT>(static_cast<unsigned char>(prefix[i])));
    if (zeroFill)
        PutRepeated<CharT>(sink, CharT('0'), fill);
    PutRepeated<CharT>(sink, CharT('0'), zeroPad);
    body();
    if (directive.left)
        PutRepeated<CharT>(sink, CharT(' '), fill);
}

template <typename CharT, typename Sink>
void PutInteger(Sink& sink, const Directive& directive, CharT conversion, uint64_t magnitude, bool negative)
{
    unsigned base = 10;
    const char* digits = "0123456789abcdef";
    if (conversion == 'x' || conversion == 'p')
        base = 16;
    else if (conversion == 'X')
    {
        base = 16;
        digits = "0123456789ABCDEF";
    }
    else if (conversion == 'o')
        base = 8;

    char text[24];
    int length = 0;
    for (uint64_t v = magnitude; v != 0; v /= base)
        text[length++] = digits[v % base];
    // A zero precision with a zero value prints no digits at all.
    if (magnitude == 0 && directive.precision != 0)
        text[length++] = '0';

    char prefix[3];
    size_t prefixLength = 0;
    if (negative)
        prefix[prefixLength++] = '-';
    else if ((conversion == 'd' || conversion == 'i') && directive.plus)
        prefix[prefixLength++] = '+';
    else if ((conversion == 'd' || conversion == 'i') && directive.space)
        prefix[prefixLength++] = ' ';
    if (directive.alt && magnitude != 0 && base == 16 && conversion != 'p')
    {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = static_cast<char>(conversion);
    }

    int zeroPad = directive.precision > length ? directive.precision - length : 0;
    if (directive.alt && base == 8 && zeroPad == 0 && text[length - 1] != '0')
        zeroPad = 1;
    PutField<CharT>(
        sink, directive, prefix, prefixLength, zeroPad, static_cast<size_t>(length),
        [&]
        {
            for (int i = length - 1; i >= 0; --i)
                sink.Put(static_cast<CharT>(text[i]));
        },
        directive.precision < 0);
}

template <typename CharT, typename Sink>
void PutFloat(Sink& sink, const Directive& directive, CharT conversion, double value)
{
    char format[16];
    int n = 0;
    format[n++] = '%';
    if (directive.left)
        format[n++] = '-';
    if (directive.plus)
        format[n++] = '+';
    if (directive.space)
        format[n++] = ' ';
    if (directive.alt)
        format[n++] = '#';
    if (directive.zero)
        format[n++] = '0';
    format[n++] = '*';
    format[n++] = '.';
    format[n++] = '*';
    format[n++] = static_cast<char>(conversion);
    format[n] = '\0';

    const int precision = directive.precision < 0 ? 6 : directive.precision;
    char local[512];
    int length = std::snprintf(local, sizeof(local), format, directive.width, precision, value);
    if (length < 0)
        return;
    if (static_cast<size_t>(length) < sizeof(local))
    {
        for (int i = 0; i < length; ++i)
            sink.Put(static_cast<CharT>(local[i]));
        return;
    }
    std::string large(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(large.data(), large.size(), format, directive.width, precision, value);
    for (int i = 0; i < length; ++i)
        sink.Put(static_cast<CharT>(static_cast<unsigned char>(large[i])));
}

// Wide arguments reach narrow output by their low byte, narrow arguments reach wide output byte by byte (0 to
// 255): the program's one pair of conversion rules, never a code page.
template <typename CharT, typename Sink, typename ArgChar>
void PutText(Sink& sink, const Directive& directive, const ArgChar* text, size_t available = SIZE_MAX)
{
    static const ArgChar kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (text == nullptr)
        text = kNull;
    size_t length = 0;
    while (length < available && text[length] != 0 &&
           (directive.precision < 0 || length < static_cast<size_t>(directive.precision)))
        ++length;
    PutField<CharT>(
        sink, directive, "", 0, 0, length,
        [&]
        {
            for (size_t i = 0; i < length; ++i)
                sink.Put(static_cast<CharT>(static_cast<std::make_unsigned_t<ArgChar>>(text[i])));
        },
        true);
}

template <typename CharT, typename Sink> void PutChar(Sink& sink, const Directive& directive, CharT c)
{
    PutField<CharT>(
        sink, directive, "", 0, 0, 1, [&] { sink.Put(c); }, true);
}

template <typename CharT> bool IsDigit(CharT c)
{
    return c >= '0' && c <= '9';
}

// Reads the Windows size prefix (h, hh, l, ll, w, I, I32, I64, z, t, j); an unknown one is left for the
// conversion.
template <typename CharT> void ReadSize(const CharT*& p, Directive& directive)
{
    switch (*p)
    {
    case 'h':
        ++p;
        if (*p == 'h')
        {
            ++p;
            directive.size = Size::Char;
        }
        else
            directive.size = Size::Short;
        return;
    case 'l':
        ++p;
        if (*p == 'l')
        {
            ++p;
            directive.size = Size::Long64;
        }
        else
            // Windows' long is 32-bit; only %lc/%ls read it as "wide".
            directive.size = Size::Wide;
        return;
    case 'w':
        ++p;
        directive.size = Size::Wide;
        return;
    case 'L':
        ++p;
        return;
    case 'z':
    case 't':
    case 'j':
        directive.size = *p == 'j' ? Size::Long64 : Size::Pointer;
        ++p;
        return;
    case 'I':
        if (p[1] == '6' && p[2] == '4')
        {
            p += 3;
            directive.size = Size::Long64;
        }
        else if (p[1] == '3' && p[2] == '2')
            p += 3;
        else
        {
            ++p;
            directive.size = Size::Pointer;
        }
        return;
    default:
        return;
    }
}

template <typename CharT>
void ReadSigned(ArgList& args, const Directive& directive, uint64_t& magnitude, bool& negative)
{
    int64_t value;
    switch (directive.size)
    {
    case Size::Long64:
        value = va_arg(args.ap, long long);
        break;
    case Size::Pointer:
        value = static_cast<int64_t>(va_arg(args.ap, ptrdiff_t));
        break;
    case Size::Short:
        value = static_cast<short>(va_arg(args.ap, int));
        break;
    case Size::Char:
        value = static_cast<signed char>(va_arg(args.ap, int));
        break;
    default:
        value = va_arg(args.ap, int);
        break;
    }
    negative = value < 0;
    magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

template <typename CharT> uint64_t ReadUnsigned(ArgList& args, const Directive& directive)
{
    switch (directive.size)
    {
    case Size::Long64:
        return va_arg(args.ap, unsigned long long);
    case Size::Pointer:
        return va_arg(args.ap, size_t);
    case Size::Short:
        return static_cast<unsigned short>(va_arg(args.ap, unsigned int));
    case Size::Char:
        return static_cast<unsigned char>(va_arg(args.ap, unsigned int));
    default:
        return va_arg(args.ap, unsigned int);
    }
}

template <typename CharT, typename Sink> void FormatInto(Sink& sink, const CharT* format, ArgList& args)
{
    constexpr bool kWide = sizeof(CharT) == sizeof(char16_t);
    if (format == nullptr)
        return;
    const CharT* p = format;
    while (*p != 0)
    {
        if (*p != '%')
        {
            sink.Put(*p++);
            continue;
        }
        const CharT* start = p++;
        Directive directive;
        for (;; ++p)
        {
            if (*p == '-')
                directive.left = true;
            else if (*p == '+')
                directive.plus = true;
            else if (*p == ' ')
                directive.space = true;
            else if (*p == '#')
                directive.alt = true;
            else if (*p == '0')
                directive.zero = true;
            else
                break;
        }
        if (*p == '*')
        {
            ++p;
            directive.width = va_arg(args.ap, int);
            if (directive.width < 0)
            {
                directive.left = true;
                directive.width = directive.width == INT32_MIN ? INT32_MAX : -directive.width;
            }
        }
        else
            for (; IsDigit(*p); ++p)
                directive.width =
                    directive.width > 100000000 ? directive.width : directive.width * 10 + (*p - '0');
        if (*p == '.')
        {
            ++p;
            directive.precision = 0;
            if (*p == '*')
            {
                ++p;
                const int value = va_arg(args.ap, int);
                directive.precision = value < 0 ? -1 : value;
            }
            else
                for (; IsDigit(*p); ++p)
                    directive.precision = directive.precision > 100000000
                                              ? directive.precision
                                              : directive.precision * 10 + (*p - '0');
        }
        ReadSize(p, directive);

        const CharT conversion = *p;
        if (conversion == 0)
        {
            for (const CharT* q = start; q != p; ++q)
                sink.Put(*q);
            break;
        }
        ++p;
        switch (conversion)
        {
        case '%':
            sink.Put(CharT('%'));
            break;
        case 'd':
        case 'i':
        {
            uint64_t magnitude;
            bool negative;
            ReadSigned<CharT>(args, directive, magnitude, negative);
            PutInteger<CharT>(sink, directive, conversion, magnitude, negative);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            PutInteger<CharT>(sink, directive, conversion, ReadUnsigned<CharT>(args, directive), false);
            break;
        case 'p':
        {
            Directive pointer = directive;
            pointer.precision = static_cast<int>(2 * sizeof(void*));
            pointer.alt = false;
            const auto value = reinterpret_cast<uintptr_t>(va_arg(args.ap, void*));
            PutInteger<CharT>(sink, pointer, CharT('X'), value, false);
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            PutFloat<CharT>(sink, directive, conversion, va_arg(args.ap, double));
            break;
        case 'c':
        case 'C':
        {
            const int value = va_arg(args.ap, int);
            const bool wideArg = directive.size == Size::Wide ||
                                 (directive.size != Size::Short && (conversion == 'c') == kWide);
            const CharT c = wideArg ? static_cast<CharT>(static_cast<char16_t>(value))
                                    : static_cast<CharT>(static_cast<unsigned char>(value));
            PutChar<CharT>(sink, directive, c);
            break;
        }
        case 's':
        case 'S':
        {
            const bool wideArg = directive.size == Size::Wide ||
                                 (directive.size != Size::Short && (conversion == 's') == kWide);
            if (wideArg)
                PutText<CharT>(sink, directive, va_arg(args.ap, const char16_t*));
            else
                PutText<CharT>(sink, directive, va_arg(args.ap, const char*));
            break;
        }
        default:
            for (const CharT* q = start; q != p; ++q)
                sink.Put(*q);
            break;
        }
    }
}

// Output that ends at a fixed number of characters and ignores the rest.
template <typename CharT> class CappedSink
{
public:
    CappedSink(std::basic_string<CharT>& out, size_t capacity) : mOut(out), mCapacity(capacity) {}
    void Put(CharT c)
    {
        if (mOut.size() < mCapacity)
            mOut.push_back(c);
    }
    bool Full() const { return mOut.size() >= mCapacity; }

private:
    std::basic_string<CharT>& mOut;
    size_t mCapacity;
};

template <typename CharT> bool Expects(KynPlaceholder::Kind kind, CharT conversion)
{
    switch (kind)
    {
    case KynPlaceholder::Kind::Integer:
        return conversion == 'd' || conversion == 'i';
    case KynPlaceholder::Kind::Text:
        return conversion == 's';
    case KynPlaceholder::Kind::Float:
        return conversion == 'f' || conversion == 'F' || conversion == 'e' || conversion == 'E' ||
               conversion == 'g' || conversion == 'G';
    }
    return false;
}

template <typename CharT>
std::basic_string<CharT> FillPlaceholders(std::basic_string_view<CharT> pattern,
                                          std::initializer_list<KynPlaceholder> values, size_t maxLength)
{
    std::basic_string<CharT> out;
    CappedSink<CharT> sink(out, maxLength);
    const KynPlaceholder* next = values.begin();
    size_t i = 0;
    while (i < pattern.size() && !sink.Full())
    {
        if (pattern[i] != '%')
        {
            sink.Put(pattern[i++]);
            continue;
        }
        const size_t start = i++;
        Directive directive;
        for (; i < pattern.size(); ++i)
        {
            const CharT c = pattern[i];
            if (c == '-')
                directive.left = true;
            else if (c == '+')
                directive.plus = true;
            else if (c == ' ')
                directive.space = true;
            else if (c == '#')
                directive.alt = true;
            else if (c == '0')
                directive.zero = true;
            else
                break;
        }
        // Width and precision never exceed what the output can hold, so a text cannot ask for a huge field.
        const int limit = static_cast<int>(std::min<size_t>(maxLength, 1u << 20));
        const auto readNumber = [&]
        {
            int value = 0;
            for (; i < pattern.size() && IsDigit(pattern[i]); ++i)
                value = std::min(limit, value * 10 + (pattern[i] - '0'));
            return value;
        };
        directive.width = readNumber();
        if (i < pattern.size() && pattern[i] == '.')
        {
            ++i;
            directive.precision = readNumber();
        }
        if (i < pattern.size() && pattern[i] == '%' && i == start + 1)
        {
            sink.Put(CharT('%'));
            ++i;
            continue;
        }
        // The Windows spelling of a 64-bit integer, "%I64d", fills like "%d".
        size_t conversionAt = i;
        if (next != values.end() && next->kind == KynPlaceholder::Kind::Integer && i + 3 < pattern.size() &&
            pattern[i] == 'I' && pattern[i + 1] == '6' && pattern[i + 2] == '4')
        {
            conversionAt = i + 3;
        }
        if (conversionAt < pattern.size() && next != values.end() && Expects(next->kind, pattern[conversionAt]))
        {
            i = conversionAt;
            const CharT conversion = pattern[i++];
            const KynPlaceholder& value = *next++;
            if (value.kind == KynPlaceholder::Kind::Integer)
                PutInteger<CharT>(sink, directive, conversion, value.magnitude, value.negative);
            else if (value.kind == KynPlaceholder::Kind::Float)
                PutFloat<CharT>(sink, directive, conversion, value.real);
            else if (value.wideText != nullptr)
                PutText<CharT>(sink, directive, value.wideText, value.length);
            else
                PutText<CharT>(sink, directive, value.narrowText != nullptr ? value.narrowText : "",
                               value.length);
            continue;
        }
        // Not a conversion this caller fills: the sequence up to and including its letter stays as written.
        if (i < pattern.size())
            ++i;
        for (size_t q = start; q < i; ++q)
            sink.Put(pattern[q]);
    }
    return out;
}

template <typename CharT> std::basic_string<CharT> FormatToString(const CharT* format, va_list args)
{
    std::basic_string<CharT> out;
    StringSink<CharT> sink(out);
    ArgList list;
    va_copy(list.ap, args);
    FormatInto(sink, format, list);
    va_end(list.ap);
    return out;
}

} // namespace

std::u16string KynFormatV(const char16_t* format, va_list args)
{
    return FormatToString(format, args);
}

std::u16string KynFormat(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::u16string out = FormatToString(format, args);
    va_end(args);
    return out;
}

int KynSnprintfV(char16_t* buffer, size_t count, const char16_t* format, va_list args)
{
    BoundedSink<char16_t> sink(buffer, buffer == nullptr ? 0 : count);
    ArgList list;
    va_copy(list.ap, args);
    FormatInto(sink, format, list);
    va_end(list.ap);
    const size_t length = sink.Length();
    if (length > count || length > static_cast<size_t>(INT32_MAX))
        return -1;
    if (length < count)
        buffer[length] = 0;
    return static_cast<int>(length);
}

int KynSnprintf(char16_t* buffer, size_t count, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = KynSnprintfV(buffer, count, format, args);
    va_end(args);
    return result;
}

std::string KynFormatAV(const char* format, va_list args)
{
    return FormatToString(format, args);
}

std::string KynFormatA(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = FormatToString(format, args);
    va_end(args);
    return out;
}

std::string KynFillPlaceholders(std::string_view pattern, std::initializer_list<KynPlaceholder> values,
                                size_t maxLength)
{
    return FillPlaceholders(pattern, values, maxLength);
}

std::u16string KynFillPlaceholders(std::u16string_view pattern, std::initializer_list<KynPlaceholder> values,
                                   size_t maxLength)
{
    return FillPlaceholders(pattern, values, maxLength);
}
