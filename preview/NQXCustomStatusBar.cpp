/*
 * Draws a status bar as a row of panels, laid out left to right by their widths inside a bevelled
 * border, with an optional size grip at the right end. Panels hold no geometry. Each setter
 * reports to the bar through PanelChanged, which repaints either that panel's rectangle or the
 * whole bar. Sizes are stated for 96 pixels per inch and scaled by the screen's logical DPI.
 * ChangeScale rescales the height, panel widths, offsets and fonts together. PlaceGrip reruns
 * after resizing, reparenting and border or scale changes.
 */
#include "preview/NQXCustomStatusBar.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QSizeGrip>
#include <QStyleOption>

namespace printvane {

namespace {

constexpr int kGripWidth = 12;

int MulDiv(int AValue, int AMultiplier, int ADivider)
{
    // Rounds to the nearest value by adding half the divisor before the integer division, in 64
    // bits so the product cannot overflow; MulDiv(50, 144, 96) is (7200 + 48) / 96 = 75.
    return static_cast<int>((static_cast<long long>(AValue) * AMultiplier + ADivider / 2) / ADivider);
}

void DrawBevel(QPainter& APainter, const QRect& ARect, TNQXBevelKind AKind, const QPalette& APalette)
{
    if (AKind == bvNone || ARect.isEmpty())
        return;
    const QColor dark = APalette.color(QPalette::Dark);
    const QColor light = APalette.color(QPalette::Light);
    const QColor topLeft = AKind == bvLowered ? dark : light;
    const QColor bottomRight = AKind == bvLowered ? light : dark;
    APainter.setPen(topLeft);
    APainter.drawLine(ARect.topLeft(), ARect.topRight());
    APainter.drawLine(ARect.topLeft(), ARect.bottomLeft());
    APainter.setPen(bottomRight);
    APainter.drawLine(ARect.bottomLeft(), ARect.bottomRight());
    APainter.drawLine(ARect.topRight(), ARect.bottomRight());
}

} // namespace

TNQXStatusPanel::TNQXStatusPanel(TNQXCustomStatusBar* ABar)
    : FBar(ABar)
    , FSize(MulDiv(50, ABar->PixelsPerInch(), 96))
    , FLeft(MulDiv(3, ABar->PixelsPerInch(), 96))
    , FFont(ABar->font())
{
}

void TNQXStatusPanel::SetText(const QString& AValue)
{
    if (AValue == FText)
        return;
    FText = AValue;
    FBar->PanelChanged(this, false);
}

void TNQXStatusPanel::SetSize(int AValue)
{
    if (AValue == FSize)
        return;
    FSize = AValue;
    FBar->PanelChanged(this, true);
}

void TNQXStatusPanel::SetLeft(int AValue)
{
    if (AValue == FLeft)
        return;
    FLeft = AValue;
    FBar->PanelChanged(this, false);
}

void TNQXStatusPanel::SetBevel(TNQXBevelKind AValue)
{
    FBevel = AValue;
    FBar->PanelChanged(this, false);
}

void TNQXStatusPanel::SetAlignment(Qt::Alignment AValue)
{
    FAlignment = AValue;
    FBar->PanelChanged(this, false);
}

// ---------------------------------------------------------------------------

TNQXCustomStatusBar::TNQXCustomStatusBar(QWidget* AParent)
    : QWidget(AParent)
{
    // screen() can be null here, and then FPixelsPerInch keeps its initial value.
    if (const QScreen* s = screen())
        FPixelsPerInch = qRound(s->logicalDotsPerInch());
    setFixedHeight(MulDiv(19, FPixelsPerInch, 96));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FGrip = new QSizeGrip(this);
    PlaceGrip();
}

TNQXCustomStatusBar::~TNQXCustomStatusBar() = default;

TNQXStatusPanel* TNQXCustomStatusBar::AddPanel()
{
    FPanels.push_back(std::make_unique<TNQXStatusPanel>(this));
    update();
    return FPanels.back().get();
}

void TNQXCustomStatusBar::ClearPanels()
{
    FPanels.clear();
    update();
}

bool TNQXCustomStatusBar::GripShown() const
{
    const QWidget* form = window();
    // The grip is hidden while the enclosing window is maximized; a bar that is itself the window
    // checks only FSizeGrip.
    return FSizeGrip && !(form && form != this && form->isMaximized());
}

QRect TNQXCustomStatusBar::PanelRect(int AIndex) const
{
    const QRect inner = rect().adjusted(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    int left = inner.left();
    for (int i = 0; i < AIndex; ++i)
        left += FPanels[i]->Size();
    int width = FPanels.at(AIndex)->Size();
    if (FAutoSizeLastPanel && AIndex == PanelCount() - 1) {
        const int right = inner.right() + 1 - (GripShown() ? kGripWidth : 0);
        // When auto-sized, the last panel stretches to the grip or to the inner right edge: with
        // inner right 399, a grip shown and left 150, right is 388 and width 238. It is clamped at
        // zero once earlier panels pass that edge.
        width = std::max(0, right - left);
    }
    return QRect(left, inner.top(), width, inner.height());
}

void TNQXCustomStatusBar::SetSizeGrip(bool AValue)
{
    if (AValue == FSizeGrip)
        return;
    FSizeGrip = AValue;
    PlaceGrip();
    update();
}

void TNQXCustomStatusBar::SetControlGap(int AValue)
{
    FControlGap = AValue;
    update();
}

void TNQXCustomStatusBar::SetBevelInnerBorderWidth(int AValue)
{
    FBorderWidth = std::max(0, AValue);
    PlaceGrip();
    update();
}

void TNQXCustomStatusBar::SetAutoSizeLastPanel(bool AValue)
{
    FAutoSizeLastPanel = AValue;
    update();
}

void TNQXCustomStatusBar::ChangeScale(int AMultiplier, int ADivider)
{
    // Equal factors change nothing, and a zero divisor would divide by zero in MulDiv, so both
    // return early.
    if (AMultiplier == ADivider || ADivider == 0)
        return;
    FPixelsPerInch = MulDiv(FPixelsPerInch, AMultiplier, ADivider);
    setFixedHeight(MulDiv(height(), AMultiplier, ADivider));
    for (const auto& p : FPanels) {
        p->SetSize(MulDiv(p->Size(), AMultiplier, ADivider));
        p->SetLeft(MulDiv(p->Left(), AMultiplier, ADivider));
        if (p->Font().pixelSize() > 0)
            p->Font().setPixelSize(MulDiv(p->Font().pixelSize(), AMultiplier, ADivider));
        else
            p->Font().setPointSizeF(p->Font().pointSizeF() * AMultiplier / ADivider);
    }
    PlaceGrip();
    update();
}

void TNQXCustomStatusBar::PanelChanged(TNQXStatusPanel* APanel, bool ALayout)
{
    // A width change can shift every later panel, so the whole bar is repainted; other changes
    // repaint only the matching panel's rectangle.
    if (ALayout) {
        update();
        return;
    }
    for (int i = 0; i < PanelCount(); ++i)
        if (FPanels[i].get() == APanel)
            update(PanelRect(i));
}

void TNQXCustomStatusBar::PlaceGrip()
{
    FGrip->setVisible(GripShown());
    // The grip fills the inner height at the right edge; height 19 with border 1 gives a 12 by 17
    // grip at x = width - 13.
    const int side = std::max(0, height() - 2 * FBorderWidth);
    FGrip->setGeometry(width() - FBorderWidth - kGripWidth, FBorderWidth, kGripWidth, side);
}

void TNQXCustomStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (FBorderWidth > 0)
        DrawBevel(painter, rect().adjusted(0, 0, -1, -1), bvRaised, palette());
    for (int i = 0; i < PanelCount(); ++i) {
        const TNQXStatusPanel& p = *FPanels[i];
        const QRect r = PanelRect(i);
        DrawBevel(painter, r.adjusted(0, 0, -1, -1), p.Bevel(), palette());
        painter.setFont(p.Font());
        painter.setPen(palette().color(QPalette::WindowText));
        // Text starts Left pixels into the panel, keeps 2 pixels clear of the right edge and 1 of
        // top and bottom, and is always centred vertically.
        const QRect textRect = r.adjusted(p.Left(), 1, -2, -1);
        painter.drawText(textRect, int(p.Alignment() | Qt::AlignVCenter) | Qt::TextSingleLine, p.Text());
    }
}

void TNQXCustomStatusBar::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    PlaceGrip();
}

void TNQXCustomStatusBar::changeEvent(QEvent* AEvent)
{
    QWidget::changeEvent(AEvent);
    // Reparenting can change the enclosing window, whose maximized state decides whether the grip
    // shows.
    if (AEvent->type() == QEvent::ParentChange)
        PlaceGrip();
}

} // namespace printvane
