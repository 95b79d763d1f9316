/*
 * Page areas own the parts renderers cut. AddDocElement rejects null with an NQX error, and
 * DetachElements hands every part back, leaving the area empty.
 */
#include "document/NQXPrintablePage.h"

#include "document/NQXDocModel.h"
#include "foundation/NQXPrintConst.h"

namespace printvane {

TNQXPageArea::TNQXPageArea() = default;

TNQXPageArea::~TNQXPageArea()
{
    // Resetting one by one destroys the parts front to back.
    for (auto& element : FDocElements)
        element.reset();
}

void TNQXPageArea::AddDocElement(std::unique_ptr<TNQXDocElement> AElement)
{
    if (!AElement)
        RaiseNQXError(TNQXText::NilArgument);
    FDocElements.push_back(std::move(AElement));
}

std::vector<std::unique_ptr<TNQXDocElement>> TNQXPageArea::DetachElements()
{
    return std::exchange(FDocElements, {});
}

} // namespace printvane
