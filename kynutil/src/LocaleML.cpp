/*
 * Converts between LocaleML files and the program's locale data. Reading checks the root element
 * and its version, then walks the tree and reports what it finds to a LocaleMLImport as a series
 * of calls: locales first, then phrases, then fonts. Writing builds the same tree from a
 * LocaleMLSource and saves it as version 1.2. One reader and one writer helper serve both phrases
 * and fonts, because the two sections differ only in name and in the calls they lead to.
 */
#include "kynutil/LocaleML.h"

#include "kynutil/KynXmlFile.h"
#include <tinyxml.h>

namespace
{
// Phrases and fonts share one layout: "phrase" elements with an id and per-locale "translation" children.
template <typename Begin, typename Add, typename End>
void ReadPhraseList(const TiXmlElement* list, Begin begin, Add add, End end)
{
    if (list == nullptr)
    {
        return;
    }
    for (const TiXmlElement* phrase = list->FirstChildElement("phrase"); phrase != nullptr;
         phrase = phrase->NextSiblingElement("phrase"))
    {
        // A phrase without an id is passed over whole, so begin and end stay paired and begin
        // never gets a null id.
        const char* id = phrase->Attribute("id");
        if (id == nullptr)
        {
            continue;
        }
        begin(id);
        for (const TiXmlElement* translation = phrase->FirstChildElement("translation");
             translation != nullptr; translation = translation->NextSiblingElement("translation"))
        {
            // Either pointer may be null, for a missing locale attribute or an element with no
            // text; the add callback has to cope with that.
            add(translation->Attribute("locale"), translation->GetText());
        }
        end();
    }
}

void WritePhraseList(TiXmlElement& root, const char* name, const std::vector<LocaleMLSource::Entry>& entries)
{
    TiXmlElement list(name);
    list.SetAttribute("count", static_cast<int>(entries.size()));
    for (const LocaleMLSource::Entry& entry : entries)
    {
        TiXmlElement phrase("phrase");
        phrase.SetAttribute("id", entry.id);
        for (const auto& [locale, text] : entry.translations)
        {
            TiXmlElement translation("translation");
            translation.SetAttribute("locale", locale);
            translation.InsertEndChild(TiXmlText(text));
            // InsertEndChild stores a copy of the node, so a node must be complete before it goes
            // into its parent. That is why the tree is built from the inside out.
            phrase.InsertEndChild(translation);
        }
        list.InsertEndChild(phrase);
    }
    root.InsertEndChild(list);
}
} // namespace

bool ReadLocaleML(const std::string& path, LocaleMLImport& import)
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, path, TIXML_ENCODING_UTF8))
    {
        import.Error("TinyXML failed to load locale file.");
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("localization");
    if (root == nullptr)
    {
        import.Error("Malformed LocaleML, localization tag not present.");
        return false;
    }
    // The version is compared as a float on both sides, so a file that says 1.2 passes the upper
    // limit exactly.
    float version = 0.0f;
    if (root->QueryFloatAttribute("version", &version) != TIXML_SUCCESS)
    {
        import.Error("Malformed LocaleML, failed to parse version.");
        return false;
    }
    if (version < 1.0f || version > 1.2f)
    {
        import.Error("Bad/Unsupported version detected.");
        return false;
    }

    // Locales are reported before any phrase, since an importer may need to know them to place a
    // translation. A missing section is no error.
    if (const TiXmlElement* locales = root->FirstChildElement("locales"))
    {
        int count = 0;
        if (locales->QueryIntAttribute("count", &count) == TIXML_SUCCESS)
        {
            import.SetLocaleCount(count);
        }
        // Older files name their first locale element freely; only the later ones must be "locale".
        if (const TiXmlElement* first = locales->FirstChildElement())
        {
            import.AddLocale(first->GetText());
            for (const TiXmlElement* locale = first->NextSiblingElement("locale"); locale != nullptr;
                 locale = locale->NextSiblingElement("locale"))
            {
                import.AddLocale(locale->GetText());
            }
        }
    }

    ReadPhraseList(
        root->FirstChildElement("phrases"), [&](const char* id) { import.BeginPhrase(id); },
        [&](const char* locale, const char* text) { import.AddTranslation(locale, text); },
        [&] { import.EndPhrase(); });
    ReadPhraseList(
        root->FirstChildElement("fonts"), [&](const char* id) { import.BeginFont(id); },
        [&](const char* locale, const char* text) { import.AddFontTranslation(locale, text); },
        [&] { import.EndFont(); });
    // Problems with single entries do not change the result; only a failed load, a missing root or
    // a bad version does.
    return true;
}

bool WriteLocaleML(const std::string& path, const LocaleMLSource& source)
{
    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement root("localization");
    root.SetDoubleAttribute("version", 1.2);

    TiXmlElement locales("locales");
    // The count is taken from the list itself, so it agrees with the number of elements written
    // below.
    locales.SetAttribute("count", static_cast<int>(source.locales.size()));
    for (const std::string& name : source.locales)
    {
        TiXmlElement locale("locale");
        locale.InsertEndChild(TiXmlText(name));
        locales.InsertEndChild(locale);
    }
    root.InsertEndChild(locales);
    WritePhraseList(root, "phrases", source.phrases);
    WritePhraseList(root, "fonts", source.fonts);
    document.InsertEndChild(root);
    return document.SaveFile(path.c_str());
}
