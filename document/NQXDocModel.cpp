#include "document/NQXDocModel.h"

#include "foundation/NQXMargins.h"
#include "foundation/NQXPrintConst.h"

namespace printvane {

TNQXDocContainer::TNQXDocContainer() = default;

TNQXDocContainer::~TNQXDocContainer()
{
    for (auto& element : FChildElements)
        element.reset();
}

TNQXDocElement* TNQXDocContainer::AddChildElement(std::unique_ptr<TNQXDocElement> AElement)
{
    if (!AElement)
        RaiseNQXError(TNQXText::NilArgument);
    FChildElements.push_back(std::move(AElement));
    return FChildElements.back().get();
}

void TNQXDocElement::PrepareForPrinting(TCanvas*, const TNQXMargins&)
{
}

TNQXTextBlock::TNQXTextBlock()
    : FStrings(std::make_unique<TStringList>())
    , FTextFormat(std::make_unique<TNQXTextAreaSettings>())
{
}

TNQXTextBlock::~TNQXTextBlock() = default;

void TNQXTextBlock::SetStrings(const TStrings* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    if (AValue != FStrings.get())
        FStrings->Assign(AValue);
}

void TNQXTextBlock::SetLines(const QStringList& ALines)
{
    FStrings = std::make_unique<TStringList>(ALines);
}

void TNQXDocImage::SetPicture(TBitmap* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    FPicture = AValue;
}

} // namespace printvane
