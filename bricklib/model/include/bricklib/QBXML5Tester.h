#pragma once

#include "bricklib/XMLDOMNodeAStringTester.h"

namespace BRIK
{

class ModelLoader;

// Accepts only a "QBXML" root of version 5.0 and reports why it refuses any other into its loader.
class QBXML5Tester : public XMLDOMNodeAStringTester
{
public:
    // The loader outlives the tester, which lives only during one parse.
    explicit QBXML5Tester(ModelLoader& loader) : m_loader(loader) {}
    bool Test(const XMLDOMNodeAString& root) override;

private:
    ModelLoader& m_loader;
};

} // namespace BRIK
