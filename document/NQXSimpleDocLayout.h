// The layout every print task uses: elements one after another down the
// pages, each starting where the previous one ended; only the first column
// of a renderer's grid is placed.
#pragma once

#include "document/NQXPageLayout.h"
#include "platform/object/LibraryExport.h"

namespace printvane {

class PRINTVANE_EXPORT TNQXSimpleDocLayout : public TNQXCustomPageLayout {
public:
    // Column 0; row 0 for a grid of fewer than two rows or a renderer that
    // starts beyond the page, else APageNumber - 1 - StartPageIndex.
    void GetAreaIndexes(TNQXCustomDocElementRenderer* ARenderer, int APageNumber, int& AHorizIndex,
                        int& AVertIndex) override;
    void PreparePages(int APageWidth, int APageHeight, TCanvas* ACanvas) override;
};

} // namespace printvane
