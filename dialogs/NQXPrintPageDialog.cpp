/*
 * Implements the three printer dialog components. The page setup dialog converts the printer's
 * page size, minimum margins and margins into integer dialog values. It lets TNQXPageSetupForm
 * edit copies of the device and device mode, and probes other selections on the private printer
 * FTmpPrinter; margins and selection reach the bound printer only on OK. The print and printer
 * setup dialogs swap the process-wide current printer to the bound printer's system printer for
 * the call, run their window and copy its state back. Each StaticClassInfo describes its class to
 * the registry that this unit fills at start-up.
 */
#include "dialogs/NQXPrintPageDialog.h"

#include "dialogs/NQXPageSetupForm_p.h"
#include "dialogs/NQXPrintTemplateEditDlg.h"
#include "dialogs/NQXPrinterSetupForm_p.h"
#include "engine/NQXPageMargins.h"
#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXPrintConst.h"
#include "platform/object/ClassInfo.h"
#include "platform/printer/DevNames.h"

#include <QApplication>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrintEngine>
#include <QScreen>

#include <cmath>

namespace printvane {

namespace {

// Unit name handed to NQX_ASSERT, so a failed check here names this file's code.
constexpr const char* kUnit = "NQXPrintPageDialog";

// Runs once, during this unit's static initialization, and registers the class info of the three
// dialog classes; the bool itself carries nothing.
const bool kRegistered = [] {
    RegisterClass(TNQXPrintPageSetupDialog::StaticClassInfo());
    RegisterClass(TNQXPrintDialog::StaticClassInfo());
    RegisterClass(TNQXPrinterSetupDialog::StaticClassInfo());
    return true;
}();

// The factor from real units to dialog values (thousandths of an inch, hundredths of a
// millimetre); any other unit fails the assertion, and past it gets the millimetre factor.
double DialogScale(TNQXMeasureUnits AUnits)
{
    NQX_ASSERT(AUnits == unInches || AUnits == unMillimeters, kUnit);
    return AUnits == unInches ? 1000.0 : 100.0;
}

// The application's main window: the first visible main window, else the
// first visible top-level window.
QWidget* MainWindow()
{
    // Hidden windows and popups are skipped; the first QMainWindow returns at once, otherwise the
    // first remaining window is kept, and nullptr comes back when no top-level window qualifies.
    QWidget* first = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup)
            continue;
        if (qobject_cast<QMainWindow*>(w))
            return w;
        if (!first)
            first = w;
    }
    return first;
}

// Swaps the process-wide current printer for one call.
class TCurrentPrinterSwap {
public:
    // SetCurrentPrinter hands back the printer it replaces, kept here so the destructor restores
    // it, also when the call unwinds through an exception; copying is deleted so the restore
    // happens exactly once.
    explicit TCurrentPrinterSwap(TPrinter& APrinter)
        : FPrevious(SetCurrentPrinter(&APrinter))
    {
    }
    ~TCurrentPrinterSwap() { SetCurrentPrinter(FPrevious); }
    TCurrentPrinterSwap(const TCurrentPrinterSwap&) = delete;
    TCurrentPrinterSwap& operator=(const TCurrentPrinterSwap&) = delete;

private:
    TPrinter* FPrevious;
};

// The toolkit's print dialog also hands the chosen range to the print
// system as a job option ("page-ranges", kept under the engine's key for the
// print system's options); the sheets the suite sends are already the range.
void DropJobPageRanges(QPrinter& APrinter)
{
    // The options are a flat list of name/value pairs walked two at a time; a pair named
    // "page-ranges" is dropped together with its value.
    const auto key = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    QPrintEngine* engine = APrinter.printEngine();
    if (!engine)
        return;
    const QStringList options = engine->property(key).toStringList();
    QStringList kept;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options[i] != QLatin1String("page-ranges"))
            kept << options[i] << options[i + 1];
    // The property is written back only when something was removed, so a printer without that
    // option is left as it was.
    if (kept.size() != options.size())
        engine->setProperty(key, kept);
}

} // namespace

// Example in millimetres: 10.01 gives 1001.0000000000001, inside the tolerance, so 1001; in inches
// 0.0625 gives 62.5, which rounds up to 63, so a value never comes out below the real one.
int UnitsToDialogValue(double AUnits, TNQXMeasureUnits ARealUnits)
{
    // Products such as 10.01 * 100 land a hair above the integer they mean;
    // a tolerance far below a dialog unit keeps them from rounding up.
    const double v = AUnits * DialogScale(ARealUnits);
    const double nearest = std::nearbyint(v);
    if (std::fabs(v - nearest) < 1e-6)
        return int(nearest);
    return int(std::ceil(v));
}

