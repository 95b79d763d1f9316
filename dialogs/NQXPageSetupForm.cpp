/*
 * Builds and runs the page setup window: paper size and feed, orientation, four margin edits, and
 * a sample that draws the page in the paper's proportions. The form works on its own copies of the
 * device name, device mode, margins and page geometry. Every change of paper, orientation or
 * printer re-runs the probe for a new geometry. If the probe throws, the choice is rolled back;
 * otherwise the margins are raised to the new minimums and the sample is repainted. Positions are
 * laid out in dialog units, mapped to pixels from the font's metrics, and accept checks the typed
 * margins against the geometry before closing.
 */
#include "dialogs/NQXPageSetupForm_p.h"

#include "dialogs/NQXPrinterSetupForm_p.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Canvas.h"
#include "platform/widgets/ErrorHandling.h"
#include "platform/object/Exception.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <cmath>

namespace printvane {

namespace {

constexpr const char* kUnit = "NQXPrintPageDialog";

// The layout's size in dialog units.
constexpr int kDialogWidthUnits = 241;
constexpr int kDialogHeightUnits = 260;
// The sample box and its shadow, dialog units.
constexpr QRect kSampleBoxUnits(80, 8, 80, 80);
constexpr int kShadowUnits = 4;

// True only for a defined, non-custom page size id whose Qt key begins with "Env"; the range check
// keeps out-of-range numbers from being cast to a PageSizeId.
bool IsEnvelope(int APaperSize)
{
    if (APaperSize >= 0 && APaperSize <= QPageSize::LastPageSize && APaperSize != QPageSize::Custom)
        return QPageSize::key(QPageSize::PageSizeId(APaperSize)).startsWith(QLatin1String("Env"));
    return false;
}

} // namespace

// The page sample: a white page in the paper's proportions with its two
// shadow rectangles, painted in stages that the component's events may take
// over.
class TPageSampleWidget : public QWidget {
public:
    explicit TPageSampleWidget(TNQXPageSetupForm& AForm)
        : QWidget(&AForm)
        , FForm(AForm)
    {
        setObjectName(QStringLiteral("PageSample"));
        setProperty("controlId", 1080);
    }

    // The page within the sample box, in this widget's pixels.
    QRect PageRectPixels() const
    {
        // Example: with base units of 6 by 13 pixels, the 80 by 80 unit box is 120 by 130 pixels.
        // An 8500 by 11000 page is taller than wide, so w = lround(130 * 8500 / 11000) = 100, and
        // the page sits at (10, 0), 100 by 130. A zero or negative size leaves the whole box.
        const QRect box = FForm.DialogUnitsToPixels(0, 0, kSampleBoxUnits.width(), kSampleBoxUnits.height());
        const TPageSetupGeometry& g = FForm.Geometry();
        if (g.WidthValue <= 0 || g.HeightValue <= 0)
            return box;
        int w = box.width();
        int h = box.height();
        if (g.WidthValue >= g.HeightValue)
            h = std::max(1, int(std::lround(double(w) * g.HeightValue / g.WidthValue)));
        else
            w = std::max(1, int(std::lround(double(h) * g.WidthValue / g.HeightValue)));
        return QRect((box.width() - w) / 2, (box.height() - h) / 2, w, h);
    }

    // ARect inset by four dialog values scaled onto the page rectangle.
    QRect Inset(const QRect& APage, const std::array<int, 4>& AValues) const
    {
        const TPageSetupGeometry& g = FForm.Geometry();
        // Each scale is page pixels per geometry value; a zero dimension gives a scale of 0, so
        // that axis gets no inset. The QRect(QPoint, QPoint) form keeps right and bottom
        // inclusive, like APage.right() and bottom().
        const double sx = g.WidthValue > 0 ? double(APage.width()) / g.WidthValue : 0;
        const double sy = g.HeightValue > 0 ? double(APage.height()) / g.HeightValue : 0;
        return QRect(QPoint(APage.left() + int(std::lround(AValues[0] * sx)), APage.top() + int(std::lround(AValues[1] * sy))),
                     QPoint(APage.right() - int(std::lround(AValues[2] * sx)),
                            APage.bottom() - int(std::lround(AValues[3] * sy))));
    }

