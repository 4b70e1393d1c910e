#pragma once

#include <string>
#include <vector>

// The effect files (".fx") under "shaders" of the working folder with their techniques and the values they
// declare, read as the effect library's text. The world editor's shader editor builds one while it is open.
class ShaderCatalogue
{
public:
    // One declared value of an effect: its name, whether it holds a colour (its name says so) and its floats.
    struct Attribute
    {
        std::string name;
        bool colour = false;
        std::vector<float> values;
    };
    struct Shader
    {
        // The path as found, "shaders\" and the file name.
        std::u16string path;
        std::vector<std::string> techniques;
        std::vector<Attribute> attributes;
    };

    // Reads the folder "shaders" of the working folder; a file that does not read as effect text is left
    // out with a log line.
    ShaderCatalogue();
    // Reads the effect files of another folder (tests).
    explicit ShaderCatalogue(const std::u16string& folder);

    const std::vector<Shader>& GetShaders() const { return shaders; }

private:
    void Read(const std::u16string& folder);

    std::vector<Shader> shaders;
};
