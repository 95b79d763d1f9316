// TCellFormatEditor: the "Cell Format Editor" window for one cell format of a
// grid or list task: margins, border pens, font, alignment and tab size. It
// edits working copies and writes them back only on OK.
#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QFontDialog;
class QPushButton;
class QSlider;
namespace printvane {
class TFont;
class TNQXControlCellFormat;
} // namespace printvane
class TNQXPenEditor;
namespace printvane {
class TPen;
} // namespace printvane

using namespace printvane;

class TCellFormatEditor : public QDialog {
public:
    explicit TCellFormatEditor(QWidget* AParent = nullptr);
    ~TCellFormatEditor() override;

    void Edit(TNQXControlCellFormat& AFormat);

    void btTopBorderClick();
    void btLeftBorderClick();
    void btRightBorderClick();
    void btBottomBorderClick();
    void btFontClick();

    QSlider* tbTopMargin = nullptr;
    QSlider* tbRightMargin = nullptr;
    QSlider* tbBottomMargin = nullptr;
    QSlider* tbLeftMargin = nullptr;
    QPushButton* btTopBorder = nullptr;
    QPushButton* btLeftBorder = nullptr;
    QPushButton* btRightBorder = nullptr;
    QPushButton* btBottomBorder = nullptr;
    QPushButton* btFont = nullptr;
    QComboBox* cbTextAlign = nullptr;
    QComboBox* cbTabSize = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
    QFontDialog* FontDialog1 = nullptr;

    TNQXPenEditor& PenEditor() const { return *FPenEditor; }
    const TPen& TopBorderPen() const { return *FTopBorderPen; }
    const TPen& RightBorderPen() const { return *FRightBorderPen; }
    const TPen& BottomBorderPen() const { return *FBottomBorderPen; }
    const TPen& LeftBorderPen() const { return *FLeftBorderPen; }
    const TFont& WorkingFont() const { return *FFont; }

private:
    TNQXPenEditor* FPenEditor = nullptr; // a child window
    std::unique_ptr<TPen> FTopBorderPen;
    std::unique_ptr<TPen> FRightBorderPen;
    std::unique_ptr<TPen> FBottomBorderPen;
    std::unique_ptr<TPen> FLeftBorderPen;
    std::unique_ptr<TFont> FFont;
};