    int PaintCount() const { return FPaintCount; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Counted before any early return, so every paint request is counted, even when painting
        // is disabled or taken over.
        ++FPaintCount;
        TNQXPrintPageSetupDialog& c = FForm.Component();
        if (HasOption(c.Options(), psoDisablePagePainting))
            return;
        QPainter painter(this);
        const TDeviceMode& mode = FForm.Mode();
        const bool envelope = IsEnvelope(mode.PaperSize);
        bool done = false;
        // OnBeforePaint can take over the whole sample by setting done, which also suppresses the
        // shadows below.
        if (c.OnBeforePaint())
            c.OnBeforePaint()(&c, std::int16_t(mode.PaperSize), mode.Landscape ? poLandscape : poPortrait,
                              envelope ? ptEnvelope : ptPaper, done);
        if (done)
            return;
        const QRect page = PageRectPixels();
        const int shadowX = FForm.DialogUnitsToPixels(0, 0, kShadowUnits, kShadowUnits).width();
        const int shadowY = FForm.DialogUnitsToPixels(0, 0, kShadowUnits, kShadowUnits).height();
        // The shadows belong to the sample's frame, not to a stage.
        painter.fillRect(QRect(page.right() + 1, page.top() + shadowY, shadowX, page.height()), Qt::darkGray);
        painter.fillRect(QRect(page.left() + shadowX, page.bottom() + 1, page.width(), shadowY), Qt::darkGray);

        // Both rectangles come from the form's current geometry and margin values, so MarginEdited
        // only needs to request a repaint.
        const QRect minRect = Inset(page, FForm.Geometry().MinValues);
        const QRect marginRect = Inset(page, FForm.MarginValues());
        // Stages run in a fixed order: full page, minimum margin, margin, text, and for envelopes
        // the stamp and return address. The minimum margin has no built-in drawing, so it shows
        // only when its event draws it.
        Stage(painter, c.OnDrawFullPage(), page, [&] {
            painter.fillRect(page, Qt::white);
            painter.setPen(Qt::black);
            painter.drawRect(page.adjusted(0, 0, -1, -1));
        });
        Stage(painter, c.OnDrawMinMargin(), minRect, [] {});
        Stage(painter, c.OnDrawMargin(), marginRect, [&] {
            painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
            painter.drawRect(marginRect.adjusted(0, 0, -1, -1));
        });
        Stage(painter, c.OnDrawGreekText(), marginRect, [&] { DrawGreekText(painter, marginRect); });
        if (envelope) {
            // The stamp box takes the top right sixth of the width by a quarter of the height,
            // inset 2 pixels; the return address takes the top left third by a quarter.
            const QRect stamp(QPoint(page.right() - page.width() / 6, page.top() + 2),
                              QPoint(page.right() - 2, page.top() + page.height() / 4));
            Stage(painter, c.OnDrawEnvStamp(), stamp, [&] {
                painter.setPen(Qt::gray);
                painter.drawRect(stamp.adjusted(0, 0, -1, -1));
            });
            const QRect address(QPoint(page.left() + 2, page.top() + 2),
                                QPoint(page.left() + page.width() / 3, page.top() + page.height() / 4));
            Stage(painter, c.OnDrawRetAddress(), address, [&] { DrawGreekText(painter, address); });
        }
    }

private:
    template <typename F>
    void Stage(QPainter& APainter, const TNQXPaintPageEvent& AEvent, const QRect& ARect, F ABuiltIn)
    {
        // The event draws through a TCanvas on the same painter between save and restore, so its
        // pen or brush changes do not reach later stages. The canvas is scoped to end before
        // restore, and the built-in drawing runs only when the event did not set done.
        bool done = false;
        if (AEvent) {
            APainter.save();
            {
                TCanvas canvas(APainter);
                AEvent(&FForm.Component(), canvas, ARect, done);
            }
            APainter.restore();
        }
        if (!done) {
            APainter.save();
            ABuiltIn();
            APainter.restore();
        }
    }

    // Sample text as grey lines, every third pixel, paragraphs ending short.
    static void DrawGreekText(QPainter& APainter, const QRect& ARect)
    {
        APainter.setPen(Qt::gray);
        // Lines start 2 pixels inside the top and left edges and step 3 pixels down. Every fifth
        // line (n = 4, 9, ...) stops at the middle to end a paragraph, and a line whose end would
        // not pass left + 2 is skipped.
        int n = 0;
        for (int y = ARect.top() + 2; y < ARect.bottom() - 1; y += 3, ++n) {
            const int end = n % 5 == 4 ? ARect.left() + ARect.width() / 2 : ARect.right() - 2;
            if (end > ARect.left() + 2)
                APainter.drawLine(ARect.left() + 2, y, end, y);
        }
    }

