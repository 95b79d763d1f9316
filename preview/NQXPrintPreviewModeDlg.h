// TNQXPrintPreviewModeDialog: the borderless pop-up of the toolbar's
// multi-page button. A 3 x 2 grid of page symbols; sweeping the mouse
// highlights the block from the top-left cell to the pointer, a click on a
// cell confirms (Accepted) and Escape cancels. Owns its cell images.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QColor>
#include <QDialog>
#include <QImage>

#include <array>

class QLabel;

namespace printvane {

class PRINTVANE_EXPORT TNQXPrintPreviewModeDialog : public QDialog {
public:
    explicit TNQXPrintPreviewModeDialog(QWidget* AParent = nullptr);

    int RowCount() const { return FRowCount; }
    int ColCount() const { return FColCount; }
    // The symbol's colour, or an invalid colour for the bitmap icon.
    QColor FontImages() const { return FFontImages; }
    void SetFontImages(const QColor& AValue) { FFontImages = AValue; }
    // Pixels per inch the geometry is scaled to; the screen's when unset.
    void SetPixelsPerInch(int AValue) { FPixelsPerInch = AValue; }

    QWidget* Panel() const { return FPanel; }
    // The image control of cell (column, row).
    QLabel* CellImage(int ACol, int ARow) const { return FImages[ACol * 2 + ARow]; }
    int ImageSize() const { return FImageSize; }
    int CellMargin() const { return FMargin; }
    // Runs the selection for a point in panel coordinates.
    void PanelMouseMove(const QPoint& APoint);

protected:
    void showEvent(QShowEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void FormShow();
    const QImage& CellBitmap(bool AHighlighted);

    QWidget* FPanel; // child widget
    int FImageSize = 18;
    int FMargin = 4;
    std::array<QLabel*, 6> FImages{}; // child widgets; index = column * 2 + row
    std::array<QImage, 2> FBitmaps;  // 0 normal, 1 highlighted; made on first use
    int FRowCount = 0;
    int FColCount = 0;
    QColor FFontImages;
    int FPixelsPerInch = 0;
};

} // namespace printvane
