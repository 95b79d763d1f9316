/*
 * Backs the printer setup window: free functions fill the paper-size and paper-source combo boxes
 * from what a printer reports, and write the chosen entry back into a TDeviceMode. The form keeps
 * a working device name and mode. LoadSettings pushes FMode into the controls. Choosing another
 * printer in the list replaces both the name and the mode with that printer's defaults and reloads
 * the controls. Only OK runs StoreSettings, which reads the controls back into FMode before
 * accepting.
 */
#include "dialogs/NQXPrinterSetupForm_p.h"

#include "dialogs/NQXCupsQueues_p.h"
#include "foundation/NQXPrintConst.h"
#include "platform/printer/Printer.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace printvane {

QList<QPageSize> SupportedPaperSizes(const QString& APrinterName)
{
    // A null info means the toolkit does not know the name; its list then counts as empty, and the
    // fixed list below is used.
    const QPrinterInfo info = QPrinterInfo::printerInfo(APrinterName);
    QList<QPageSize> sizes = info.isNull() ? QList<QPageSize>() : info.supportedPageSizes();
    if (sizes.isEmpty()) {
        for (QPageSize::PageSizeId id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter,
                                         QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid, QPageSize::DLE,
                                         QPageSize::C5E, QPageSize::Comm10E})
            sizes << QPageSize(id);
    }
    return sizes;
}

namespace {

// A paper is the same when its id matches, or, for custom sizes, its
// dimensions do to a tenth of a millimetre.
bool SamePaper(const QPageSize& ASize, const TDeviceMode& AMode)
{
    // Standard sizes compare by id alone. Custom sizes compare in rounded tenths: a 210 x 297 mm
    // size gives 2100 and 2970, which matches a mode holding those values.
    if (AMode.PaperSize != QPageSize::Custom)
        return ASize.id() == AMode.PaperSize;
    const QSizeF mm = ASize.size(QPageSize::Millimeter);
    return qRound(mm.width() * 10) == AMode.PaperWidthTenthsMm && qRound(mm.height() * 10) == AMode.PaperLengthTenthsMm;
}

} // namespace

void FillPaperSizes(QComboBox& ACombo, const QString& APrinterName, const TDeviceMode& AMode)
{
    // Blocks the combo's signals while it is cleared and refilled, so listeners see no passing
    // index changes.
    const QSignalBlocker block(&ACombo);
    ACombo.clear();
    int current = -1;
    for (const QPageSize& size : SupportedPaperSizes(APrinterName)) {
        // Only the first matching size is selected; later duplicates are still listed.
        if (current < 0 && SamePaper(size, AMode))
            current = ACombo.count();
        ACombo.addItem(size.name(), QVariant::fromValue(size));
    }
    // No listed size matched, so an entry rebuilt from the mode is appended and selected. A custom
    // mode of 1000 x 1500 tenths becomes a 100 x 150 mm size named FormName.
    if (current < 0) {
        QPageSize size = AMode.PaperSize != QPageSize::Custom
                             ? QPageSize(QPageSize::PageSizeId(AMode.PaperSize))
                             : QPageSize(QSizeF(AMode.PaperWidthTenthsMm / 10.0, AMode.PaperLengthTenthsMm / 10.0),
                                         QPageSize::Millimeter, AMode.FormName);
        current = ACombo.count();
        ACombo.addItem(size.name(), QVariant::fromValue(size));
    }
    ACombo.setCurrentIndex(current);
}

void FillPaperSources(QComboBox& ACombo, const QString& APrinterName, const TDeviceMode& AMode)
{
    const QSignalBlocker block(&ACombo);
    ACombo.clear();
    const QList<TCupsInputSlot> inputSlots = CupsInputSlots(APrinterName);
    // A printer with no input slots, including a name the print system does not list, gets the
    // single automatic entry.
    if (inputSlots.isEmpty()) {
        ACombo.addItem(NQXText(TNQXText::PageSetupAutoSource), int(TPaperSource::Auto));
    } else {
        for (const TCupsInputSlot& s : inputSlots)
            ACombo.addItem(s.Caption, int(s.Source));
    }
    const int i = ACombo.findData(int(AMode.Source));
    // A source the list lacks falls back to the first entry.
    ACombo.setCurrentIndex(i >= 0 ? i : 0);
}

