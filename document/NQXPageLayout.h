// The page layout: gives every top-level element of a document a renderer,
// places the parts the renderers cut on numbered pages, and draws a page on
// request by asking each renderer to draw its part.
//
// The layout owns its pages, its renderers and the mappings between them; it
// refers to, but never owns, the document and the canvas.
#pragma once

#include "document/NQXDocElementRenderer.h"
#include "platform/object/LibraryExport.h"

#include <QPoint>

#include <memory>
#include <unordered_map>
#include <vector>

namespace printvane {

class TCanvas;
class TNQXDocument;
class TNQXDocElement;

// Which renderer draws which part.
class PRINTVANE_EXPORT TNQXDocElementRendererMapping {
public:
    TNQXDocElementRendererMapping(TNQXCustomDocElementRenderer* ARenderer, TNQXDocElement* ADocElement)
        : FRenderer(ARenderer)
        , FDocElement(ADocElement)
    {
    }
    TNQXCustomDocElementRenderer* Renderer() const { return FRenderer; }
    TNQXDocElement* DocElement() const { return FDocElement; }

private:
    TNQXCustomDocElementRenderer* FRenderer;
    TNQXDocElement* FDocElement;
};

class PRINTVANE_EXPORT TNQXCustomPageLayout : public TPersistent {
public:
    TNQXCustomPageLayout();
    // Destroys pages and renderers in either state.
    ~TNQXCustomPageLayout() override;

    TNQXDocument* Document() const { return FDocument; }
    void SetDocument(TNQXDocument* AValue) { FDocument = AValue; }

    bool PagesPrepared() const { return FPagesPrepared; }
    // Only while pages are prepared.
    int PagesCount() const;
    // 0-based, not range-checked; only while pages are prepared.
    TNQXPrintablePage* GetPage(int AIndex) const;

    // A renderer by the element's class (text block, table, image, tested in
    // that order); an assertion failure for any other class.
    virtual std::unique_ptr<TNQXCustomDocElementRenderer> CreateRenderer(TNQXDocElement* AElement);
    // The renderer of the first mapping whose part is AElement; none when no mapping has it.
    TNQXCustomDocElementRenderer* FindRenderer(const TNQXDocElement* AElement) const;
    // Column and row of ARenderer's grid that belong on page APageNumber (1-based).
    virtual void GetAreaIndexes(TNQXCustomDocElementRenderer* ARenderer, int APageNumber, int& AHorizIndex,
                                int& AVertIndex) = 0;

    // Lays the document out on pages APageWidth x APageHeight pixels of
    // content area, measuring on ACanvas. Not while pages are prepared.
    virtual void PreparePages(int APageWidth, int APageHeight, TCanvas* ACanvas);
    // Draws page ANum + 1 with the content area's top-left corner at APoint;
    // a number without a page draws nothing.
    virtual void DrawPage(int ANum, QPoint APoint, TCanvas* ACanvas);
    // Releases pages and renderers.
    virtual void FinalizePages();

    const std::vector<TNQXDocElementRendererMapping>& RendererMappings() const { return FRendererMappings; }

protected:
    // Appends page number PagesCount + 1 and moves the current y to its top.
    TNQXPrintablePage* NewPage();
    // Keeps a renderer; the layout owns it from now on.
    TNQXCustomDocElementRenderer* AdoptRenderer(std::unique_ptr<TNQXCustomDocElementRenderer> ARenderer);
    void AddMapping(TNQXCustomDocElementRenderer* ARenderer, TNQXDocElement* ADocElement);
    void SetPagesPrepared(bool AValue) { FPagesPrepared = AValue; }

    int CurY() const { return FCurY; }
    void SetCurY(int AValue) { FCurY = AValue; }
    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }
    TCanvas* Canvas() const { return FCanvas; }

private:
    void FreePages();
    // Every renderer destroyed once, in the order of its first mapping.
    void ReleaseMappings();

    TNQXDocument* FDocument = nullptr;
    bool FPagesPrepared = false;
    std::vector<std::unique_ptr<TNQXPrintablePage>> FPages;
    std::vector<TNQXDocElementRendererMapping> FRendererMappings;
    std::vector<std::unique_ptr<TNQXCustomDocElementRenderer>> FRenderers;
    // Part -> renderer of its first mapping, so drawing a page does not
    // search every mapping.
    std::unordered_map<const TNQXDocElement*, TNQXCustomDocElementRenderer*> FRendererIndex;
    int FCurY = 0;
    int FPageWidth = 0;
    int FPageHeight = 0;
    TCanvas* FCanvas = nullptr;
};

} // namespace printvane
