/*
 * Base page layout that keeps the pages, renderers and renderer-to-part mappings a subclass builds
 * while laying out, and draws any prepared page from them. A subclass adds content through
 * NewPage, AdoptRenderer and AddMapping, then marks the pages ready with SetPagesPrepared.
 * DrawPage finds each area's renderer through the area's first part. FinalizePages must run before
 * pages are prepared again.
 */
#include "document/NQXPageLayout.h"

#include "document/NQXDocImageRenderer.h"
#include "document/NQXDocTable.h"
#include "document/NQXTableRenderer.h"
#include "document/NQXTextBlockRenderer.h"
#include "foundation/NQXPrintConst.h"

namespace printvane {

namespace {
const char* const kUnit = "NQXPageLayout";
} // namespace

TNQXCustomPageLayout::TNQXCustomPageLayout() = default;

TNQXCustomPageLayout::~TNQXCustomPageLayout()
{
    // Pages only list areas that renderers own, so the pages go before the renderers.
    FreePages();
    ReleaseMappings();
}

int TNQXCustomPageLayout::PagesCount() const
{
    NQX_ASSERT(FPagesPrepared, kUnit);
    return static_cast<int>(FPages.size());
}

TNQXPrintablePage* TNQXCustomPageLayout::GetPage(int AIndex) const
{
    NQX_ASSERT(FPagesPrepared, kUnit);
    return FPages[AIndex].get();
}

std::unique_ptr<TNQXCustomDocElementRenderer> TNQXCustomPageLayout::CreateRenderer(TNQXDocElement* AElement)
{
    // The dynamic_cast tests run in order, so a class derived from more than one of these gets the
    // first match.
    if (dynamic_cast<TNQXTextBlock*>(AElement))
        return std::make_unique<TNQXTextBlockRenderer>();
    if (dynamic_cast<TNQXDocTable*>(AElement))
        return std::make_unique<TNQXTableRenderer>();
    if (dynamic_cast<TNQXDocImage*>(AElement))
        return std::make_unique<TNQXDocImageRenderer>();
    NQX_ASSERT(false, kUnit);
    return nullptr;
}

TNQXCustomDocElementRenderer* TNQXCustomPageLayout::FindRenderer(const TNQXDocElement* AElement) const
{
    const auto it = FRendererIndex.find(AElement);
    return it == FRendererIndex.end() ? nullptr : it->second;
}

void TNQXCustomPageLayout::PreparePages(int APageWidth, int APageHeight, TCanvas* ACanvas)
{
    // Only records size and canvas; FPagesPrepared stays false here, so PagesCount, GetPage and
    // DrawPage assert until SetPagesPrepared(true) is called.
    NQX_ASSERT(!FPagesPrepared, kUnit);
    FPageWidth = APageWidth;
    FPageHeight = APageHeight;
    FCanvas = ACanvas;
}

void TNQXCustomPageLayout::DrawPage(int ANum, QPoint APoint, TCanvas* ACanvas)
{
    NQX_ASSERT(FPagesPrepared, kUnit);
    // Page k holds number k + 1, so the page asked for sits at index ANum.
    if (ANum < 0 || ANum >= static_cast<int>(FPages.size()) || FPages[ANum]->PageNumber() != ANum + 1)
        return;
    for (TNQXPageArea* area : FPages[ANum]->PageAreas()) {
        // An empty area has no part to look its renderer up by.
        if (area->DocElementsCount() == 0)
            continue;
        TNQXCustomDocElementRenderer* renderer = FindRenderer(area->GetDocElement(0));
        NQX_ASSERT(renderer, kUnit);
        renderer->SetPageCanvas(ACanvas);
        int column = 0;
        int row = 0;
        // Page numbers are 1-based, hence ANum + 1; the renderer then draws the grid cell at that
        // row and column.
        GetAreaIndexes(renderer, ANum + 1, column, row);
        renderer->DrawArea(APoint, row, column);
    }
}

void TNQXCustomPageLayout::FinalizePages()
{
    NQX_ASSERT(FPagesPrepared, kUnit);
    FreePages();
    ReleaseMappings();
    FPageWidth = -1;
    FPageHeight = -1;
    FCanvas = nullptr;
    FPagesPrepared = false;
}

TNQXPrintablePage* TNQXCustomPageLayout::NewPage()
{
    auto page = std::make_unique<TNQXPrintablePage>();
    // Numbering by count puts page number k at index k - 1, which is the match DrawPage checks.
    page->SetPageNumber(static_cast<int>(FPages.size()) + 1);
    FPages.push_back(std::move(page));
    FCurY = 0;
    return FPages.back().get();
}

TNQXCustomDocElementRenderer*
TNQXCustomPageLayout::AdoptRenderer(std::unique_ptr<TNQXCustomDocElementRenderer> ARenderer)
{
    FRenderers.push_back(std::move(ARenderer));
    return FRenderers.back().get();
}

void TNQXCustomPageLayout::AddMapping(TNQXCustomDocElementRenderer* ARenderer, TNQXDocElement* ADocElement)
{
    // Every mapping is kept, in order, for RendererMappings; only the index drops duplicates.
    FRendererMappings.emplace_back(ARenderer, ADocElement);
    FRendererIndex.emplace(ADocElement, ARenderer); // keeps the first mapping's renderer
}

void TNQXCustomPageLayout::FreePages()
{
    FPages.clear();
}

void TNQXCustomPageLayout::ReleaseMappings()
{
    // Renderers are adopted just before their mappings are added, so creation
    // order is the order of their first mappings.
    FRendererIndex.clear();
    FRendererMappings.clear();
    for (auto& renderer : FRenderers)
        renderer.reset();
    FRenderers.clear();
}

} // namespace printvane
