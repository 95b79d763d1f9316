/*
 * Holds one cell's formatting for a tabular print task: four border pens, text settings, an RTF
 * flag and four margins. The pens and text settings are owned and filled by copying into them,
 * never replaced. Margins are checked to be non-negative numbers. The default margin depends on
 * the parent task's units, so a parent is needed from construction on. Those units also decide
 * which margins the class-info table writes out.
 */
#include "tasks/NQXControlCellFormat.h"

#include "document/NQXTextAreaSettings.h"
#include "engine/NQXPageMargins.h"
#include "foundation/NQXPrintConst.h"
#include "platform/object/ClassInfo.h"
#include "platform/object/Filer.h"
#include "platform/graphics/PenBrush.h"
#include "tasks/NQXControlPrintTasks.h"

#include <cmath>

namespace printvane {

TNQXControlCellFormat::TNQXControlCellFormat(TNQXTabularControlPrintTask* AParent)
    : FParent(AParent)
{
    // The parent is required because DefaultMargin, called just below and again by each margin's
    // Stored test, reads its units.
    if (!AParent)
        RaiseNQXError(TNQXText::NilArgument);
    FTopBorderPen = std::make_unique<TPen>();
    FBottomBorderPen = std::make_unique<TPen>();
    FRightBorderPen = std::make_unique<TPen>();
    FLeftBorderPen = std::make_unique<TPen>();
    FTextFormat = std::make_unique<TNQXTextAreaSettings>();
    FMarginBottom = FMarginTop = FMarginLeft = FMarginRight = DefaultMargin();
}

TNQXControlCellFormat::~TNQXControlCellFormat() = default;

double TNQXControlCellFormat::DefaultMargin() const
{
    // Only inches and millimetres have a default; any other unit asserts and yields 0.
    switch (FParent->RealUnits()) {
    case unInches: return kCellMarginDefaults.Inches;
    case unMillimeters: return kCellMarginDefaults.Millimeters;
    default: NQX_ASSERT(false, "NQXControlPrintTasks"); return 0;
    }
}

namespace {
// Assigns into the existing pen, so the owned object and any pointer to it stay valid; a null
// source raises NilArgument.
void CopyPen(TPen& ATarget, const TPen* ASource)
{
    if (!ASource)
        RaiseNQXError(TNQXText::NilArgument);
    ATarget.Assign(*ASource);
}
} // namespace

void TNQXControlCellFormat::SetTopBorderPen(const TPen* AValue)
{
    CopyPen(*FTopBorderPen, AValue);
}

void TNQXControlCellFormat::SetBottomBorderPen(const TPen* AValue)
{
    CopyPen(*FBottomBorderPen, AValue);
}

void TNQXControlCellFormat::SetRightBorderPen(const TPen* AValue)
{
    CopyPen(*FRightBorderPen, AValue);
}

void TNQXControlCellFormat::SetLeftBorderPen(const TPen* AValue)
{
    CopyPen(*FLeftBorderPen, AValue);
}

void TNQXControlCellFormat::SetTextFormat(const TNQXTextAreaSettings* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    FTextFormat->Assign(AValue);
}

void TNQXControlCellFormat::CheckMargin(double AValue)
{
    // The NaN test is needed because NaN < 0 is false. Zero and positive values pass, infinity
    // included; anything else raises BadMarginsRect.
    if (std::isnan(AValue) || AValue < 0)
        RaiseNQXError(TNQXText::BadMarginsRect);
}

void TNQXControlCellFormat::SetMarginLeft(double AValue)
{
    CheckMargin(AValue);
    FMarginLeft = AValue;
}

void TNQXControlCellFormat::SetMarginTop(double AValue)
{
    CheckMargin(AValue);
    FMarginTop = AValue;
}

void TNQXControlCellFormat::SetMarginRight(double AValue)
{
    CheckMargin(AValue);
    FMarginRight = AValue;
}

void TNQXControlCellFormat::SetMarginBottom(double AValue)
{
    CheckMargin(AValue);
    FMarginBottom = AValue;
}

void TNQXControlCellFormat::Assign(const TPersistent* ASource)
{
    // Copying onto itself returns early, before any setter runs.
    if (ASource == this)
        return;
    if (!ASource)
        RaiseNQXError(TNQXText::NilArgument);
    if (auto* source = dynamic_cast<const TNQXControlCellFormat*>(ASource)) {
        // Going through the setters reruns the null and margin checks. The source's own pens are
        // never null, since its constructor creates them.
        SetLeftBorderPen(source->FLeftBorderPen.get());
        SetRightBorderPen(source->FRightBorderPen.get());
        SetTopBorderPen(source->FTopBorderPen.get());
        SetBottomBorderPen(source->FBottomBorderPen.get());
        SetTextFormat(source->FTextFormat.get());
        SetIsRTF(source->FIsRTF);
        SetMarginLeft(source->FMarginLeft);
        SetMarginRight(source->FMarginRight);
        SetMarginTop(source->FMarginTop);
        SetMarginBottom(source->FMarginBottom);
        return;
    }
    // A source that is not a cell format goes to the base Assign.
    TPersistent::Assign(ASource);
}

void TNQXControlCellFormat::DefineProperties(TFiler& AFiler)
{
    TPersistent::DefineProperties(AFiler);
    // The same zero-sides text as the page margins.
    const TNQXDoubleRect sides{FMarginLeft, FMarginTop, FMarginRight, FMarginBottom};
    // The zero-sides text is taken once, from the margins as they are when properties are defined,
    // and the writer returns that snapshot.
    const QString zero = TNQXPageMargins::ZeroSidesText(sides);
    AFiler.DefineProperty(
        QStringLiteral("MarginsZero"),
        [this](const QString& text) {
            // The reader starts from the current margins, lets the text update that rect, then
            // copies all four sides back without the setters' checks.
            TNQXDoubleRect r{FMarginLeft, FMarginTop, FMarginRight, FMarginBottom};
            TNQXPageMargins::ApplyZeroSidesText(text, r);
            FMarginLeft = r.Left;
            FMarginTop = r.Top;
            FMarginRight = r.Right;
            FMarginBottom = r.Bottom;
        },
        [zero] { return zero; }, !zero.isEmpty());
}

const TClassInfo& TNQXControlCellFormat::StaticClassInfo()
{
    using T = TNQXControlCellFormat;
    // A margin is stored only when it differs from the default of the units.
    auto margin = [](const char* name, double (T::*get)() const, void (T::*set)(double)) {
        TPropInfo p = detail::Float<T>(QString::fromLatin1(name), get, set);
        p.Stored = [get](const TPersistent& o) {
            const auto& f = static_cast<const T&>(o);
            // A margin equal to the default for the parent's current units is not written. On
            // load, the constructor's default then supplies it, e.g. a margin equal to
            // kCellMarginDefaults.Inches in an inch task.
            return (f.*get)() != f.DefaultMargin();
        };
        return p;
    };
    static const TClassInfo info{
        QStringLiteral("TNQXControlCellFormat"),
        &TPersistent::StaticClassInfo(),
        {detail::Object<T, TPen>(QStringLiteral("TopBorderPen"), &T::TopBorderPen),
         detail::Object<T, TPen>(QStringLiteral("BottomBorderPen"), &T::BottomBorderPen),
         detail::Object<T, TPen>(QStringLiteral("RightBorderPen"), &T::RightBorderPen),
         detail::Object<T, TPen>(QStringLiteral("LeftBorderPen"), &T::LeftBorderPen),
         detail::Object<T, TNQXTextAreaSettings>(QStringLiteral("TextFormat"), &T::TextFormat),
         detail::Boolean<T>(QStringLiteral("IsRTF"), &T::IsRTF, &T::SetIsRTF, false),
         margin("MarginBottom", &T::MarginBottom, &T::SetMarginBottom),
         margin("MarginTop", &T::MarginTop, &T::SetMarginTop),
         margin("MarginLeft", &T::MarginLeft, &T::SetMarginLeft),
         margin("MarginRight", &T::MarginRight, &T::SetMarginRight)},
        {}};
    // The table is a function-local static, built on the first call and shared by every instance.
    return info;
}

const TClassInfo& TNQXControlCellFormat::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
