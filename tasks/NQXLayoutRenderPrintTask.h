// TNQXLayoutRenderPrintTask: a print task whose pages come from a document
// laid out by a page layout. Between a preparation and the following
// finalization it owns the document and the layout it built; concrete tasks
// say only how the document is made.
#pragma once

#include "platform/object/LibraryExport.h"
#include "tasks/NQXCustomPrintTask.h"

#include <memory>

namespace printvane {

class TNQXCustomPageLayout;
class TNQXDocument;

class PRINTVANE_EXPORT TNQXLayoutRenderPrintTask : public TNQXCustomPrintTask {
public:
    explicit TNQXLayoutRenderPrintTask(TComponent* AOwner);
    ~TNQXLayoutRenderPrintTask() override;

    TNQXDocument* Document() const { return FDocument.get(); }
    TNQXCustomPageLayout* Layout() const { return FLayout.get(); }
    int PageWidthPixels() const { return FPageWidth; }
    int PageHeightPixels() const { return FPageHeight; }

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    // Must store a new layout in FLayout.
    virtual void CreateLayout() = 0;
    // Must store a new, filled document in FDocument; may read FPageWidth,
    // FPageHeight and FCanvas.
    virtual void CreateDocument() = 0;

    void DoPreparePages(int APageWidth, int APageHeight, TCanvas& ACanvas) override;
    int DoGetPagesCount(TNQXPrintOperationRange ARange) const override;
    void DoDrawPage(TNQXPrintOperationRange ARange, int ANum, const QPoint& APoint, TCanvas& ACanvas) override;
    void DoFinalizePages() override;

    std::unique_ptr<TNQXDocument> FDocument;
    std::unique_ptr<TNQXCustomPageLayout> FLayout;
    int FPageWidth = 0;
    int FPageHeight = 0;
    TCanvas* FCanvas = nullptr; // the measuring canvas of the current preparation
};

} // namespace printvane
