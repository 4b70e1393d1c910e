#include "bricklib/QBXML5Tester.h"

#include "QBXML5Values.h"
#include "bricklib/ModelLoaderErrors.h"
#include "bricklib/XMLDOMNodeAString.h"

namespace BRIK
{

bool QBXML5Tester::Test(const XMLDOMNodeAString& root)
{
    if (root.name != AString("QBXML"))
    {
        m_loader.ReportError(new ModelLoader::ContentError(ModelLoader::ContentError::kMissingQBXMLTag));
        return false;
    }
    // A number that is missing or does not read counts as 0, so a root without "versionMinor" is version 5.0
    // and a refusal never names the version it expected as the one it read.
    Version actual;
    if (QBXML5Values::Int(root, "versionMajor", actual.major) != QBXML5Values::kRead)
        actual.major = 0;
    if (QBXML5Values::Int(root, "versionMinor", actual.minor) != QBXML5Values::kRead)
        actual.minor = 0;
    if (actual.major != 5 || actual.minor != 0)
    {
        m_loader.ReportError(new ModelLoader::VersionError(Version(5, 0), actual));
        return false;
    }
    return true;
}

} // namespace BRIK
