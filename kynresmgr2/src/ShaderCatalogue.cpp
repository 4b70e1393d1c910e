/*
 * Builds a list of the effects in a folder, with the technique names and global values of each.
 * Both constructors go through Read, which parses every fx file it finds and appends one Shader
 * for each that parses; the others are logged and left out.
 */
#include "kynresmgr2/ShaderCatalogue.h"

#include "kynutil/FileList.h"
#include "kynutil/KynFileSystem.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiEffect.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace
{
// Matches anywhere in the name and in any case, so DiffuseColor and COLOURSCALE both count. The
// lambda takes unsigned char because tolower is undefined for negative values.
bool NamesColour(const std::string& name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("color") != std::string::npos || lower.find("colour") != std::string::npos;
}
} // namespace

ShaderCatalogue::ShaderCatalogue()
{
    Read(u"shaders");
}

ShaderCatalogue::ShaderCatalogue(const std::u16string& folder)
{
    Read(folder);
}

void ShaderCatalogue::Read(const std::u16string& folder)
{
    FileList files;
    CollectFilesInDirectory(files, folder, u"fx", false);
    for (const std::u16string& path : files.GetFiles())
    {
        const std::string host = KynHostPath::Resolve(path);
        std::ifstream file(host, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        NiEffect effect;
        std::string errors;
        // Keeps the final slash: data/shaders/a.fx gives data/shaders/. Without a slash, npos + 1
        // wraps to 0 and the folder is empty.
        const std::string hostFolder = host.substr(0, host.find_last_of('/') + 1);
        // A file that did not open is not parsed, so its log line has no error text.
        if (!file || !effect.Parse(text.str(), hostFolder, errors))
        {
            GetKynLogger().LogF(3, u"ShaderCatalogue: %s does not read as an effect: %S", path.c_str(),
                                errors.c_str());
            continue;
        }
        Shader shader;
        shader.path = path;
        for (const NiEffect::Technique& technique : effect.GetTechniques())
        {
            shader.techniques.push_back(technique.m_kName);
        }
        for (const auto& [name, values] : effect.GetGlobals())
        {
            shader.attributes.push_back({name, NamesColour(name), values});
        }
        shaders.push_back(std::move(shader));
    }
}
