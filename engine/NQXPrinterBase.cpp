/*
 * Reads the system printer's capabilities into a printer-info record, or builds an A4 fallback
 * when no printer is usable. It derives the printable area from whatever margins GetMarginsUnits
 * reports, and converts lengths between measure units and device pixels. Setters batch their work:
 * each opens an update scope, re-reads the info, lets a subclass adapt through PrinterInfoChanged,
 * recomputes the printable area and ORs change bits into FChanges. DoChange does nothing while an
 * update is in progress. Once it runs, listeners get the accumulated bits in a single Refresh, and
 * then the bits are cleared.
 */
#include "engine/NQXPrinterBase.h"

#include "foundation/NQXPrintConst.h"
#include "platform/object/ClassInfo.h"
#include "platform/object/UpdateScope.h"
#include "platform/printer/DevNames.h"
#include "platform/printer/Locale.h"
#include "platform/printer/Printer.h"

#include <algorithm>

namespace printvane {

namespace {
constexpr const char* kUnit = "NQXPrinter";
} // namespace

TNQXPrinterListener::~TNQXPrinterListener() = default;

void CheckUnits(TNQXUnits AUnits)
{
    detail::CheckUnits(AUnits);
}

TNQXUnits ResolveUnits(TNQXUnits AUnits, TNQXMeasureUnits ASystemUnits)
{
    return detail::Resolve(AUnits, ASystemUnits);
}

using detail::DeviceLengthToUnits;
using detail::PixelsRectToUnits;
using detail::PixPerUnit;
using detail::UnitsRectToPixels;
using detail::UnitsRectToUnits;

TNQXPrinterBase::TNQXPrinterBase(TComponent* AOwner)
    : TNQXCustomComponent(AOwner)
    , FSysPrinter(std::make_unique<TPrinter>())
{
    // The printable sizes stay at -1 after this. Calling UpdatePrintableArea inside the
    // constructor would only reach the base GetMarginsUnits, because virtual calls made during
    // construction do not dispatch to a subclass.
    ReadPrinterInfo();
}

TNQXPrinterBase::~TNQXPrinterBase() = default;

bool TNQXPrinterBase::IsSysPrinterValid() const
{
    // Any EPrinter thrown while reading copies, orientation or device caps makes the printer count
    // as unusable rather than propagating.
    try {
        // With no installed printers or no selection, it returns false before touching the device.
        if (FSysPrinter->Printers().isEmpty() || FSysPrinter->PrinterIndex() < 0)
            return false;
        (void)FSysPrinter->Copies();
        (void)FSysPrinter->Orientation();
        (void)FSysPrinter->DeviceCaps();
        return true;
    } catch (const EPrinter&) {
        return false;
    }
}

void TNQXPrinterBase::CheckSysPrinter() const
{
    if (!IsSysPrinterValid())
        RaiseNQXError(TNQXText::InvalidDefaultPrinter);
}

TNQXPrinterInfo TNQXPrinterBase::GetPrinterInfo(TNQXMeasureUnits AUnits) const
{
    CheckUnits(AUnits);
    CheckSysPrinter();
    TNQXPrinterInfo info;
    // The locale picks the system units: millimetres when metric, inches otherwise.
    info.SystemUnits = detail::IsMetric() ? unMillimeters : unInches;
    // The resolved units, not AUnits, drive every conversion below.
    const TNQXUnits units = ResolveUnits(AUnits, info.SystemUnits);
    const TDeviceCaps caps = FSysPrinter->DeviceCaps();
    info.PixPerUnitX = PixPerUnit(caps.LogPixelsX, units);
    info.PixPerUnitY = PixPerUnit(caps.LogPixelsY, units);
    // The minimum margins are what the device cannot print on. Left and top are the physical
    // offsets, and right and bottom are what remains of the physical size. Example: physical width
    // 5100, HorzRes 4800 and offset 150 give right = 5100 - 4800 - 150 = 150. Each side is clamped
    // at 0.
    const int left = std::max(0, caps.PhysicalOffsetXPixels);
    const int top = std::max(0, caps.PhysicalOffsetYPixels);
    const int right = std::max(0, caps.PhysicalWidthPixels - caps.HorzResPixels - caps.PhysicalOffsetXPixels);
    const int bottom = std::max(0, caps.PhysicalHeightPixels - caps.VertResPixels - caps.PhysicalOffsetYPixels);
    // The full page size is the device's printable extent (HorzRes/VertRes), not the physical
    // sheet size.
    info.PageWidthFullPixels = caps.HorzResPixels;
    info.PageHeightFullPixels = caps.VertResPixels;
    info.MinMarginsPixels.setCoords(left, top, right, bottom);
    info.PageWidthFullUnits = DeviceLengthToUnits(caps.HorzResPixels, info.PixPerUnitX);
    info.PageHeightFullUnits = DeviceLengthToUnits(caps.VertResPixels, info.PixPerUnitY);
    info.MinMarginsUnits = {DeviceLengthToUnits(left, info.PixPerUnitX), DeviceLengthToUnits(top, info.PixPerUnitY),
                            DeviceLengthToUnits(right, info.PixPerUnitX),
                            DeviceLengthToUnits(bottom, info.PixPerUnitY)};
    info.Orientation = FSysPrinter->Orientation();
    return info;
}

TNQXPrinterInfo TNQXPrinterBase::GetDefaultPrinterInfo(TNQXMeasureUnits AUnits)
{
    CheckUnits(AUnits);
    TNQXPrinterInfo info;
    info.SystemUnits = unMillimeters;
    const TNQXUnits units = ResolveUnits(AUnits, info.SystemUnits);
    info.Orientation = poPortrait;
    auto mm = [&](double v) { return detail::UnitsToUnits(unMillimeters, units, v, info.SystemUnits); };
    info.PageWidthFullUnits = mm(210);
    info.PageHeightFullUnits = mm(297);
    info.MinMarginsUnits = {mm(20), mm(10), mm(20), mm(10)};
    // This is 300 divided by one inch in the target units. In millimetres that is 300 / 25.4 ≈
    // 11.81 pixels per mm, so 210 mm becomes about 2480 pixels. In inches it is simply 300.
    info.PixPerUnitX = info.PixPerUnitY = 300 / mm(kMillimetersPerInch);
    info.PageWidthFullPixels = detail::UnitsToPixels(info.PageWidthFullUnits, info.PixPerUnitX);
    info.PageHeightFullPixels = detail::UnitsToPixels(info.PageHeightFullUnits, info.PixPerUnitY);
    info.MinMarginsPixels.setCoords(detail::UnitsToPixels(info.MinMarginsUnits.Left, info.PixPerUnitX),
                                    detail::UnitsToPixels(info.MinMarginsUnits.Top, info.PixPerUnitY),
                                    detail::UnitsToPixels(info.MinMarginsUnits.Right, info.PixPerUnitX),
                                    detail::UnitsToPixels(info.MinMarginsUnits.Bottom, info.PixPerUnitY));
    return info;
}

TNQXDoubleRect TNQXPrinterBase::GetDefaultMargins() const
{
    // The default is 0.79 for inches or 20 for millimetres. Any other real unit asserts and leaves
    // d at 0.
    double d = 0;
    if (FRealUnits == unInches)
        d = kPageMarginDefaults.Inches;
    else if (FRealUnits == unMillimeters)
        d = kPageMarginDefaults.Millimeters;
    else
        NQX_ASSERT(false, kUnit);
    TNQXDoubleRect r = FPrinterInfo.MinMarginsUnits;
    // The device minimum is replaced on an axis only when the page is more than four defaults
    // long. Example: an A4 width of 210 mm exceeds 80, so left and right become 20 mm.
    if (FPrinterInfo.PageWidthFullUnits > 4 * d)
        r.Left = r.Right = d;
    if (FPrinterInfo.PageHeightFullUnits > 4 * d)
        r.Top = r.Bottom = d;
    return r;
}

void TNQXPrinterBase::ReadPrinterInfo()
{
    // Without a usable printer, the A4 defaults stand in, so the conversions below keep working.
    FPrinterInfo = IsSysPrinterValid() ? GetPrinterInfo(FUnits) : GetDefaultPrinterInfo(FUnits);
    FRealUnits = ResolveUnits(FUnits, FPrinterInfo.SystemUnits);
    // The value -1 marks the printable sizes as not yet computed. UpdatePrintableArea must run
    // before they mean anything.
    FPrintableWidthUnits = -1.0;
    FPrintableHeightUnits = -1.0;
    FPrintableWidthPixels = -1;
    FPrintableHeightPixels = -1;
}

void TNQXPrinterBase::UpdatePrintableArea()
{
    // The base version returns the device minimum; a subclass can supply its own margins. Example:
    // a 210 mm page with 20 mm on each side leaves 170 mm printable.
    const TNQXDoubleRect m = GetMarginsUnits();
    FPrintableWidthUnits = FPrinterInfo.PageWidthFullUnits - m.Left - m.Right;
    FPrintableHeightUnits = FPrinterInfo.PageHeightFullUnits - m.Top - m.Bottom;
    FPrintableWidthPixels = UnitsToPixelsX(FPrintableWidthUnits);
    FPrintableHeightPixels = UnitsToPixelsY(FPrintableHeightUnits);
}

void TNQXPrinterBase::UpdatePrinterInfo(TNQXPrinterChangeKinds AChanges)
{
    // The scope defers notification, so the steps below reach listeners as one batch.
    TUpdateScope update(*this);
    ReadPrinterInfo();
    // The subclass hook runs after the info is re-read and before the printable area is
    // recomputed. That order lets margins adapted here feed straight into UpdatePrintableArea.
    PrinterInfoChanged(AChanges);
    UpdatePrintableArea();
    AddChanges(AChanges);
}

void TNQXPrinterBase::PrinterInfoChanged(TNQXPrinterChangeKinds) {}

// No update scope is opened here, so listeners are told at once unless an outer update is already
// running.
void TNQXPrinterBase::SettingsChanged()
{
    UpdatePrintableArea();
    AddChanges(ChangeKinds({pcPrintableArea}));
    DoChange();
}

TNQXDoubleRect TNQXPrinterBase::GetMarginsUnits() const
{
    return FPrinterInfo.MinMarginsUnits;
}

void TNQXPrinterBase::DoChange()
{
    // While updating, FChanges is left intact so that further bits accumulate for the eventual
    // notification.
    if (IsUpdating())
        return;
    NotifyListeners();
    // The bits are cleared only after every listener has seen them.
    FChanges = 0;
    TNQXCustomComponent::DoChange();
}

void TNQXPrinterBase::NotifyListeners()
{
    if (IsUpdating())
        return;
    const std::size_t count = FListeners.size();
    // The loop stops at the starting count and re-checks the live size on each step. Listeners
    // added during a Refresh are not called in this round, and removals cannot push the index past
    // the end.
    for (std::size_t i = 0; i < count && i < FListeners.size(); ++i)
        FListeners[i]->Refresh(FChanges);
}

void TNQXPrinterBase::SetUnits(TNQXMeasureUnits AValue)
{
    // An unchanged value returns before validation and without any notification.
    if (AValue == FUnits)
        return;
    CheckUnits(AValue);
    // This outer scope nests around the one in UpdatePrinterInfo, so the unit change is announced
    // once, after both end.
    TUpdateScope update(*this);
    FUnits = AValue;
    FRealUnits = ResolveUnits(FUnits, FPrinterInfo.SystemUnits);
    UpdatePrinterInfo(ChangeKinds({pcUnits}));
}

void TNQXPrinterBase::SetTitle(const QString& AValue)
{
    if (AValue == FTitle)
        return;
    FTitle = AValue;
    SettingsChanged();
}

// Indexes 0 and 1 are the full page and 2 and 3 the printable area. The latter read -1 until the
// area has been computed.
double TNQXPrinterBase::GetPageSizeUnits(int AIndex) const
{
    switch (AIndex) {
    case 0: return FPrinterInfo.PageWidthFullUnits;
    case 1: return FPrinterInfo.PageHeightFullUnits;
    case 2: return FPrintableWidthUnits;
    case 3: return FPrintableHeightUnits;
    default: NQX_ASSERT(false, kUnit); return 0;
    }
}

int TNQXPrinterBase::GetPageSizePixels(int AIndex) const
{
    switch (AIndex) {
    case 0: return FPrinterInfo.PageWidthFullPixels;
    case 1: return FPrinterInfo.PageHeightFullPixels;
    case 2: return FPrintableWidthPixels;
    case 3: return FPrintableHeightPixels;
    default: NQX_ASSERT(false, kUnit); return 0;
    }
}

int TNQXPrinterBase::UnitsToPixelsX(double AUnits) const
{
    return detail::UnitsToPixels(AUnits, FPrinterInfo.PixPerUnitX);
}

int TNQXPrinterBase::UnitsToPixelsY(double AUnits) const
{
    return detail::UnitsToPixels(AUnits, FPrinterInfo.PixPerUnitY);
}

double TNQXPrinterBase::PixelsToUnitsX(int APixels) const
{
    return detail::PixelsToUnits(APixels, FPrinterInfo.PixPerUnitX);
}

double TNQXPrinterBase::PixelsToUnitsY(int APixels) const
{
    return detail::PixelsToUnits(APixels, FPrinterInfo.PixPerUnitY);
}

QRect TNQXPrinterBase::UnitsToPixelsRect(const TNQXDoubleRect& ARect) const
{
    return UnitsRectToPixels(ARect, FPrinterInfo.PixPerUnitX, FPrinterInfo.PixPerUnitY);
}

TNQXDoubleRect TNQXPrinterBase::PixelsToUnitsRect(const QRect& ARect) const
{
    return PixelsRectToUnits(ARect, FPrinterInfo.PixPerUnitX, FPrinterInfo.PixPerUnitY);
}

double TNQXPrinterBase::UnitsToUnits(TNQXMeasureUnits AWhatUnitsFrom, TNQXMeasureUnits AWhatUnitsTo,
                                     double AUnits) const
{
    return detail::UnitsToUnits(AWhatUnitsFrom, AWhatUnitsTo, AUnits, FPrinterInfo.SystemUnits);
}

TNQXDoubleRect TNQXPrinterBase::UnitsToUnitsRect(TNQXMeasureUnits AWhatUnitsFrom, TNQXMeasureUnits AWhatUnitsTo,
                                                 const TNQXDoubleRect& AUnits) const
{
    return UnitsRectToUnits(AWhatUnitsFrom, AWhatUnitsTo, AUnits, FPrinterInfo.SystemUnits);
}

void TNQXPrinterBase::AddListener(TNQXPrinterListener* ALst)
{
    // Registering the same listener twice raises an error rather than being ignored.
    if (std::find(FListeners.begin(), FListeners.end(), ALst) != FListeners.end())
        RaiseNQXError(TNQXText::ListenerExists);
    FListeners.push_back(ALst);
}

void TNQXPrinterBase::RemoveListener(TNQXPrinterListener* ALst)
{
    auto it = std::find(FListeners.begin(), FListeners.end(), ALst);
    // Removing a listener that was never added raises an error.
    if (it == FListeners.end())
        RaiseNQXError(TNQXText::ListenerNotFound);
    FListeners.erase(it);
}

void TNQXPrinterBase::GetPrinter(QByteArray& ADevMode, QByteArray& ADevNames) const
{
    CheckSysPrinter();
    QString device, driver, port;
    QByteArray mode;
    FSysPrinter->GetPrinter(device, driver, port, mode);
    ADevMode.clear();
    ADevNames.clear();
    // When the printer object has no device mode, both output blocks stay empty.
    if (mode.isEmpty())
        return;
    ADevNames = BuildDevNames(driver, device, port);
    ADevMode = mode;
}

void TNQXPrinterBase::SetPrinter(const QByteArray& ADevMode, const QByteArray& ADevNames)
{
    CheckSysPrinter();
    TUpdateScope update(*this);
    // The names block supplies device, driver and output port. The new selection then forces
    // re-reading the info, with both printable-area and settings bits set.
    const TDevNames names = ReadDevNames(ADevNames);
    FSysPrinter->SetPrinter(names.Device, names.Driver, names.Output, ADevMode);
    UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
}

const TClassInfo& TNQXPrinterBase::StaticClassInfo()
{
    // Describes the Units property, whose default is unMillimeters like the field initializer, and
    // the Title property, each bound to its getter and setter.
    static const TClassInfo info{
        QStringLiteral("TNQXPrinterBase"),
        &TNQXCustomComponent::StaticClassInfo(),
        {detail::Enum<TNQXPrinterBase, TNQXMeasureUnits>(QStringLiteral("Units"), &TNQXPrinterBase::Units,
                                                        &TNQXPrinterBase::SetUnits,
                                                        {"unPoints", "unInches", "unMillimeters", "unAuto"},
                                                        unMillimeters),
         detail::String<TNQXPrinterBase>(QStringLiteral("Title"), &TNQXPrinterBase::Title, &TNQXPrinterBase::SetTitle)},
        {}};
    return info;
}

const TClassInfo& TNQXPrinterBase::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
