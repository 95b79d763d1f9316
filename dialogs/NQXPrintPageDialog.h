// The printer's three setting dialogs as components bound to a printer:
// TNQXPrintPageSetupDialog (paper, orientation, margins, printer, and the
// header and footer templates), TNQXPrintDialog (printer, range, copies) and
// TNQXPrinterSetupDialog (printer and its device settings). Each builds its
// window for one Execute and frees it before returning.
#pragma once

#include "foundation/NQXTypes.h"
#include "platform/object/LibraryExport.h"
#include "platform/printer/Printer.h"
#include "preview/NQXPrintBaseDialog.h"

#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>

namespace printvane {

class TCanvas;
class TNQXPrinter;
class TStrings;

enum TNQXPageSetupDialogOption : std::uint8_t {
    psoDisableMargins,
    psoDisableOrientation,
    psoDisablePagePainting,
    psoDisablePaper,
    psoDisablePrinter,
    psoDisableHeaderFooter,
    psoShowHelp,
    psoWarning,
    psoNoNetworkButton
};
using TNQXPageSetupDialogOptions = std::uint16_t; // bit (1 << option)

constexpr TNQXPageSetupDialogOptions PageSetupOptions(std::initializer_list<TNQXPageSetupDialogOption> AOptions)
{
    TNQXPageSetupDialogOptions set = 0;
    for (TNQXPageSetupDialogOption o : AOptions)
        set |= static_cast<TNQXPageSetupDialogOptions>(1u << o);
    return set;
}
constexpr bool HasOption(TNQXPageSetupDialogOptions ASet, TNQXPageSetupDialogOption AOption)
{
    return (ASet >> AOption) & 1u;
}

enum TNQXPageSetupDialogPosition { rdpOwner, rdpMainForm, rdpScreen };
enum TNQXPageType { ptEnvelope, ptPaper };

class TNQXPrintPageSetupDialog;

// One stage of the page sample; APageRect in the sample's pixels. Setting
// ADoneDrawing suppresses the dialog's own drawing of that stage.
using TNQXPaintPageEvent = std::function<void(TNQXPrintPageSetupDialog* ASender, TCanvas& ACanvas,
                                              const QRect& APageRect, bool& ADoneDrawing)>;
// Before the sample is painted: the paper code (the toolkit's page size id),
// orientation and page type. Setting ADoneDrawing leaves the whole sample to
// the handler.
using TNQXPageSetupBeforePaintEvent =
    std::function<void(TNQXPrintPageSetupDialog* ASender, std::int16_t APaperSize, TPrinterOrientation AOrientation,
                       TNQXPageType APageType, bool& ADoneDrawing)>;

// Values cross into the page setup window as integers in thousandths of an
// inch or hundredths of a millimetre: rounded up going in, a plain quotient
// coming back. Other units are an internal error.
PRINTVANE_EXPORT int UnitsToDialogValue(double AUnits, TNQXMeasureUnits ARealUnits);
PRINTVANE_EXPORT double DialogValueToUnits(int AValue, TNQXMeasureUnits ARealUnits);

class PRINTVANE_EXPORT TNQXPrintPageSetupDialog : public TNQXPrintBaseDialog {
public:
    explicit TNQXPrintPageSetupDialog(TComponent* AOwner);
    ~TNQXPrintPageSetupDialog() override;

    // The base setter, then each margin raised to the printer's minimum.
    void SetPrinter(TNQXPrinterBase* AValue) override;

    // In the printer's real units; the setter validates against the printer
    // ("Bad margins rectangle given") and keeps the old value when refused.
    TNQXDoubleRect Margins() const { return FMargin; }
    void SetMargins(const TNQXDoubleRect& AValue);

    // Held by the private printer; the setters copy the lines in and raise
    // "Argument can not be nil" without a list.
    TStrings& HeaderTemplate() const;
    TStrings& FooterTemplate() const;
    void SetHeaderTemplate(const TStrings* AValue);
    void SetFooterTemplate(const TStrings* AValue);

    TNQXPageSetupDialogOptions Options() const { return FOptions; }
    void SetOptions(TNQXPageSetupDialogOptions AValue) { FOptions = AValue; }
    TNQXPageSetupDialogPosition DlgPosition() const { return FDlgPosition; }
    void SetDlgPosition(TNQXPageSetupDialogPosition AValue) { FDlgPosition = AValue; }