// Plain quotient with no rounding: 1001 hundredths of a millimetre give 10.01, and 63 thousandths
// of an inch give 0.063.
double DialogValueToUnits(int AValue, TNQXMeasureUnits ARealUnits)
{
    return AValue / DialogScale(ARealUnits);
}

// ---------------------------------------------------------------------------
// TNQXPrintPageSetupDialog

TNQXPrintPageSetupDialog::TNQXPrintPageSetupDialog(TComponent* AOwner)
    : TNQXPrintBaseDialog(AOwner)
    , FTmpPrinter(std::make_unique<TNQXPrinter>(nullptr))
{
    (void)kRegistered;
}

TNQXPrintPageSetupDialog::~TNQXPrintPageSetupDialog() = default;

// A null printer only reaches the base setter and leaves the margins alone; otherwise a margin
// below the new minimum, say left 5 against a minimum of 6.35, becomes 6.35, and larger margins
// stay.
void TNQXPrintPageSetupDialog::SetPrinter(TNQXPrinterBase* AValue)
{
    TNQXPrintBaseDialog::SetPrinter(AValue);
    if (!AValue)
        return;
    const TNQXDoubleRect min = AValue->MinMarginsUnits();
    FMargin = {std::max(FMargin.Left, min.Left), std::max(FMargin.Top, min.Top), std::max(FMargin.Right, min.Right),
               std::max(FMargin.Bottom, min.Bottom)};
}

void TNQXPrintPageSetupDialog::SetMargins(const TNQXDoubleRect& AValue)
{
    // CheckPrinter runs first, so a dialog without a printer fails before any validation; FMargin
    // is assigned only after CheckMarginsRect returns.
    CheckPrinter();
    CheckMarginsRect(AValue, *Printer());
    FMargin = AValue;
}

// The templates live on FTmpPrinter, not on the bound printer, so SetPrinter never touches them
// and they are the very lists the window's editor changes.
TStrings& TNQXPrintPageSetupDialog::HeaderTemplate() const
{
    return FTmpPrinter->Header().Template();
}

TStrings& TNQXPrintPageSetupDialog::FooterTemplate() const
{
    return FTmpPrinter->Footer().Template();
}

void TNQXPrintPageSetupDialog::SetHeaderTemplate(const TStrings* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    // AssignLines copies the lines in, so AValue stays the caller's; a null list raises before
    // anything changes.
    FTmpPrinter->Header().AssignLines(AValue);
}

void TNQXPrintPageSetupDialog::SetFooterTemplate(const TStrings* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    FTmpPrinter->Footer().AssignLines(AValue);
}

