/*
 * Lays the document's child elements down the pages in order. For each element it lays out a
 * renderer, keeps it only if it produced areas, and links the elements of each grid row's first
 * area to it. Each grid row after the first opens a new page. The next element starts at the y
 * where this one ended.
 */
#include "document/NQXSimpleDocLayout.h"

#include "document/NQXDocModel.h"
#include "document/NQXDocTable.h"
#include "foundation/NQXPrintConst.h"

namespace printvane {

void TNQXSimpleDocLayout::GetAreaIndexes(TNQXCustomDocElementRenderer* ARenderer, int APageNumber,
                                         int& AHorizIndex, int& AVertIndex)
{
    AHorizIndex = 0;
    // APageNumber counts from 1 and StartPageIndex from 0: a renderer starting at index 2, asked
    // for page 5, gives row 5 - 1 - 2 = 2.
    if (ARenderer->PageAreas().size() < 2 || ARenderer->StartPageIndex() > APageNumber)
        AVertIndex = 0;
    else
        AVertIndex = APageNumber - 1 - ARenderer->StartPageIndex();
}

void TNQXSimpleDocLayout::PreparePages(int APageWidth, int APageHeight, TCanvas* ACanvas)
{
    TNQXCustomPageLayout::PreparePages(APageWidth, APageHeight, ACanvas);
    SetCurY(0);
    TNQXPrintablePage* page = NewPage();
    if (Document()) {
        for (const auto& child : Document()->ChildElements()) {
            TNQXDocElement* element = child.get();
            element->SetTop(CurY());
            NQX_ASSERT(dynamic_cast<TNQXTextBlock*>(element) || dynamic_cast<TNQXDocTable*>(element)
                           || dynamic_cast<TNQXDocImage*>(element),
                       "NQXSimpleDocLayout");
            std::unique_ptr<TNQXCustomDocElementRenderer> renderer = CreateRenderer(element);
            renderer->SetPageCanvas(ACanvas);
            renderer->SetDocElement(element);
            // The element starts on the current page, given as a 0-based index.
            renderer->SetStartPageIndex(page->PageNumber() - 1);
            renderer->SetPageWidth(APageWidth);
            renderer->SetPageHeight(APageHeight);
            renderer->LayOut();
            if (renderer->PageAreas().empty())
                continue; // contributes nothing; the next element starts at the same y

            TNQXCustomDocElementRenderer* kept = AdoptRenderer(std::move(renderer));
            const TNQXPageAreasMatrix& grid = kept->PageAreas();
            for (size_t r = 0; r < grid.size(); ++r) {
                // A grid row without columns still gets its own page below, just with no area on
                // it.
                TNQXPageArea* area = grid[r].empty() ? nullptr : grid[r][0].get();
                if (area)
                    for (int i = 0; i < area->DocElementsCount(); ++i)
                        AddMapping(kept, area->GetDocElement(i));
                // Row 0 shares the page the previous element ended on; each further row opens a
                // page.
                if (r > 0)
                    page = NewPage();
                if (area) {
                    page->AddPageArea(area);
                    area->SetPage(page);
                }
            }
            const TNQXPageArea* last = grid.back().empty() ? nullptr : grid.back()[0].get();
            // The renderer's own end y wins; otherwise the last area's bottom; with neither, CurY
            // is left where it was.
            if (const std::optional<int> endY = kept->EndY())
                SetCurY(*endY);
            else if (last)
                SetCurY(last->Area().Bottom);
        }
    }
    SetPagesPrepared(true);
}

} // namespace printvane
