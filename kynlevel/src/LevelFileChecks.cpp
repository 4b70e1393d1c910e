/*
 * Binds the two level-file queries to the host file system and makes relative level paths
 * absolute; rooted and drive-letter paths pass through unchanged.
 */
#include "kynlevel/LevelFileChecks.h"

#include "kynutil/KynFileSystem.h"

const LevelFileChecks& LevelFileChecks::HostFiles()
{
    static const LevelFileChecks checks{&FileExists, &IsFileWriteProtected};
    return checks;
}

std::u16string MakeLevelPathAbsolute(const std::u16string& path)
{
    const bool rooted =
        (!path.empty() && (path[0] == u'\\' || path[0] == u'/')) || (path.size() > 1 && path[1] == u':');
    return rooted ? path : GetPathInCurrentDirectory(path);
}