bool TNQXPrintPageSetupDialog::DoExecute(QWidget* AParentWnd)
{
    // Both checks run before anything is read, so a missing printer fails before the window is
    // built.
    CheckPrinter();
    TNQXPrinterBase& printer = *Printer();
    printer.CheckSysPrinter();
    const TNQXMeasureUnits units = printer.RealUnits();
    // Copies of the selection; the window edits these.
    QByteArray devMode;
    QByteArray devNames;
    // The decoded names also supply the driver and output, which are reused unchanged when the
    // selection is written back on OK.
    printer.GetPrinter(devMode, devNames);
    const TDevNames names = ReadDevNames(devNames);
    const TDeviceMode mode = DecodeDeviceMode(devMode);

    const auto toValues = [units](const TNQXDoubleRect& ARect) {
        return std::array<int, 4>{UnitsToDialogValue(ARect.Left, units), UnitsToDialogValue(ARect.Top, units),
                                  UnitsToDialogValue(ARect.Right, units), UnitsToDialogValue(ARect.Bottom, units)};
    };
    // Geometry of the current selection in the same dialog values as the margins, so the window
    // compares them without conversion.
    TPageSetupGeometry geometry;
    geometry.WidthValue = UnitsToDialogValue(printer.PageWidthFullUnits(), units);
    geometry.HeightValue = UnitsToDialogValue(printer.PageHeightFullUnits(), units);
    geometry.MinValues = toValues(printer.MinMarginsUnits());

    // Another paper, orientation or printer: its geometry as the private
    // printer reads it, the very reading the real printer makes on OK.
    const bool fileDevice = printer.GetSysPrinter().IsFileDevice();
    // The probe configures only FTmpPrinter, leaving the bound printer untouched until OK. When
    // the real printer is on the file device and the private printer does not list it yet, the
    // file device is selected there first, with the mode's resolution or 600 when the mode gives
    // none.
    auto probe = [this, units, fileDevice, names](const QString& ADevice, const TDeviceMode& AMode) {
        TNQXPrinter& p = *FTmpPrinter;
        if (fileDevice && ADevice == TPrinter::FileDeviceName()
            && !p.GetSysPrinter().Printers().contains(ADevice))
            p.GetSysPrinter().SelectFileDevice(AMode.ResolutionDpi > 0 ? AMode.ResolutionDpi : 600);
        p.SetUnits(units);
        p.SetPrinter(EncodeDeviceMode(AMode), BuildDevNames(names.Driver, ADevice, names.Output));
        TPageSetupGeometry g;
        g.WidthValue = UnitsToDialogValue(p.PageWidthFullUnits(), units);
        g.HeightValue = UnitsToDialogValue(p.PageHeightFullUnits(), units);
        const TNQXDoubleRect m = p.MinMarginsUnits();
        g.MinValues = {UnitsToDialogValue(m.Left, units), UnitsToDialogValue(m.Top, units),
                       UnitsToDialogValue(m.Right, units), UnitsToDialogValue(m.Bottom, units)};
        return g;
    };
    // Templates are edited in place on FTmpPrinter's lists; EditPageTemplate changes them only
    // when its own window is accepted, and they stay changed whatever the page setup window later
    // returns.
    auto editor = [this](bool AFooter, QWidget*) {
        if (AFooter)
            EditPageTemplate(NQXText(TNQXText::PageSetupEditFooter), FTmpPrinter->Footer().Template());
        else
            EditPageTemplate(NQXText(TNQXText::PageSetupEditHeader), FTmpPrinter->Header().Template());
    };

    // rdpOwner keeps AParentWnd, rdpMainForm uses MainWindow() (which may be nullptr), and
    // rdpScreen drops the parent so the window is placed on a screen below.
    QWidget* parent = AParentWnd;
    if (FDlgPosition == rdpMainForm)
        parent = MainWindow();
    else if (FDlgPosition == rdpScreen)
        parent = nullptr;
    QStringList printers = printer.GetSysPrinter().Printers();
    TNQXPageSetupForm form(*this, units, toValues(FMargin), names.Device, mode, geometry, printers, probe, editor,
                           parent);
    // Centred on the main window's screen, or on the primary screen, then clamped into its
    // available area: with an area 1920 wide starting at 0 and a form 500 wide, the left edge is
    // 710; a form wider than the area is pinned to its left edge.
    if (FDlgPosition == rdpScreen) {
        QWidget* main = MainWindow();
        QScreen* screen = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            QRect r(QPoint(0, 0), form.size());
            r.moveCenter(area.center());
            r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
            r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
            form.move(r.topLeft());
        }
    }
    // On Cancel nothing is written back: the margins and the bound printer keep their values.
    if (form.exec() != QDialog::Accepted)
        return false;
    const std::array<int, 4>& v = form.MarginValues();
    FMargin = {DialogValueToUnits(v[0], units), DialogValueToUnits(v[1], units), DialogValueToUnits(v[2], units),
               DialogValueToUnits(v[3], units)};
    // The selection goes to the bound printer with the form's device and mode, but with the driver
    // and output read at the start.
    printer.SetPrinter(EncodeDeviceMode(form.Mode()), BuildDevNames(names.Driver, form.Device(), names.Output));
    return true;
}

const TClassInfo& TNQXPrintPageSetupDialog::StaticClassInfo()
{
    // Function-local static built on the first call: class name, parent class info and a factory
    // that creates a new component for a given owner.
    static const TClassInfo info{QStringLiteral("TNQXPrintPageSetupDialog"), &TNQXPrintBaseDialog::StaticClassInfo(),
                                 {},
                                 [](TComponent* AOwner) -> TComponent* { return new TNQXPrintPageSetupDialog(AOwner); }};
    return info;
}

const TClassInfo& TNQXPrintPageSetupDialog::ClassInfo() const
{
    return StaticClassInfo();
}

// ---------------------------------------------------------------------------
// TNQXPrintDialog

TNQXPrintDialog::TNQXPrintDialog(TComponent* AOwner)
    : TNQXPrintBaseDialog(AOwner)
{
}

