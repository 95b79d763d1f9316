/*
 * Turns a document into pages through a page layout. DoPreparePages records the page size and
 * canvas, has the subclass build a document and a layout, links them and prepares the layout. The
 * count and draw calls forward to that layout. DoFinalizePages releases both objects and marks the
 * page size as -1.
 */
#include "tasks/NQXLayoutRenderPrintTask.h"

#include "document/NQXDocModel.h"
#include "document/NQXPageLayout.h"
#include "platform/object/ClassInfo.h"

namespace printvane {

TNQXLayoutRenderPrintTask::TNQXLayoutRenderPrintTask(TComponent* AOwner)
    : TNQXCustomPrintTask(AOwner)
{
}

TNQXLayoutRenderPrintTask::~TNQXLayoutRenderPrintTask()
{
    // Pages must be released while the layout still exists.
    BeforeDestruction();
}

void TNQXLayoutRenderPrintTask::DoPreparePages(int APageWidth, int APageHeight, TCanvas& ACanvas)
{
    FPageWidth = APageWidth;
    FPageHeight = APageHeight;
    // The size and canvas are stored before CreateDocument, so the document can be built to fit
    // the page.
    FCanvas = &ACanvas;
    CreateDocument();
    CreateLayout();
    FLayout->SetDocument(FDocument.get());
    FLayout->PreparePages(APageWidth, APageHeight, &ACanvas);
}

int TNQXLayoutRenderPrintTask::DoGetPagesCount(TNQXPrintOperationRange ARange) const
{
    // No selection is supported, so a selection range has 0 pages.
    if (ARange == orSelection)
        return 0;
    // A single page is reported when no layout exists.
    return FLayout ? FLayout->PagesCount() : 1;
}

void TNQXLayoutRenderPrintTask::DoDrawPage(TNQXPrintOperationRange, int ANum, const QPoint& APoint, TCanvas& ACanvas)
{
    if (FLayout)
        FLayout->DrawPage(ANum, APoint, &ACanvas);
}

void TNQXLayoutRenderPrintTask::DoFinalizePages()
{
    // After a failed preparation only part of this may exist.
    if (FLayout && FLayout->PagesPrepared())
        FLayout->FinalizePages();
    FLayout.reset();
    FDocument.reset();
    FPageWidth = -1;
    FPageHeight = -1;
    FCanvas = nullptr;
}

const TClassInfo& TNQXLayoutRenderPrintTask::StaticClassInfo()
{
    static const TClassInfo info{QStringLiteral("TNQXLayoutRenderPrintTask"),
                                 &TNQXCustomPrintTask::StaticClassInfo(), {}, {}};
    return info;
}

const TClassInfo& TNQXLayoutRenderPrintTask::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