    void SetOnBeforePaint(TNQXPageSetupBeforePaintEvent AValue) { FBeforePaint = std::move(AValue); }
    void SetOnDrawFullPage(TNQXPaintPageEvent AValue) { FOnDrawFullPage = std::move(AValue); }
    void SetOnDrawMinMargin(TNQXPaintPageEvent AValue) { FOnDrawMinMargin = std::move(AValue); }
    void SetOnDrawMargin(TNQXPaintPageEvent AValue) { FOnDrawMargin = std::move(AValue); }
    void SetOnDrawGreekText(TNQXPaintPageEvent AValue) { FOnDrawGreekText = std::move(AValue); }
    void SetOnDrawEnvStamp(TNQXPaintPageEvent AValue) { FOnDrawEnvStamp = std::move(AValue); }
    void SetOnDrawRetAddress(TNQXPaintPageEvent AValue) { FOnDrawRetAddress = std::move(AValue); }
    const TNQXPageSetupBeforePaintEvent& OnBeforePaint() const { return FBeforePaint; }
    const TNQXPaintPageEvent& OnDrawFullPage() const { return FOnDrawFullPage; }
    const TNQXPaintPageEvent& OnDrawMinMargin() const { return FOnDrawMinMargin; }
    const TNQXPaintPageEvent& OnDrawMargin() const { return FOnDrawMargin; }
    const TNQXPaintPageEvent& OnDrawGreekText() const { return FOnDrawGreekText; }
    const TNQXPaintPageEvent& OnDrawEnvStamp() const { return FOnDrawEnvStamp; }
    const TNQXPaintPageEvent& OnDrawRetAddress() const { return FOnDrawRetAddress; }

    // The private printer that holds the templates while the dialog lives.
    TNQXPrinter& TmpPrinter() const { return *FTmpPrinter; }

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    bool DoExecute(QWidget* AParentWnd) override;

private:
    TNQXDoubleRect FMargin;
    TNQXPageSetupDialogOptions FOptions = 0;
    TNQXPageSetupDialogPosition FDlgPosition = rdpOwner;
    TNQXPageSetupBeforePaintEvent FBeforePaint;
    TNQXPaintPageEvent FOnDrawFullPage;
    TNQXPaintPageEvent FOnDrawMinMargin;
    TNQXPaintPageEvent FOnDrawMargin;
    TNQXPaintPageEvent FOnDrawGreekText;
    TNQXPaintPageEvent FOnDrawEnvStamp;
    TNQXPaintPageEvent FOnDrawRetAddress;
    std::unique_ptr<TNQXPrinter> FTmpPrinter;
};

enum TPrintDialogOption : std::uint8_t { poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
using TPrintDialogOptions = std::uint8_t; // bit (1 << option)
constexpr TPrintDialogOptions PrintOptions(std::initializer_list<TPrintDialogOption> AOptions)
{
    TPrintDialogOptions set = 0;
    for (TPrintDialogOption o : AOptions)
        set |= static_cast<TPrintDialogOptions>(1u << o);
    return set;
}
enum TPrintRange { prAllPages, prSelection, prPageNums };

class PRINTVANE_EXPORT TNQXPrintDialog : public TNQXPrintBaseDialog {
public:
    explicit TNQXPrintDialog(TComponent* AOwner);

    bool Collate() const { return FCollate; }
    void SetCollate(bool AValue) { FCollate = AValue; }
    int Copies() const { return FCopies; }
    void SetCopies(int AValue) { FCopies = AValue; }
    int FromPage() const { return FFromPage; }
    void SetFromPage(int AValue) { FFromPage = AValue; }
    int ToPage() const { return FToPage; }
    void SetToPage(int AValue) { FToPage = AValue; }
    int MinPage() const { return FMinPage; }
    void SetMinPage(int AValue) { FMinPage = AValue; }
    int MaxPage() const { return FMaxPage; }
    void SetMaxPage(int AValue) { FMaxPage = AValue; }
    TPrintDialogOptions Options() const { return FOptions; }
    void SetOptions(TPrintDialogOptions AValue) { FOptions = AValue; }
    bool PrintToFile() const { return FPrintToFile; }
    void SetPrintToFile(bool AValue) { FPrintToFile = AValue; }
    TPrintRange PrintRange() const { return FPrintRange; }
    void SetPrintRange(TPrintRange AValue) { FPrintRange = AValue; }

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    bool DoExecute(QWidget* AParentWnd) override;

private:
    bool FCollate = false;
    int FCopies = 0;
    int FFromPage = 0;
    int FToPage = 0;
    int FMinPage = 0;
    int FMaxPage = 0;
    TPrintDialogOptions FOptions = 0;
    bool FPrintToFile = false;
    TPrintRange FPrintRange = prAllPages;
};

class PRINTVANE_EXPORT TNQXPrinterSetupDialog : public TNQXPrintBaseDialog {
public:
    explicit TNQXPrinterSetupDialog(TComponent* AOwner);

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    bool DoExecute(QWidget* AParentWnd) override;
};

} // namespace printvane
