/*
 * Builds the document tree, in which a container owns its child elements through unique pointers.
 * A text block keeps its lines in place and holds its settings through a shared pointer, which can
 * be absent, own or shared. An image stores its picture only as a pointer.
 */
#include "document/NQXDocModel.h"

#include "document/NQXSharedFormat_p.h"

#include "foundation/NQXMargins.h"
#include "foundation/NQXPrintConst.h"

namespace printvane {

TNQXDocContainer::TNQXDocContainer() = default;

TNQXDocContainer::~TNQXDocContainer()
{
    // Resets each child explicitly so the children are destroyed front to back.
    for (auto& element : FChildElements)
        element.reset();
}

TNQXDocElement* TNQXDocContainer::AddChildElement(std::unique_ptr<TNQXDocElement> AElement)
{
    // Null is refused, so every child pointer in the list is non-null.
    if (!AElement)
        RaiseNQXError(TNQXText::NilArgument);
    FChildElements.push_back(std::move(AElement));
    return FChildElements.back().get();
}

void TNQXDocElement::PrepareForPrinting(TCanvas*, const TNQXMargins&)
{
}

TNQXTextBlock::TNQXTextBlock()
    : FStrings(std::in_place)
{
}

TNQXTextBlock::~TNQXTextBlock() = default;

const TNQXTextAreaSettings& TNQXTextBlock::TextFormat() const
{
    return detail::SharedOrDefault(FTextFormat);
}

TNQXTextAreaSettings& TNQXTextBlock::TextFormat()
{
    return detail::OwnFormat(FTextFormat, [](TNQXTextAreaSettings& AFormat) -> TNQXTextAreaSettings& { return AFormat; });
}

void TNQXTextBlock::SetTextFormat(const TNQXTextAreaSettings& AValue)
{
    TextFormat().Assign(&AValue);
}

const std::shared_ptr<TNQXTextAreaSettings>& TNQXTextBlock::SharedTextFormat()
{
    // Creates settings of its own only when the block had none, so later parts can share them.
    if (!FTextFormat)
        FTextFormat = std::make_shared<TNQXTextAreaSettings>();
    return FTextFormat;
}

void TNQXTextBlock::SetStrings(const TStrings* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    // Skips assigning the block's own list to itself.
    if (AValue != &*FStrings)
        FStrings->Assign(AValue);
}

void TNQXTextBlock::SetLines(const QStringList& ALines)
{
    // Replaces the whole list with one built from ALines.
    FStrings.emplace(ALines);
}

void TNQXDocImage::SetPicture(TBitmap* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    FPicture = AValue;
}

} // namespace printvane
