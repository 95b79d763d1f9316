/*
 * Keeps a printer's four page margins and guards changes to them. Each setter builds the whole
 * rectangle and raises every side to the device minimum. It then checks the result with
 * CheckMarginsRect, and only after that stores it and tells the printer its settings changed.
 * ResetToDefaults and the streamed zero-sides text write through StoreDirect without those steps.
 * Streaming writes a side only when it differs from the printer's default, and writes the sides
 * that are exactly zero as a separate bracketed text.
 */
#include "engine/NQXPageMargins.h"

#include "engine/NQXPrinterBase.h"
#include "foundation/NQXPrintConst.h"
#include "platform/object/ClassInfo.h"
#include "platform/object/Filer.h"

#include <cmath>

namespace printvane {

namespace {

// The larger of the two, keeping a NaN value so validation can refuse it.
double AtLeast(double AMinimum, double AValue)
{
    // With a minimum of 5 and a value of 3 the result is 5. A NaN value fails the comparison and
    // comes back unchanged.
    return AMinimum > AValue ? AMinimum : AValue;
}

} // namespace

void CheckMarginsRect(const TNQXDoubleRect& ARect, const TNQXPrinterBase& APrinter)
{
    const TNQXDoubleRect min = APrinter.MinMarginsUnits();
    const double width = APrinter.PageWidthFullUnits();
    const double height = APrinter.PageHeightFullUnits();
    // The NaN tests are needed because NaN compares false against every bound. Left >= width -
    // Right means the two sides meet or cross: on a page 210 wide, Left 100 and Right 110 leave no
    // printable width.
    const bool bad = std::isnan(ARect.Left) || std::isnan(ARect.Top) || std::isnan(ARect.Right)
                     || std::isnan(ARect.Bottom) || ARect.Left < min.Left || ARect.Top < min.Top
                     || ARect.Right < min.Right || ARect.Bottom < min.Bottom || ARect.Left >= width - ARect.Right
                     || ARect.Right >= width - ARect.Left || ARect.Bottom >= height - ARect.Top
                     || ARect.Top >= height - ARect.Bottom;
    if (bad)
        RaiseNQXError(TNQXText::BadMarginsRect);
}

TNQXPageMargins::TNQXPageMargins(TNQXPrinterBase* APrinter)
    : FPrinter(APrinter)
{
    if (!APrinter)
        RaiseNQXError(TNQXText::MarginsCreation);
    // The defaults go in unchecked, and the printer gets no notice while this object is being
    // constructed.
    ResetToDefaults();
}

void TNQXPageMargins::ResetToDefaults()
{
    StoreDirect(FPrinter->GetDefaultMargins());
}

void TNQXPageMargins::StoreDirect(const TNQXDoubleRect& ARect)
{
    FLeft = ARect.Left;
    FTop = ARect.Top;
    FRight = ARect.Right;
    FBottom = ARect.Bottom;
}

void TNQXPageMargins::SetMarginRect(const TNQXDoubleRect& AValue)
{
    const TNQXDoubleRect min = FPrinter->MinMarginsUnits();
    const TNQXDoubleRect r{AtLeast(min.Left, AValue.Left), AtLeast(min.Top, AValue.Top),
                           AtLeast(min.Right, AValue.Right), AtLeast(min.Bottom, AValue.Bottom)};
    // The check runs before the store, so a rectangle that still fails after clamping raises and
    // leaves the old margins in place.
    CheckMarginsRect(r, *FPrinter);
    StoreDirect(r);
    FPrinter->SettingsChanged();
}

void TNQXPageMargins::SetLeft(double AValue)
{
    // Setting one side resubmits all four, so the other sides are clamped and checked again along
    // with it.
    TNQXDoubleRect r = MarginRect();
    r.Left = AValue;
    SetMarginRect(r);
}

void TNQXPageMargins::SetTop(double AValue)
{
    TNQXDoubleRect r = MarginRect();
    r.Top = AValue;
    SetMarginRect(r);
}

void TNQXPageMargins::SetRight(double AValue)
{
    TNQXDoubleRect r = MarginRect();
    r.Right = AValue;
    SetMarginRect(r);
}

void TNQXPageMargins::SetBottom(double AValue)
{
    TNQXDoubleRect r = MarginRect();
    r.Bottom = AValue;
    SetMarginRect(r);
}

void TNQXPageMargins::Assign(const TPersistent* ASource)
{
    if (ASource == this)
        return;
    if (auto* source = dynamic_cast<const TNQXPageMargins*>(ASource)) {
        // The copy goes through SetMarginRect, so the source's sides are clamped to this printer's
        // minimum and checked.
        SetMarginRect(source->MarginRect());
        return;
    }
    TPersistent::Assign(ASource);
}

QString TNQXPageMargins::ZeroSidesText(const TNQXDoubleRect& ARect)
{
    QString text;
    auto add = [&text](double side, const char* name) {
        if (side != 0.0)
            return;
        if (!text.isEmpty())
            text += u',';
        text += QLatin1String(name);
    };
    add(ARect.Left, "left");
    add(ARect.Right, "right");
    add(ARect.Top, "top");
    add(ARect.Bottom, "bottom");
    // Sides appear in the order left, right, top, bottom, so Left and Top at zero give
    // "[left,top]". When no side is zero the result is a null string.
    return text.isEmpty() ? QString() : u'[' + text + u']';
}

void TNQXPageMargins::ApplyZeroSidesText(const QString& AText, TNQXDoubleRect& ARect)
{
    // Matching uses case-insensitive substrings, so "[LEFT]" zeroes Left. Sides that are not named
    // keep their values.
    const QString lower = AText.toLower();
    if (lower.contains(QLatin1String("left")))
        ARect.Left = 0;
    if (lower.contains(QLatin1String("right")))
        ARect.Right = 0;
    if (lower.contains(QLatin1String("top")))
        ARect.Top = 0;
    if (lower.contains(QLatin1String("bottom")))
        ARect.Bottom = 0;
}

void TNQXPageMargins::DefineProperties(TFiler& AFiler)
{
    TPersistent::DefineProperties(AFiler);
    // The text is computed when the properties are defined, and it is written only when at least
    // one side is zero.
    const QString zero = ZeroSidesText(MarginRect());
    AFiler.DefineProperty(
        QStringLiteral("MarginsZero"),
        [this](const QString& text) {
            TNQXDoubleRect r = MarginRect();
            ApplyZeroSidesText(text, r);
            // StoreDirect keeps a zero side as read, with no clamping, no validation and no notice
            // to the printer.
            StoreDirect(r);
        },
        [zero] { return zero; }, !zero.isEmpty());
}

const TClassInfo& TNQXPageMargins::StaticClassInfo()
{
    // A side is stored only when it differs from the printer's default for it.
    auto side = [](const char* name, double (TNQXPageMargins::*get)() const, void (TNQXPageMargins::*set)(double),
                   double TNQXDoubleRect::*field) {
        TPropInfo p = detail::Float<TNQXPageMargins>(QString::fromLatin1(name), get, set);
        p.Stored = [get, field](const TPersistent& o) {
            const auto& m = static_cast<const TNQXPageMargins&>(o);
            // Each side is compared with the printer's default for that same side, and the default
            // is read again each time.
            return (m.*get)() != m.FPrinter->GetDefaultMargins().*field;
        };
        return p;
    };
    static const TClassInfo info{
        QStringLiteral("TNQXPageMargins"),
        &TPersistent::StaticClassInfo(),
        {side("Left", &TNQXPageMargins::Left, &TNQXPageMargins::SetLeft, &TNQXDoubleRect::Left),
         side("Right", &TNQXPageMargins::Right, &TNQXPageMargins::SetRight, &TNQXDoubleRect::Right),
         side("Top", &TNQXPageMargins::Top, &TNQXPageMargins::SetTop, &TNQXDoubleRect::Top),
         side("Bottom", &TNQXPageMargins::Bottom, &TNQXPageMargins::SetBottom, &TNQXDoubleRect::Bottom)},
        {}};
    return info;
}

const TClassInfo& TNQXPageMargins::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
