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
    Version actual;
    const bool read = QBXML5Values::Int(root, "versionMajor", actual.major) == QBXML5Values::kRead &&
                      QBXML5Values::Int(root, "versionMinor", actual.minor) == QBXML5Values::kRead;
    if (!read || actual.major != 5 || actual.minor != 0)
    {
        m_loader.ReportError(new ModelLoader::VersionError(Version(5, 0), actual));
        return false;
    }
    return true;
}

} // namespace BRIK
