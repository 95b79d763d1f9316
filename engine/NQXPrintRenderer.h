// The printer's only view of the content: a renderer lays pages out for a
// content area and draws any of them on demand.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QPoint>

#include <cstdint>

namespace printvane {

class TCanvas;

enum TNQXPrintOperationRange : std::uint8_t { orSelection = 0, orAll = 1 };

class PRINTVANE_EXPORT TNQXPrintRendererBase {
public:
    virtual ~TNQXPrintRendererBase();
    // APageWidth x APageHeight: the content area in printer pixels. ACanvas
    // is on the printer's page metafile, for measuring only.
    virtual void PreparePages(int APageWidth, int APageHeight, TCanvas& ACanvas) = 0;
    virtual void FinalizePages() = 0;
    virtual int GetPagesCount(TNQXPrintOperationRange ARange) const = 0;
    // ANum: zero-based page within ARange; APoint: top-left of the content
    // area on ACanvas, in printer pixels.
    virtual void DrawPage(TNQXPrintOperationRange ARange, int ANum, const QPoint& APoint, TCanvas& ACanvas) = 0;
};

} // namespace printvane
