/*
 * Runs the "Line attributes" dialog, which edits a pen's colour, style and width on private copies
 * and shows a live sample of the line. Edit copies the pen into FLineColor, FLineStyle and
 * FLineWidth, sets the list and slider to match, runs the dialog modally, and writes the copies
 * back to the pen only on OK. The list click, the slider change and the colour button each update
 * one copy and then call DrawLineSample. DrawLineSample only schedules a repaint, and the paint
 * box's OnPaint handler then draws the sample from the copies through a TCanvas.
 */
#include "demo/PenEditor.h"

#include "demo/DemoSupport.h"
#include "platform/graphics/Canvas.h"

#include <QCoreApplication>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using namespace printvane;

namespace {
// One row per pen style, in the style's numeric order.
const char* const kStyleNames[] = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"};

// The picture every entry shows: a short solid line.
QPixmap EntryPicture()
{
    // 28×13 matches the icon size set on the list, and the transparent fill lets the row
    // background show around the line.
    QPixmap pixmap(28, 13);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 2));
    // A y of 6 is the middle pixel row of the 13-pixel height.
    p.drawLine(2, 6, 25, 6);
    return pixmap;
}
} // namespace

void TPaintBox::paintEvent(QPaintEvent*)
{
    // A paint box with no handler paints nothing.
    if (!OnPaint)
        return;
    QPainter painter(this);
    OnPaint(painter);
}

TNQXPenEditor::TNQXPenEditor(QWidget* AParent)
    : QDialog(AParent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QCoreApplication::translate("printvane-demo", "Line attributes"));
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    setFont(font);

    gbLineSample = new QGroupBox(QCoreApplication::translate("printvane-demo", "Line sample"), this);
    pbLineSample = new TPaintBox(gbLineSample);
    pbLineSample->setMinimumHeight(28);
    // The lambda captures this. The paint box is a Qt child of gbLineSample, which is a child of
    // the dialog, so the paint box is destroyed along with the dialog.
    pbLineSample->OnPaint = [this](QPainter& APainter) { pbLineSamplePaint(APainter); };
    auto* sampleLayout = new QVBoxLayout(gbLineSample);
    sampleLayout->addWidget(pbLineSample);

    auto* styleLabel = new QLabel(QCoreApplication::translate("printvane-demo", "Line style"), this);
    ListView1 = new QListWidget(this);
    ListView1->setIconSize(QSize(28, 13));
    const QIcon picture(EntryPicture());
    // The row index equals the style's numeric value, which Edit and ListView1Click rely on when
    // they cast between a row and a TPenStyle. For example, row 2 "psDot" stands for style value
    // 2.
    for (const char* name : kStyleNames)
        ListView1->addItem(new QListWidgetItem(picture, QString::fromLatin1(name)));
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    styleLabel->setBuddy(ListView1);

    auto* widthLabel = new QLabel(QCoreApplication::translate("printvane-demo", "Line width"), this);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    // Widths run from 0 to 10, and a page step of 1 makes a click on the groove move the width by
    // one.
    TrackBar1->setRange(0, 10);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setValue(1);
    widthLabel->setBuddy(TrackBar1);

    btColor = new QPushButton(QCoreApplication::translate("printvane-demo", "Line color..."), this);
    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
    btCancel = new QPushButton(QCoreApplication::translate("printvane-demo", "Cancel"), this);
    btOK = new QPushButton(QCoreApplication::translate("printvane-demo", "OK"), this);
    btOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(gbLineSample);
    layout->addWidget(styleLabel);
    layout->addWidget(ListView1, 1);
    layout->addWidget(widthLabel);
    layout->addWidget(TrackBar1);
    layout->addWidget(btColor);
    layout->addLayout(buttons);
    FixDesignedSize(*this, 229, 248);

    // itemClicked fires only on user clicks, not on the setCurrentRow call in Edit, so Edit sets
    // FLineStyle itself.
    connect(ListView1, &QListWidget::itemClicked, this, [this] { ListView1Click(); });
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    connect(btColor, &QPushButton::clicked, this, [this] { btColorClick(); });
    // accept and reject end the exec() call in Edit with Accepted or Rejected.
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TNQXPenEditor::~TNQXPenEditor() = default;

bool TNQXPenEditor::Edit(TPen& APen)
{
    FPen = &APen;
    // Only the copies change while the dialog is open; APen keeps its values until OK.
    FLineColor = APen.Color();
    FLineStyle = APen.Style();
    FLineWidth = APen.Width();
    // The slider tells TrackBar1Change only of a change; the width it shows is
    // the one that counts either way.
    TrackBar1->setValue(FLineWidth);
    // Reading the value back also picks up the slider's clamping. A pen width of 15 is shown as
    // 10, and 10 is what OK would write.
    FLineWidth = TrackBar1->value();
    ListView1->setCurrentRow(static_cast<int>(FLineStyle));
    DrawLineSample();
    // exec blocks here while the click, slider and colour handlers run inside its event loop.
    const bool ok = exec() == QDialog::Accepted;
    // On Cancel or on close, APen is left unchanged, but the edited copies stay readable through
    // the getters.
    if (ok) {
        APen.SetColor(FLineColor);
        APen.SetStyle(FLineStyle);
        APen.SetWidth(FLineWidth);
    }
    FPen = nullptr;
    return ok;
}

void TNQXPenEditor::ListView1Click()
{
    const QList<QListWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return;
    // The selected row becomes the style through the row-to-value match set up by the list fill.
    FLineStyle = static_cast<TPenStyle>(ListView1->row(selected.first()));
    DrawLineSample();
}

void TNQXPenEditor::TrackBar1Change()
{
    FLineWidth = TrackBar1->value();
    DrawLineSample();
}

void TNQXPenEditor::btColorClick()
{
    // A cancelled colour choice leaves FLineColor and the sample as they were.
    if (ColorDialog1->exec() != QDialog::Accepted)
        return;
    FLineColor = ColorDialog1->selectedColor();
    DrawLineSample();
}

void TNQXPenEditor::DrawLineSample()
{
    // update only schedules a repaint, so several changes within one event pass are drawn once.
    pbLineSample->update();
}

void TNQXPenEditor::pbLineSamplePaint(QPainter& APainter)
{
    TCanvas canvas(APainter);
    canvas.Pen().SetStyle(FLineStyle);
    canvas.Pen().SetColor(FLineColor);
    canvas.Pen().SetWidth(FLineWidth);
    canvas.Brush().SetStyle(bsSolid);
    // Filling with the group box's own background colour keeps the area around the sample plain.
    canvas.Brush().SetColor(gbLineSample->palette().color(gbLineSample->backgroundRole()));
    const int w = pbLineSample->width();
    const int h = pbLineSample->height();
    canvas.FillRect(QRect(0, 0, w, h));
    // The line keeps a 20-pixel margin at each side. For example, a 200×28 box draws from (20,14)
    // to (180,14).
    canvas.MoveTo(20, h / 2);
    canvas.LineTo(w - 20, h / 2);
}