void ApplyPaperChoice(const QComboBox& ACombo, TDeviceMode& AMode)
{
    const QPageSize size = ACombo.currentData().value<QPageSize>();
    // An empty combo, or an entry without a page size, gives an invalid size, and AMode is then
    // left unchanged.
    if (!size.isValid())
        return;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    AMode.PaperSize = size.id();
    // Dimensions are kept in rounded tenths of a millimetre: Letter, 215.9 x 279.4 mm, becomes
    // 2159 x 2794.
    AMode.PaperWidthTenthsMm = qRound(mm.width() * 10);
    AMode.PaperLengthTenthsMm = qRound(mm.height() * 10);
    AMode.FormName = size.name();
}

void ApplySourceChoice(const QComboBox& ACombo, TDeviceMode& AMode)
{
    // With no selection the mode keeps its source.
    if (ACombo.currentIndex() >= 0)
        AMode.Source = TPaperSource(ACombo.currentData().toInt());
}

TNQXPrinterSetupForm::TNQXPrinterSetupForm(const QStringList& APrinters, const QString& ADevice,
                                           const TDeviceMode& AMode, QWidget* AParent)
    : QDialog(AParent)
    , FDevice(ADevice)
    , FMode(AMode)
{
    setObjectName(QStringLiteral("PrinterSetupForm"));
    setWindowTitle(NQXText(TNQXText::PrinterSetupCaption));
    auto* layout = new QVBoxLayout(this);

    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("Printers"));
    FList->setRootIsDecorated(false);
    FList->setHeaderLabels({NQXText(TNQXText::PrinterSetupName), NQXText(TNQXText::PrinterSetupState),
                            NQXText(TNQXText::PrinterSetupLocation)});
    // Queue details are fetched once. Each printer name then takes the last entry with that name,
    // or a default-constructed entry when the print system lists none.
    const QList<TCupsQueue> queues = CupsQueues();
    for (const QString& name : APrinters) {
        TCupsQueue q;
        for (const TCupsQueue& c : queues)
            if (c.Name == name)
                q = c;
        // Display texts indexed by the queue's state value; the Unknown state is never used as an
        // index and shows an empty cell.
        static const TNQXText kStates[] = {TNQXText::PrinterSetupIdle, TNQXText::PrinterSetupIdle,
                                           TNQXText::PrinterSetupBusy, TNQXText::PrinterSetupStopped};
        auto* item = new QTreeWidgetItem(FList);
        item->setText(0, q.IsDefault ? NQXFormat(NQXText(TNQXText::PrinterSetupDefault), {name}) : name);
        // The bare name is kept in the item data, because the shown text may be the formatted
        // default label.
        item->setData(0, Qt::UserRole, name);
        item->setText(1, q.State == TCupsQueue::Unknown ? QString() : NQXText(kStates[q.State]));
        item->setText(2, q.Location);
        if (q.IsDefault) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
        // Selects the starting device; if APrinters lacks it, no item is current.
        if (name == FDevice)
            FList->setCurrentItem(item);
    }
    FList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(FList);

    auto* settings = new QGroupBox(this);
    auto* form = new QFormLayout(settings);
    FPaper = new QComboBox(settings);
    FPaper->setObjectName(QStringLiteral("PaperSize"));
    FSource = new QComboBox(settings);
    FSource->setObjectName(QStringLiteral("PaperSource"));
    form->addRow(NQXText(TNQXText::PageSetupSize), FPaper);
    form->addRow(NQXText(TNQXText::PageSetupFeed), FSource);
    auto* orientation = new QWidget(settings);
    auto* ol = new QHBoxLayout(orientation);
    ol->setContentsMargins(0, 0, 0, 0);
    FPortrait = new QRadioButton(NQXText(TNQXText::PageSetupPortrait), orientation);
    FPortrait->setObjectName(QStringLiteral("Portrait"));
    FLandscape = new QRadioButton(NQXText(TNQXText::PageSetupLandscape), orientation);
    FLandscape->setObjectName(QStringLiteral("Landscape"));
    ol->addWidget(FPortrait);
    ol->addWidget(FLandscape);
    form->addRow(NQXText(TNQXText::PageSetupOrientation), orientation);
    FDuplex = new QComboBox(settings);
    FDuplex->setObjectName(QStringLiteral("Duplex"));
    form->addRow(NQXText(TNQXText::PrinterSetupDuplex), FDuplex);
    FColor = new QComboBox(settings);
    FColor->setObjectName(QStringLiteral("Color"));
    form->addRow(NQXText(TNQXText::PrinterSetupColor), FColor);
    layout->addWidget(settings);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(NQXText(TNQXText::PageSetupOk), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("OK"));
    buttons->addButton(NQXText(TNQXText::PageSetupCancel), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        StoreSettings();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // OK is enabled only while a printer is selected, so StoreSettings never runs without one.
    buttons->setEnabled(FList->currentItem() != nullptr);

    // The controls are filled for the starting device before currentItemChanged is connected, so
    // building the list runs no PrinterChosen.
    LoadSettings();
    connect(FList, &QTreeWidget::currentItemChanged, this, [this, buttons] {
        buttons->setEnabled(FList->currentItem() != nullptr);
        PrinterChosen();
    });
    // The window opens at least 460 by 380.
    resize(sizeHint().expandedTo(QSize(460, 380)));
}

