/*
 * Looks up the designs to correct in the brick catalogue by their correction keys and keeps the
 * result for the whole program.
 */
#include "bricklib/DesignCorrections.h"

#include "bricklib/BrickCatalogue.h"

namespace BRIK
{

const DesignCorrections& DesignCorrections::FromCatalogue()
{
    // The lambda runs once, on the first call; later calls return the same object without asking
    // the catalogue again.
    static const DesignCorrections corrections = []
    {
        DesignCorrections c;
        c.replaced = BrickCatalogue::DesignWithCorrection("R");
        c.replacement = BrickCatalogue::DesignWithCorrection("S");
        const char* shifted[] = {"D1", "D2", "D3", "D4"};
        for (int i = 0; i < 4; ++i)
            c.shifted[i] = BrickCatalogue::DesignWithCorrection(shifted[i]);
        c.designer[0] = BrickCatalogue::DesignWithCorrection("F1");
        c.designer[1] = BrickCatalogue::DesignWithCorrection("F2");
        return c;
    }();
    return corrections;
}

} // namespace BRIK
