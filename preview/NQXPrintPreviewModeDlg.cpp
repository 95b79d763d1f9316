/*
 * Builds and runs the grid pop-up. Its geometry is computed each time it is shown, from the set
 * pixels per inch or else the screen's. Mouse moves over the panel or any cell label all arrive
 * through one event filter as panel coordinates, and they recompute RowCount and ColCount and
 * repaint every cell. A release over a cell accepts, while Escape rejects.
 */
#include "preview/NQXPrintPreviewModeDlg.h"

#include "preview/NQXPrintResModule.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace printvane {

namespace {

// Scales AValue by AMultiplier / ADivider in floating point and rounds to the nearest integer,
// with halves away from zero: 18 at 144 ppi gives 18 * 144 / 96 = 27.
int MulDivRound(int AValue, int AMultiplier, int ADivider)
{
    return static_cast<int>(std::lround(double(AValue) * AMultiplier / ADivider));
}

// Cells sit AMargin apart with a margin before the first one, so column 1, row 0 at size 18 and
// margin 4 starts at x = 4 * 2 + 18 = 26, y = 4.
QRect CellRect(int ACol, int ARow, int AImageSize, int AMargin)
{
    return QRect(AMargin * (ACol + 1) + ACol * AImageSize, AMargin * (ARow + 1) + ARow * AImageSize, AImageSize,
                 AImageSize);
}

} // namespace

TNQXPrintPreviewModeDialog::TNQXPrintPreviewModeDialog(QWidget* AParent)
    : QDialog(AParent, Qt::Popup | Qt::FramelessWindowHint)
    , FPanel(new QWidget(this))
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPanel);
    FPanel->setMouseTracking(true);
    FPanel->installEventFilter(this);
}

const QImage& TNQXPrintPreviewModeDialog::CellBitmap(bool AHighlighted)
{
    // Only two bitmaps exist, shared by all six cells: the button-coloured one and the
    // highlight-coloured one, each with the mode symbol drawn over its fill.
    QImage& bitmap = FBitmaps[AHighlighted ? 1 : 0];
    if (bitmap.isNull()) {
        bitmap = QImage(FImageSize, FImageSize, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(QApplication::palette().color(AHighlighted ? QPalette::Highlight : QPalette::Button));
        QPainter painter(&bitmap);
        painter.drawImage(0, 0, TNQXPrintResDataModule::GetModeBitmap(FImageSize, FFontImages));
    }
    return bitmap;
}

void TNQXPrintPreviewModeDialog::FormShow()
{
    int ppi = FPixelsPerInch;
    if (ppi <= 0)
        ppi = screen() ? qRound(screen()->logicalDotsPerInch()) : 96;
    // At 96 ppi this gives 18 px images and 4 px margins.
    FImageSize = MulDivRound(18, ppi, 96);
    FMargin = MulDivRound(4, ppi, 96);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            QLabel*& image = FImages[c * 2 + r];
            // Any labels from an earlier show are deleted and replaced, so each show rebuilds the
            // cells at the current size.
            delete image;
            image = new QLabel(FPanel);
            image->setGeometry(CellRect(c, r, FImageSize, FMargin));
            image->setPixmap(QPixmap::fromImage(CellBitmap(false)));
            image->setMouseTracking(true);
            image->installEventFilter(this);
            image->show();
        }
    // Three columns and two rows plus their margins: at 96 ppi this is 3 * 18 + 4 * 4 = 70 by 2 *
    // 18 + 3 * 4 = 48 pixels.
    setFixedSize(3 * FImageSize + 4 * FMargin, 2 * FImageSize + 3 * FMargin);
}

void TNQXPrintPreviewModeDialog::PanelMouseMove(const QPoint& APoint)
{
    FRowCount = FColCount = 0;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            const QRect cell = CellRect(c, r, FImageSize, FMargin);
            // A cell counts as selected when the pointer is at or beyond its top-left corner. The
            // counts therefore reach the furthest such cell, and a point in the gap before a cell
            // leaves that cell out.
            const bool selected = APoint.x() >= cell.left() && APoint.y() >= cell.top();
            if (selected) {
                FRowCount = std::max(FRowCount, r + 1);
                FColCount = std::max(FColCount, c + 1);
            }
            if (QLabel* image = FImages[c * 2 + r])
                image->setPixmap(QPixmap::fromImage(CellBitmap(selected)));
        }
}

void TNQXPrintPreviewModeDialog::showEvent(QShowEvent* AEvent)
{
    FormShow();
    QDialog::showEvent(AEvent);
}

void TNQXPrintPreviewModeDialog::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

bool TNQXPrintPreviewModeDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    auto* widget = qobject_cast<QWidget*>(AWatched);
    // Only the panel and its direct children, the cell labels, are handled here.
    if (!widget || (widget != FPanel && widget->parentWidget() != FPanel))
        return QDialog::eventFilter(AWatched, AEvent);
    if (AEvent->type() == QEvent::MouseMove) {
        const QPoint p = static_cast<QMouseEvent*>(AEvent)->position().toPoint();
        // A label reports positions in its own coordinates, which are mapped into the panel's
        // before the selection is run.
        PanelMouseMove(widget == FPanel ? p : widget->mapTo(FPanel, p));
        return true;
    }
    // A release over the margins of the panel itself does not confirm; only a release on a cell
    // label does.
    if (AEvent->type() == QEvent::MouseButtonRelease && widget != FPanel) {
        accept();
        return true;
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

} // namespace printvane