void TNQXPrinterSetupForm::PrinterChosen()
{
    QTreeWidgetItem* item = FList->currentItem();
    if (!item)
        return;
    const QString name = item->data(0, Qt::UserRole).toString();
    // Selecting the device already loaded changes nothing, so the edits in the controls stay.
    if (name == FDevice)
        return;
    // Another printer starts from its own defaults, as the print system has them.
    TPrinter probe;
    TDeviceMode mode;
    try {
        // A printer that cannot be selected throws; it then gets a default mode carrying only its
        // name.
        probe.SetPrinter(name, QString(), QString(), QByteArray());
        mode = probe.DeviceMode();
    } catch (const Exception&) {
        mode = TDeviceMode();
        mode.DeviceName = name;
    }
    // The new device and its defaults replace the working pair before the controls are refilled
    // from them.
    FDevice = name;
    FMode = mode;
    LoadSettings();
}

void TNQXPrinterSetupForm::LoadSettings()
{
    FillPaperSizes(*FPaper, FDevice, FMode);
    FillPaperSources(*FSource, FDevice, FMode);
    (FMode.Landscape ? FLandscape : FPortrait)->setChecked(true);
    // One printer info serves both lists; a null info gives empty lists.
    const QPrinterInfo info = QPrinterInfo::printerInfo(FDevice);

    FDuplex->clear();
    const QList<QPrinter::DuplexMode> duplex = info.isNull() ? QList<QPrinter::DuplexMode>() : info.supportedDuplexModes();
    // One-sided printing is always offered; the two-sided modes appear only when the printer
    // reports them.
    FDuplex->addItem(NQXText(TNQXText::PrinterSetupDuplexNone), int(TDuplexMode::Simplex));
    if (duplex.contains(QPrinter::DuplexLongSide))
        FDuplex->addItem(NQXText(TNQXText::PrinterSetupDuplexLong), int(TDuplexMode::LongEdge));
    if (duplex.contains(QPrinter::DuplexShortSide))
        FDuplex->addItem(NQXText(TNQXText::PrinterSetupDuplexShort), int(TDuplexMode::ShortEdge));
    // A mode missing from the list falls back to the first entry; with a single entry the combo is
    // disabled.
    FDuplex->setCurrentIndex(std::max(0, FDuplex->findData(int(FMode.Duplex))));
    FDuplex->setEnabled(FDuplex->count() > 1);

    FColor->clear();
    const QList<QPrinter::ColorMode> colors = info.isNull() ? QList<QPrinter::ColorMode>() : info.supportedColorModes();
    // Item data 1 means colour and 0 grey scale. An empty report offers both. A printer reporting
    // only grey scale gets one disabled entry, and that entry is selected even when FMode.Color is
    // set.
    if (colors.isEmpty() || colors.contains(QPrinter::Color))
        FColor->addItem(NQXText(TNQXText::PrinterSetupColorColor), 1);
    if (colors.isEmpty() || colors.contains(QPrinter::GrayScale))
        FColor->addItem(NQXText(TNQXText::PrinterSetupColorMono), 0);
    FColor->setCurrentIndex(std::max(0, FColor->findData(FMode.Color ? 1 : 0)));
    FColor->setEnabled(FColor->count() > 1);
}

void TNQXPrinterSetupForm::StoreSettings()
{
    // The shared helpers leave FMode's paper and source as they were when the combos give nothing
    // usable.
    ApplyPaperChoice(*FPaper, FMode);
    ApplySourceChoice(*FSource, FMode);
    FMode.Landscape = FLandscape->isChecked();
    FMode.Duplex = TDuplexMode(FDuplex->currentData().toInt());
    // Colour is stored as true only for item data 1.
    FMode.Color = FColor->currentData().toInt() == 1;
    // DeviceName is set to the chosen printer, so Device() and Mode() agree.
    FMode.DeviceName = FDevice;
}

} // namespace printvane
