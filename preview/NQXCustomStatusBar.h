// TNQXCustomStatusBar: a bottom line of text panels. Panels sit side by side
// from the inner left edge, each exactly Size pixels wide; with
// AutoSizeLastPanel the last one reaches the inner right edge (or the size
// grip). The bar owns its panels and its size grip.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QSizeGrip;

namespace printvane {

class TNQXCustomStatusBar;

enum TNQXBevelKind { bvNone, bvLowered, bvRaised };

class PRINTVANE_EXPORT TNQXStatusPanel {
public:
    explicit TNQXStatusPanel(TNQXCustomStatusBar* ABar);

    const QString& Text() const { return FText; }
    // A different text repaints this panel only.
    void SetText(const QString& AValue);
    int Size() const { return FSize; }
    void SetSize(int AValue);
    // The text's indent inside the panel.
    int Left() const { return FLeft; }
    void SetLeft(int AValue);
    int Tag() const { return FTag; }
    void SetTag(int AValue) { FTag = AValue; }
    TNQXBevelKind Bevel() const { return FBevel; }
    void SetBevel(TNQXBevelKind AValue);
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment AValue);
    QFont& Font() { return FFont; }
    const QFont& Font() const { return FFont; }

private:
    TNQXCustomStatusBar* FBar; // the owner
    QString FText;
    int FSize;
    int FLeft;
    int FTag = 0;
    TNQXBevelKind FBevel = bvLowered;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    QFont FFont;
};

class PRINTVANE_EXPORT TNQXCustomStatusBar : public QWidget {
public:
    explicit TNQXCustomStatusBar(QWidget* AParent = nullptr);
    ~TNQXCustomStatusBar() override;

    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    TNQXStatusPanel* Panel(int AIndex) const { return FPanels.at(AIndex).get(); }
    TNQXStatusPanel* AddPanel();
    void ClearPanels();
    // The panel's rectangle in the bar's coordinates.
    QRect PanelRect(int AIndex) const;

    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool AValue);
    int ControlGap() const { return FControlGap; }
    void SetControlGap(int AValue);
    // Width of the bevel drawn around the whole bar's inside.
    int BevelInnerBorderWidth() const { return FBorderWidth; }
    void SetBevelInnerBorderWidth(int AValue);
    bool AutoSizeLastPanel() const { return FAutoSizeLastPanel; }
    void SetAutoSizeLastPanel(bool AValue);
    // Pixels per inch the panel sizes are scaled to (96 = design size).
    int PixelsPerInch() const { return FPixelsPerInch; }
    // Scales sizes, indents and font heights by AMultiplier / ADivider.
    void ChangeScale(int AMultiplier, int ADivider);

    void PanelChanged(TNQXStatusPanel* APanel, bool ALayout);

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    void PlaceGrip();
    bool GripShown() const;

    std::vector<std::unique_ptr<TNQXStatusPanel>> FPanels;
    QSizeGrip* FGrip = nullptr; // child widget
    bool FSizeGrip = true;
    int FControlGap = 0;
    int FBorderWidth = 0;
    bool FAutoSizeLastPanel = false;
    int FPixelsPerInch = 96;
};

} // namespace printvane
