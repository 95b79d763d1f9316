// TNQXPenEditor: the "Line attributes" window that edits one pen (style,
// width, colour) and draws a sample of the line.
#pragma once

#include "platform/graphics/PenBrush.h"

#include <QColor>
#include <QDialog>
#include <QWidget>

#include <functional>

using namespace printvane;

class QColorDialog;
class QGroupBox;
class QListWidget;
class QPushButton;
class QSlider;

// A widget whose paint event is a handler, as a paint box is.
class TPaintBox : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
};

class TNQXPenEditor : public QDialog {
public:
    explicit TNQXPenEditor(QWidget* AParent = nullptr);
    ~TNQXPenEditor() override;

    // Runs modally on APen; true when OK wrote colour, style and width back.
    bool Edit(TPen& APen);

    void ListView1Click();
    void TrackBar1Change();
    void btColorClick();
    void pbLineSamplePaint(QPainter& APainter);

    QGroupBox* gbLineSample = nullptr;
    TPaintBox* pbLineSample = nullptr;
    QListWidget* ListView1 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QPushButton* btColor = nullptr;
    QColorDialog* ColorDialog1 = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btOK = nullptr;

    QColor LineColor() const { return FLineColor; }
    TPenStyle LineStyle() const { return FLineStyle; }
    int LineWidth() const { return FLineWidth; }

private:
    void DrawLineSample();

    TPen* FPen = nullptr; // during Edit only; not owned
    QColor FLineColor = Qt::black;
    TPenStyle FLineStyle = psSolid;
    int FLineWidth = 1;
};
