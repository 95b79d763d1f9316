/*
 * Holds one text block's formatting: an owned font that starts as Arial, the alignment, the reflow
 * flag, the rich-text flag and the tab size. SetFont and SetTabSize refuse bad input with an NQX
 * error. Assign copies values between two settings objects. StaticClassInfo lists the properties
 * and their defaults for streaming.
 */
#include "document/NQXTextAreaSettings.h"

#include "foundation/NQXPrintConst.h"
#include "platform/object/ClassInfo.h"
#include "platform/graphics/Font.h"

namespace printvane {

// The font is created here and owned for the object's whole life, so Font() can return a reference
// without a null check.
TNQXTextAreaSettings::TNQXTextAreaSettings() : FFont(std::make_unique<TFont>())
{
    FFont->SetName(QStringLiteral("Arial"));
}

TNQXTextAreaSettings::~TNQXTextAreaSettings() = default;

void TNQXTextAreaSettings::SetFont(const TFont* AFont)
{
    if (!AFont)
        RaiseNQXError(TNQXText::NilArgument);
    // Only the attributes are copied into the owned font, so the caller keeps its own font object.
    FFont->Assign(*AFont);
}

void TNQXTextAreaSettings::SetTabSize(int AValue)
{
    // Zero is refused as well as negative values, so a stored tab size is at least 1.
    if (AValue <= 0)
        RaiseNQXError(TNQXText::BadArgument);
    FTabSize = AValue;
}

void TNQXTextAreaSettings::Assign(const TPersistent* ASource)
{
    if (auto* source = dynamic_cast<const TNQXTextAreaSettings*>(ASource)) {
        // Self-assignment returns early, so the font is never assigned onto itself.
        if (source == this)
            return;
        FFont->Assign(*source->FFont);
        FAlign = source->FAlign;
        FReflowText = source->FReflowText;
        FTabSize = source->FTabSize;
        return;
    }
    TPersistent::Assign(ASource);
}

const TClassInfo& TNQXTextAreaSettings::StaticClassInfo()
{
    using T = TNQXTextAreaSettings;
    static const TClassInfo info{
        QStringLiteral("TNQXTextAreaSettings"),
        &TPersistent::StaticClassInfo(),
        {detail::Object<T, TFont>(QStringLiteral("Font"), &T::Font),
         detail::Enum<T, TNQXTextAlignment>(QStringLiteral("Align"), &T::Align, &T::SetAlign,
                                           {QStringLiteral("laLeft"), QStringLiteral("laRight"),
                                            QStringLiteral("laCenter"), QStringLiteral("laWidth")},
                                           laLeft),
         detail::Boolean<T>(QStringLiteral("ReflowText"), &T::ReflowText, &T::SetReflowText, false),
         detail::Boolean<T>(QStringLiteral("IsRTF"), &T::IsRTF, &T::SetIsRTF, false),
         detail::Integer<T>(QStringLiteral("TabSize"), &T::TabSize, &T::SetTabSize, 8)},
        {}};
    return info;
}

const TClassInfo& TNQXTextAreaSettings::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
