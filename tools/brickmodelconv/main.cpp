// brickmodelconv <model.qbxml>: makes the render and physics models of a model file beside it, as build mode
// does, with the converter database of the working directory ("mqcdb", the client's resource folder).
#include "kynruzadezoreru/B3ModelGenerator.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiModelLoader.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: brickmodelconv <model.qbxml>\n");
        return 2;
    }
    std::string text;
    {
        B3ModelGenerator generator;
        text = generator.generateModelFiles(UTF8ToWString(argv[1]));
    }
    if (!text.empty())
    {
        std::fprintf(stderr, "brickmodelconv: %s\n", text.c_str());
        return 1;
    }
    std::string base = argv[1];
    if (base.size() > 6)
    {
        std::string suffix = base.substr(base.size() - 6);
        for (char& c : suffix)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (suffix == ".qbxml")
            base.resize(base.size() - 6);
    }
    std::printf("%s\n%s\n", NiModelLoader::ResolvePath(base + ".nif").c_str(), (base + ".hkx").c_str());
    return 0;
}