    TNQXPageSetupForm& FForm;
    int FPaintCount = 0;
};

TNQXPageSetupForm::TNQXPageSetupForm(TNQXPrintPageSetupDialog& AComponent, TNQXMeasureUnits AUnits,
                                     const std::array<int, 4>& AMargins, const QString& ADevice,
                                     const TDeviceMode& AMode, const TPageSetupGeometry& AGeometry,
                                     const QStringList& APrinters, TProbe AProbe, TTemplateEditor AEditor,
                                     QWidget* AParent)
    : QDialog(AParent)
    , FComponent(AComponent)
    , FUnits(AUnits)
    , FMargins(AMargins)
    , FDevice(ADevice)
    , FMode(AMode)
    , FGeometry(AGeometry)
    , FPrinters(APrinters)
    , FProbe(std::move(AProbe))
    , FEditor(std::move(AEditor))
{
    // Only inches and millimetres are handled: ValueText and ParseValue scale by 1000 for inches
    // and 100 otherwise, so values are thousandths of an inch or hundredths of a millimetre.
    NQX_ASSERT(FUnits == unInches || FUnits == unMillimeters, kUnit);
    setObjectName(QStringLiteral("PageSetupForm"));
    // The layout's font, "MS Shell Dlg" 8 pt, or its metric twin here.
    QFont font;
    font.setFamilies({QStringLiteral("MS Shell Dlg"), QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSize(8);
    setFont(font);
    const QFontMetrics fm(font);
    // The average width of the Latin letters, rounded as the base unit is.
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Example: if the 52 letters measure 312 pixels, then 312 / 26 = 12 and (12 + 1) / 2 = 6
    // pixels per horizontal base unit; the vertical base unit is the font's full height.
    FBaseUnitXPixels = (letters / 26 + 1) / 2;
    FBaseUnitYPixels = fm.height();

    const TNQXPageSetupDialogOptions options = FComponent.Options();
    setWindowTitle(NQXText(TNQXText::PageSetupCaption));
    // With base units of 6 and 13, the window is 241 * 6 / 4 = 361 by 260 * 13 / 8 = 422 pixels.
    setFixedSize(DialogUnitsToPixels(0, 0, kDialogWidthUnits, kDialogHeightUnits).size());

    FSample = new TPageSampleWidget(*this);
    // The sample widget spans the box plus the shadow units, so the shadows drawn right of and
    // below the page fit inside it.
    FSample->setGeometry(DialogUnitsToPixels(kSampleBoxUnits.x(), kSampleBoxUnits.y(),
                                             kSampleBoxUnits.width() + kShadowUnits,
                                             kSampleBoxUnits.height() + kShadowUnits));

    Place(new QGroupBox(NQXText(TNQXText::PageSetupPaper), this), 1073, "PaperGroup", 8, 96, 224, 56);
    auto* sizeLabel = new QLabel(NQXText(TNQXText::PageSetupSize), this);
    Place(sizeLabel, 1089, "SizeLabel", 16, 112, 36, 8);
    FPaper = new QComboBox(this);
    Place(FPaper, 1137, "PaperSize", 64, 110, 160, 12);
    sizeLabel->setBuddy(FPaper);
    auto* feedLabel = new QLabel(NQXText(TNQXText::PageSetupFeed), this);
    Place(feedLabel, 1090, "FeedLabel", 16, 132, 36, 8);
    FSource = new QComboBox(this);
    Place(FSource, 1138, "PaperSource", 64, 130, 160, 12);
    feedLabel->setBuddy(FSource);
    // The lists are filled before the change signals are connected at the end of the constructor,
    // so filling them runs neither PaperChosen nor SourceChosen.
    FillPaperSizes(*FPaper, FDevice, FMode);
    FillPaperSources(*FSource, FDevice, FMode);
    const bool paperOff = HasOption(options, psoDisablePaper);
    for (QWidget* w : {static_cast<QWidget*>(sizeLabel), static_cast<QWidget*>(FPaper),
                       static_cast<QWidget*>(feedLabel), static_cast<QWidget*>(FSource)})
        w->setEnabled(!paperOff);

    Place(new QGroupBox(NQXText(TNQXText::PageSetupOrientation), this), 1072, "OrientationGroup", 8, 156, 64, 56);
    FPortrait = new QRadioButton(NQXText(TNQXText::PageSetupPortrait), this);
    Place(FPortrait, 1056, "Portrait", 16, 170, 52, 12);
    FLandscape = new QRadioButton(NQXText(TNQXText::PageSetupLandscape), this);
    Place(FLandscape, 1057, "Landscape", 16, 190, 52, 12);
    (FMode.Landscape ? FLandscape : FPortrait)->setChecked(true);
    FPortrait->setEnabled(!HasOption(options, psoDisableOrientation));
    FLandscape->setEnabled(!HasOption(options, psoDisableOrientation));

    Place(new QGroupBox(NQXText(TNQXText::PageSetupMargins), this), 1075, "MarginsGroup", 80, 156, 153, 56);
    // Left, top, right, bottom: label id, label text, edit id, positions.
    static const struct {
        int LabelId;
        TNQXText Text;
        const char* LabelName;
        int EditId;
        const char* EditName;
        int LabelX, LabelY, LabelW, EditX, EditY;
    } kMarginRows[] = {
        {1102, TNQXText::PageSetupLeft, "LeftLabel", 1155, "MarginLeft", 86, 172, 32, 120, 170},
        {1104, TNQXText::PageSetupTop, "TopLabel", 1156, "MarginTop", 86, 192, 33, 120, 190},
        {1103, TNQXText::PageSetupRight, "RightLabel", 1157, "MarginRight", 161, 172, 32, 194, 170},
        {1105, TNQXText::PageSetupBottom, "BottomLabel", 1158, "MarginBottom", 161, 192, 32, 194, 190},
    };
    // Tab order follows the layout table: left, right, top, bottom.
    for (int side : {0, 2, 1, 3}) {
        const auto& row = kMarginRows[side];
        auto* label = new QLabel(NQXText(row.Text), this);
        Place(label, row.LabelId, row.LabelName, row.LabelX, row.LabelY, row.LabelW, 8);
        auto* edit = new QLineEdit(this);
        Place(edit, row.EditId, row.EditName, row.EditX, row.EditY, 32, 12);
        label->setBuddy(edit);
        label->setEnabled(!HasOption(options, psoDisableMargins));
        edit->setEnabled(!HasOption(options, psoDisableMargins));
        // FEdits is indexed by side (left 0, top 1, right 2, bottom 3), whatever the creation
        // order, matching FMargins and the geometry's MinValues.
        FEdits[side] = edit;
        connect(edit, &QLineEdit::textEdited, this, [this, side] { MarginEdited(side); });
    }
    ShowMargins();

    auto* ok = new QPushButton(NQXText(TNQXText::PageSetupOk), this);
    Place(ok, 1, "OK", 80, 241, 48, 14);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &TNQXPageSetupForm::accept);
    auto* cancel = new QPushButton(NQXText(TNQXText::PageSetupCancel), this);
    Place(cancel, 2, "Cancel", 133, 241, 48, 14);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* printer = new QPushButton(NQXText(TNQXText::PageSetupPrinter), this);
    Place(printer, 1026, "Printer", 184, 241, 48, 14);
    printer->setEnabled(!HasOption(options, psoDisablePrinter));
    connect(printer, &QPushButton::clicked, this, &TNQXPageSetupForm::ChoosePrinter);
    if (HasOption(options, psoShowHelp)) {
        auto* help = new QPushButton(NQXText(TNQXText::PageSetupHelp), this);
        Place(help, 1038, "Help", 8, 241, 48, 14);
        // No help file comes with the suite; the button is there for hosts
        // that connect their own.
    }
    if (!HasOption(options, psoDisableHeaderFooter)) {
        auto* header = new QPushButton(NQXText(TNQXText::PageSetupHeader), this);
        Place(header, 5001, "Header", 133, 224, 48, 14);
        // The header button passes false and the footer button passes true to the template editor.
        connect(header, &QPushButton::clicked, this, [this] { GuardedCall([this] { FEditor(false, this); }); });
        auto* footer = new QPushButton(NQXText(TNQXText::PageSetupFooter), this);
        Place(footer, 5002, "Footer", 184, 224, 48, 14);
        connect(footer, &QPushButton::clicked, this, [this] { GuardedCall([this] { FEditor(true, this); }); });
    }
    // Every button but OK loses auto-default, so Enter keeps going to OK rather than to a button
    // that has focus.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b != ok)
            b->setAutoDefault(false);

    // Connected only after the initial fill and checked state are set, so building the form
    // triggers no probe.
    connect(FPaper, &QComboBox::currentIndexChanged, this, &TNQXPageSetupForm::PaperChosen);
    connect(FSource, &QComboBox::currentIndexChanged, this, &TNQXPageSetupForm::SourceChosen);
    // Only the button being switched on acts, so one click reaches OrientationChosen once rather
    // than once for each toggled button.
    connect(FPortrait, &QRadioButton::toggled, this, [this](bool AOn) {
        if (AOn)
            OrientationChosen(false);
    });
    connect(FLandscape, &QRadioButton::toggled, this, [this](bool AOn) {
        if (AOn)
            OrientationChosen(true);
    });
}

TNQXPageSetupForm::~TNQXPageSetupForm() = default;

QRect TNQXPageSetupForm::DialogUnitsToPixels(int AX, int AY, int AWidth, int AHeight) const
{
    // Multiply, then divide, as the platform maps dialog units.
    const auto x = [&](int v) { return v * FBaseUnitXPixels / 4; };
    const auto y = [&](int v) { return v * FBaseUnitYPixels / 8; };
    // Multiplying before dividing truncates only once: 241 units at 6 pixels per base unit give
    // 241 * 6 / 4 = 361, where dividing first would give 60 * 6 = 360.
    return QRect(x(AX), y(AY), x(AWidth), y(AHeight));
}

QWidget* TNQXPageSetupForm::Place(QWidget* AWidget, int AId, const char* AName, int AX, int AY, int AWidth,
                                  int AHeight)
{
    AWidget->setObjectName(QString::fromLatin1(AName));
    AWidget->setProperty("controlId", AId);
    AWidget->setGeometry(DialogUnitsToPixels(AX, AY, AWidth, AHeight));
    if (qobject_cast<QComboBox*>(AWidget)) // a drop-down's closed height is its font's
        AWidget->resize(AWidget->width(), std::max(AWidget->height(), AWidget->sizeHint().height()));
    return AWidget;
}

QString TNQXPageSetupForm::ValueText(int AValue) const
{
    const double scale = FUnits == unInches ? 1000.0 : 100.0;
    // Trailing zeros and then a bare decimal point are stripped: 1250 in inches is "1.250", shown
    // as "1.25"; 2000 in millimetres is "20.00", shown as "20"; and 0 is shown as "0".
    return QLocale().toString(AValue / scale, 'f', FUnits == unInches ? 3 : 2).remove(QRegularExpression(
        QStringLiteral("\\%1?0+$").arg(QLocale().decimalPoint())));
}

bool TNQXPageSetupForm::ParseValue(const QString& AText, int& AValue) const
{
    bool ok = false;
    // The current locale is tried first, then the C locale, so "1.5" is still read where the
    // locale's decimal point is a comma. Negative, non-finite and over-1e6 values are refused; the
    // rest is rounded to the nearest unit, so "1.25" inches gives 1250.
    double v = QLocale().toDouble(AText.trimmed(), &ok);
    if (!ok)
        v = QLocale::c().toDouble(AText.trimmed(), &ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > 1e6)
        return false;
    const double scale = FUnits == unInches ? 1000.0 : 100.0;
    AValue = int(std::nearbyint(v * scale));
    return true;
}

void TNQXPageSetupForm::ShowMargins()
{
    for (int side = 0; side < 4; ++side)
        FEdits[side]->setText(ValueText(FMargins[side]));
}

void TNQXPageSetupForm::MarginEdited(int ASide)
{
    int v = 0;
    // Text that does not parse stays in the edit without changing FMargins; accept reports it.
    if (ParseValue(FEdits[ASide]->text(), v)) {
        FMargins[ASide] = v;
        FSample->update();
    }
}

bool TNQXPageSetupForm::Reprobe()
{
    try {
        // When the probe throws, FGeometry is left as it was, the message is shown, and the caller
        // rolls back its own change.
        FGeometry = FProbe(FDevice, FMode);
    } catch (const Exception& e) {
        QMessageBox::warning(this, windowTitle(), e.Message());
        return false;
    }
    return true;
}

void TNQXPageSetupForm::RaiseToMinimum()
{
    bool raised = false;
    // Runs after each successful probe. A margin below the new minimum is raised to it, and the
    // edits are rewritten only when something changed, so typed text is otherwise kept.
    for (int side = 0; side < 4; ++side)
        if (FMargins[side] < FGeometry.MinValues[side]) {
            FMargins[side] = FGeometry.MinValues[side];
            raised = true;
        }
    if (raised)
        ShowMargins();
}

void TNQXPageSetupForm::PaperChosen()
{
    // The old mode is kept so that a failed probe can restore it; the list is then refilled from
    // the restored mode.
    const TDeviceMode before = FMode;
    ApplyPaperChoice(*FPaper, FMode);
    if (!Reprobe()) {
        FMode = before;
        FillPaperSizes(*FPaper, FDevice, FMode);
        return;
    }
    RaiseToMinimum();
    FSample->update();
}

void TNQXPageSetupForm::SourceChosen()
{
    // A feed change alters only the mode, not the geometry, so no probe runs.
    ApplySourceChoice(*FSource, FMode);
}

void TNQXPageSetupForm::OrientationChosen(bool ALandscape)
{
    if (FMode.Landscape == ALandscape)
        return;
    FMode.Landscape = ALandscape;
    if (!Reprobe()) {
        // On failure the mode and the radio buttons go back. Signals are blocked, so checking the
        // old button does not re-enter this method.
        FMode.Landscape = !ALandscape;
        const QSignalBlocker b1(FPortrait);
        const QSignalBlocker b2(FLandscape);
        (FMode.Landscape ? FLandscape : FPortrait)->setChecked(true);
        return;
    }
    RaiseToMinimum();
    FSample->update();
}

void TNQXPageSetupForm::ChoosePrinter()
{
    // The printer setup window works on copies. The form takes their device and mode only when the
    // window is accepted, and keeps them only if the probe for the new printer succeeds.
    TNQXPrinterSetupForm setup(FPrinters, FDevice, FMode, this);
    if (setup.exec() != QDialog::Accepted)
        return;
    const QString oldDevice = FDevice;
    const TDeviceMode oldMode = FMode;
    FDevice = setup.Device();
    FMode = setup.Mode();
    if (!Reprobe()) {
        FDevice = oldDevice;
        FMode = oldMode;
        return;
    }
    // The new printer's papers and sources are listed. The orientation buttons follow its mode
    // with signals blocked, since a toggle would otherwise re-run the probe.
    FillPaperSizes(*FPaper, FDevice, FMode);
    FillPaperSources(*FSource, FDevice, FMode);
    {
        const QSignalBlocker b1(FPortrait);
        const QSignalBlocker b2(FLandscape);
        (FMode.Landscape ? FLandscape : FPortrait)->setChecked(true);
    }
    RaiseToMinimum();
    FSample->update();
}

void TNQXPageSetupForm::accept()
{
    static const TNQXText kSides[] = {TNQXText::PageSetupSideLeft, TNQXText::PageSetupSideTop,
                                      TNQXText::PageSetupSideRight, TNQXText::PageSetupSideBottom};
    const auto refuse = [this](int ASide, const QString& AText) {
        QMessageBox::warning(this, windowTitle(), AText);
        FEdits[ASide]->setFocus();
        FEdits[ASide]->selectAll();
    };
    // Values are checked on a copy and written to FMargins only when every check passes. Each
    // refusal warns, selects the offending edit and leaves the window open.
    std::array<int, 4> values = FMargins;
    for (int side = 0; side < 4; ++side) {
        // An untouched edit keeps its exact value; what was typed is read again.
        if (FEdits[side]->text() == ValueText(FMargins[side]))
            continue;
        if (!ParseValue(FEdits[side]->text(), values[side]))
            return refuse(side, NQXFormat(NQXText(TNQXText::PageSetupNotANumber), {NQXText(kSides[side])}));
    }
    // Minimums are checked only after every edit has parsed, so a text error is reported before a
    // range error.
    for (int side = 0; side < 4; ++side)
        if (values[side] < FGeometry.MinValues[side])
            return refuse(side, NQXFormat(NQXText(TNQXText::PageSetupBelowMinimum),
                                          {NQXText(kSides[side]), ValueText(FGeometry.MinValues[side])}));
    // The margins must leave some page: with a width of 8500, a left margin of 1000 and a right
    // margin of 7500 sum to 8500 and are refused.
    if (values[0] + values[2] >= FGeometry.WidthValue)
        return refuse(0, NQXText(TNQXText::PageSetupNoWidth));
    if (values[1] + values[3] >= FGeometry.HeightValue)
        return refuse(1, NQXText(TNQXText::PageSetupNoHeight));
    FMargins = values;
    QDialog::accept();
}

} // namespace printvane
