// TNQXPageMargins: the printer's four page margins in its real units, each the
// distance from its edge of the full page; clamped to what the device can
// print and validated before they are stored. Owned by a TNQXPrinter.
#pragma once

#include "foundation/NQXTypes.h"
#include "platform/object/LibraryExport.h"
#include "platform/object/Persistent.h"

namespace printvane {

class TNQXPrinterBase;
class TNQXPrinter;

class PRINTVANE_EXPORT TNQXPageMargins : public TPersistent {
public:
    // Raises "Not allowed to create margins manually" without a printer.
    explicit TNQXPageMargins(TNQXPrinterBase* APrinter);

    double Left() const { return FLeft; }
    double Top() const { return FTop; }
    double Right() const { return FRight; }
    double Bottom() const { return FBottom; }
    void SetLeft(double AValue);
    void SetTop(double AValue);
    void SetRight(double AValue);
    void SetBottom(double AValue);

    TNQXDoubleRect MarginRect() const { return {FLeft, FTop, FRight, FBottom}; }
    // Each side at least the device minimum, then validated, stored, and the
    // printer rebuilds.
    void SetMarginRect(const TNQXDoubleRect& AValue);

    // The printer's defaults, set directly: no clamping, validation or notice.
    void ResetToDefaults();

    void Assign(const TPersistent* ASource) override;
    void DefineProperties(TFiler& AFiler) override;

    // The sides exactly 0, as the stored "MarginsZero" text ("[left,top]"),
    // empty when none is; and applying such a text (unknown words ignored).
    static QString ZeroSidesText(const TNQXDoubleRect& ARect);
    static void ApplyZeroSidesText(const QString& AText, TNQXDoubleRect& ARect);

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

private:
    friend class TNQXPrinter;
    void StoreDirect(const TNQXDoubleRect& ARect);

    double FLeft = 0;
    double FTop = 0;
    double FBottom = 0;
    double FRight = 0;
    TNQXPrinterBase* FPrinter; // the owner, not owned
};

// Raises "Bad margins rectangle given" when a side is below the printer's
// minimum or not a number, or the margins leave no printable width or height.
PRINTVANE_EXPORT void CheckMarginsRect(const TNQXDoubleRect& ARect, const TNQXPrinterBase& APrinter);

} // namespace printvane