bool TNQXPrintDialog::DoExecute(QWidget* AParentWnd)
{
    CheckPrinter();
    // For the whole call the current printer is the bound printer's system printer; swap restores
    // the previous one on every return path.
    TCurrentPrinterSwap swap(Printer()->GetSysPrinter());
    QPrinter& qt = CurrentPrinter()->QtPrinter();
    QPrintDialog dialog(&qt, AParentWnd);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // Options are bits indexed by TPrintDialogOption; page size and collate are always offered,
    // file output only when asked for and not disabled.
    const auto has = [this](TPrintDialogOption AOption) { return (FOptions >> AOption) & 1u; };
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize
                                                       | QAbstractPrintDialog::PrintCollateCopies;
    if (has(poPrintToFile) && !has(poDisablePrintToFile))
        options |= QAbstractPrintDialog::PrintToFile;
    if (has(poPageNums))
        options |= QAbstractPrintDialog::PrintPageRange;
    if (has(poSelection))
        options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    qt.setCollateCopies(FCollate);
    // Copies start at 0, so the printer is given at least one copy.
    qt.setCopyCount(std::max(1, FCopies));
    dialog.setMinMax(FMinPage, FMaxPage);
    // A range is preset only when it starts at 1 or more and does not end before it, for example 3
    // to 5 but not 5 to 3; otherwise the window keeps its own values.
    if (FFromPage > 0 && FToPage >= FFromPage)
        dialog.setFromTo(FFromPage, FToPage);
    // Indexed by FPrintRange, so the order must match TPrintRange: all pages, selection, page
    // numbers.
    static const QAbstractPrintDialog::PrintRange kRanges[] = {
        QAbstractPrintDialog::AllPages, QAbstractPrintDialog::Selection, QAbstractPrintDialog::PageRange};
    dialog.setPrintRange(kRanges[FPrintRange]);
    // When the component asks for no file output, a PDF-format printer that still names a printer
    // has its output file name cleared before the window opens.
    if (!FPrintToFile && qt.outputFormat() == QPrinter::PdfFormat && !qt.printerName().isEmpty())
        qt.setOutputFileName(QString());

    const bool result = dialog.exec() == QDialog::Accepted;

    // Whatever the result, what the window holds comes back (not the options).
    FCollate = qt.collateCopies();
    FCopies = qt.copyCount();
    FFromPage = dialog.fromPage();
    FToPage = dialog.toPage();
    FMinPage = dialog.minPage();
    FMaxPage = dialog.maxPage();
    // Counts as file output only when the format is PDF and a file name is set.
    FPrintToFile = qt.outputFormat() == QPrinter::PdfFormat && !qt.outputFileName().isEmpty();
    // Any other range the window reports, such as the current page, falls back to all pages.
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection: FPrintRange = prSelection; break;
    case QAbstractPrintDialog::PageRange: FPrintRange = prPageNums; break;
    default: FPrintRange = prAllPages; break;
    }
    // The suite prints the chosen pages itself; a range left on the printer
    // would make the print system pick again among the sheets it gets.
    qt.setPrintRange(QPrinter::AllPages);
    qt.setPageRanges(QPageRanges());
    DropJobPageRanges(qt);
    return result;
}

const TClassInfo& TNQXPrintDialog::StaticClassInfo()
{
    static const TClassInfo info{QStringLiteral("TNQXPrintDialog"), &TNQXPrintBaseDialog::StaticClassInfo(), {},
                                 [](TComponent* AOwner) -> TComponent* { return new TNQXPrintDialog(AOwner); }};
    return info;
}

const TClassInfo& TNQXPrintDialog::ClassInfo() const
{
    return StaticClassInfo();
}

// ---------------------------------------------------------------------------
// TNQXPrinterSetupDialog

TNQXPrinterSetupDialog::TNQXPrinterSetupDialog(TComponent* AOwner)
    : TNQXPrintBaseDialog(AOwner)
{
}

bool TNQXPrinterSetupDialog::DoExecute(QWidget* AParentWnd)
{
    CheckPrinter();
    TCurrentPrinterSwap swap(Printer()->GetSysPrinter());
    TPrinter& current = *CurrentPrinter();
    QString device;
    TDeviceMode mode;
    // A negative PrinterIndex means no printer is selected; the window then starts with an empty
    // device and a default-constructed mode.
    if (current.PrinterIndex() >= 0) {
        QString driver;
        QString port;
        QByteArray block;
        current.GetPrinter(device, driver, port, block);
        mode = current.DeviceMode();
    }
    TNQXPrinterSetupForm form(current.Printers(), device, mode, AParentWnd);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Only the chosen device and the encoded mode are passed on; driver and port go as empty
    // strings.
    current.SetPrinter(form.Device(), QString(), QString(), EncodeDeviceMode(form.Mode()));
    return true;
}

const TClassInfo& TNQXPrinterSetupDialog::StaticClassInfo()
{
    static const TClassInfo info{QStringLiteral("TNQXPrinterSetupDialog"), &TNQXPrintBaseDialog::StaticClassInfo(), {},
                                 [](TComponent* AOwner) -> TComponent* { return new TNQXPrinterSetupDialog(AOwner); }};
    return info;
}

const TClassInfo& TNQXPrinterSetupDialog::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
