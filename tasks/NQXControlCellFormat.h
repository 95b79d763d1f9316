// TNQXControlCellFormat: how the cells of a printed grid or list look: four
// border pens, text settings, rich-text flag and inner margins in the owning
// task's real units (converted to printer pixels when the table is built).
// Owned by its TNQXTabularControlPrintTask.
#pragma once

#include "foundation/NQXTypes.h"
#include "platform/object/LibraryExport.h"
#include "platform/object/Persistent.h"

#include <memory>

namespace printvane {

class TPen;

// The default inner cell margin in each real unit.
inline constexpr detail::TDefaults kCellMarginDefaults{0.12, 3.0};

class TNQXTabularControlPrintTask;
class TNQXTextAreaSettings;

class PRINTVANE_EXPORT TNQXControlCellFormat : public TPersistent {
public:
    // A missing task raises "Argument can not be nil".
    explicit TNQXControlCellFormat(TNQXTabularControlPrintTask* AParent);
    ~TNQXControlCellFormat() override;

    TPen& TopBorderPen() const { return *FTopBorderPen; }
    TPen& BottomBorderPen() const { return *FBottomBorderPen; }
    TPen& RightBorderPen() const { return *FRightBorderPen; }
    TPen& LeftBorderPen() const { return *FLeftBorderPen; }
    // Copy the attributes; a missing argument raises "Argument can not be nil".
    void SetTopBorderPen(const TPen* AValue);
    void SetBottomBorderPen(const TPen* AValue);
    void SetRightBorderPen(const TPen* AValue);
    void SetLeftBorderPen(const TPen* AValue);

    TNQXTextAreaSettings& TextFormat() const { return *FTextFormat; }
    void SetTextFormat(const TNQXTextAreaSettings* AValue);
    bool IsRTF() const { return FIsRTF; }
    void SetIsRTF(bool AValue) { FIsRTF = AValue; }

    double MarginLeft() const { return FMarginLeft; }
    double MarginTop() const { return FMarginTop; }
    double MarginRight() const { return FMarginRight; }
    double MarginBottom() const { return FMarginBottom; }
    // A negative value or one that is not a number raises "Bad margins rectangle given".
    void SetMarginLeft(double AValue);
    void SetMarginTop(double AValue);
    void SetMarginRight(double AValue);
    void SetMarginBottom(double AValue);

    // 0.12 in inches, 3.0 in millimetres: the parent task's real units decide.
    double DefaultMargin() const;

    void Assign(const TPersistent* ASource) override;
    void DefineProperties(TFiler& AFiler) override;
    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

private:
    static void CheckMargin(double AValue);

    std::unique_ptr<TPen> FTopBorderPen;
    std::unique_ptr<TPen> FBottomBorderPen;
    std::unique_ptr<TPen> FRightBorderPen;
    std::unique_ptr<TPen> FLeftBorderPen;
    std::unique_ptr<TNQXTextAreaSettings> FTextFormat;
    bool FIsRTF = false;
    double FMarginBottom = 0;
    double FMarginTop = 0;
    double FMarginLeft = 0;
    double FMarginRight = 0;
    TNQXTabularControlPrintTask* FParent; // the owner, not owned
};

} // namespace printvane
