// TForm1: the demo's main window. Four tabs of content (plain text, rich
// text, a grid, a list), the options that steer how each prints, and the
// "Print preview" button that hands the visible tab to its print task. The
// printer and the three tasks come from the window's stored form.
#pragma once

#include "platform/object/Component.h"

#include <QWidget>

#include <memory>

using namespace printvane;

class QCheckBox;
class QComboBox;
class QFileDialog;
class QFontDialog;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTextEdit;
class TCellFormatEditor;
namespace printvane {
class TListView;
class TNQXCustomPrintTask;
class TNQXListViewPrintTask;
class TNQXPrinter;
class TNQXStringGridPrintTask;
class TNQXStringsPrintTask;
class TNQXTabularControlPrintTask;
class TStringGrid;
class TStringList;
} // namespace printvane

class TForm1 : public QWidget, public TComponent {
public:
    explicit TForm1(QWidget* AParent = nullptr);
    ~TForm1() override;

    void FormCreate();
    void btPrintPreviewClick();
    void btMemoFontClick();
    void btLoadTextToMemoClick();
    void Button2Click();
    void btCellTextGenerateClick();
    void tbGridRowsCountChange();
    void tbGridColsCountChange();
    void btCellTextFromMemoClick();
    void btCellTextFromFileClick();
    void btCellFormatClick();
    void btFixedCellFormatClick();
    void btListItemTextGenerateClick();
    void tbListItemsCountChange();
    void tbListColsCountChange();
    void btListItemTextFromMemoClick();
    void btListItemTextLoadClick();
    void btListCellFormatClick();
    void btListFixedCellFormatClick();
    void NQXPrinter1Change();

    void GenerateGridCells();
    void GenerateListItems();
    // The text goes whole into every data cell / every caption and sub-item.
    void FillGridCells(const QString& AText);
    void FillListItems(const QString& AText);
    TNQXTabularControlPrintTask* GetTabularTask() const;
    void ApplyTextOptions();
    // Memo1's lines, as the strings task and the fillers take them.
    std::unique_ptr<TStringList> MemoLines() const;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QComboBox* cbMemoTextAlignment = nullptr;
    QComboBox* cbTabSize = nullptr;
    QCheckBox* chbMemoEnforceLineBreaks = nullptr;
    QPushButton* btMemoFont = nullptr;
    QPushButton* btLoadTextToMemo = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QPushButton* Button2 = nullptr;
    TStringGrid* StringGrid1 = nullptr;
    QSlider* tbGridRowsCount = nullptr;
    QSlider* tbGridColsCount = nullptr;
    QPushButton* btCellTextGenerate = nullptr;
    QPushButton* btCellTextFromFile = nullptr;
    QPushButton* btCellTextFromMemo = nullptr;
    QPushButton* btCellFormat = nullptr;
    QPushButton* btFixedCellFormat = nullptr;
    TListView* ListView1 = nullptr;
    QSlider* tbListItemsCount = nullptr;
    QSlider* tbListColsCount = nullptr;
    QPushButton* btListItemTextGenerate = nullptr;
    QPushButton* btListItemTextLoad = nullptr;
    QPushButton* btListItemTextFromMemo = nullptr;
    QPushButton* btListCellFormat = nullptr;
    QPushButton* btListFixedCellFormat = nullptr;
    QPushButton* btPrintPreview = nullptr;
    QFontDialog* FontDialog1 = nullptr;
    QFileDialog* odOpenTextFileDialog = nullptr;
    QFileDialog* odOpenRTFFileDialog = nullptr;

    TNQXPrinter* NQXPrinter1 = nullptr;
    TNQXStringsPrintTask* NQXStringsPrintTask1 = nullptr;
    TNQXStringGridPrintTask* NQXStringGridPrintTask1 = nullptr;
    TNQXListViewPrintTask* NQXListViewPrintTask1 = nullptr;

    TCellFormatEditor& CellFormatEditor() const { return *FCellFormatEditor; }

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    // Step 2 of the preview: the modal preview window of the prepared task.
    virtual void ShowPreview(TNQXCustomPrintTask& ATask);

private:
    void CreateControls();
    void ReadStoredForm();
    // The file chosen in ADialog, or an empty name when it was cancelled.
    QString ChooseFile(QFileDialog& ADialog);
    static QString FileText(const QString& AFileName);

    TCellFormatEditor* FCellFormatEditor = nullptr; // a child window
};
