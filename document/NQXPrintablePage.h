// Printable pages and the page areas renderers cut their elements into.
//
// An area owns the parts (document elements) it holds; a page lists areas but
// owns none of them: the areas belong to the renderer that created them.
#pragma once

#include "platform/graphics/NQXRect.h"
#include "platform/object/LibraryExport.h"
#include "platform/object/Persistent.h"

#include <memory>
#include <vector>

namespace printvane {

class TNQXDocElement;
class TNQXPrintablePage;

class PRINTVANE_EXPORT TNQXPageArea : public TPersistent {
public:
    TNQXPageArea();
    // Destroys the parts still held, in order.
    ~TNQXPageArea() override;

    // Appends a part; the area owns it from now on.
    void AddDocElement(std::unique_ptr<TNQXDocElement> AElement);
    // Not range-checked.
    TNQXDocElement* GetDocElement(int AIndex) const { return FDocElements[AIndex].get(); }
    int DocElementsCount() const { return static_cast<int>(FDocElements.size()); }
    // Empties the area; the returned parts now belong to the caller.
    std::vector<std::unique_ptr<TNQXDocElement>> DetachElements();

    // The rectangle the slice covers in content-area pixels; all -1 = none recorded.
    const TNQXRect& Area() const { return FArea; }
    void SetArea(const TNQXRect& AValue) { FArea = AValue; }
    TNQXPrintablePage* Page() const { return FPage; }
    void SetPage(TNQXPrintablePage* AValue) { FPage = AValue; }
    // Column and row of the area in its renderer's grid.
    int HorizPartIndex() const { return FHorizPartIndex; }
    void SetHorizPartIndex(int AValue) { FHorizPartIndex = AValue; }
    int VertPartIndex() const { return FVertPartIndex; }
    void SetVertPartIndex(int AValue) { FVertPartIndex = AValue; }

private:
    std::vector<std::unique_ptr<TNQXDocElement>> FDocElements;
    TNQXRect FArea{-1, -1, -1, -1};
    TNQXPrintablePage* FPage = nullptr;
    int FHorizPartIndex = -1;
    int FVertPartIndex = -1;
};

class PRINTVANE_EXPORT TNQXPrintablePage : public TPersistent {
public:
    // The areas placed on the page, not owned.
    const std::vector<TNQXPageArea*>& PageAreas() const { return FPageAreas; }
    void AddPageArea(TNQXPageArea* AArea) { FPageAreas.push_back(AArea); }
    // 1-based; 0 until the layout numbers the page.
    int PageNumber() const { return FPageNumber; }
    void SetPageNumber(int AValue) { FPageNumber = AValue; }

private:
    std::vector<TNQXPageArea*> FPageAreas;
    int FPageNumber = 0;
};

// Row r: the slices on the r-th page from the element's first page; column c:
// the c-th horizontal slice of that page.
using TNQXPageAreasMatrix = std::vector<std::vector<std::unique_ptr<TNQXPageArea>>>;

} // namespace printvane
