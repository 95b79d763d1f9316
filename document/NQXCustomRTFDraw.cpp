#include "document/NQXCustomRTFDraw.h"

#include "platform/richtext/NQXRichTextControl.h"

namespace printvane {

TNQXRTFControl::TNQXRTFControl() : FControl(std::make_unique<TNQXRichTextControl>()) {}

TNQXRTFControl::~TNQXRTFControl() = default;

TNQXRichTextControl* TNQXRTFControl::GetHandle() const
{
    return FControl.get();
}

void TNQXRTFControl::LoadStrings(const TStrings& AStrings)
{
    FControl->LoadLines(AStrings);
}

int TNQXRTFControl::GetTextLength() const
{
    return FControl->TextLength();
}

std::shared_ptr<INQXRTFControl> TNQXStandardRTFDraw::CreateRTFControl(QObject*, QObject*)
{
    // The control is not a child of the host object: the shared pointer owns it.
    return std::make_shared<TNQXRTFControl>();
}

} // namespace printvane
