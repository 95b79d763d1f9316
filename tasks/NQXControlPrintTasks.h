// The control print tasks: a string grid or a report-style list view printed
// as one table. Each owns two cell formats (ordinary and fixed cells) with
// margins in the task's units, and watches its control (not owned).
#pragma once

#include "platform/object/ComponentRef.h"
#include "platform/object/LibraryExport.h"
#include "tasks/NQXControlCellFormat.h"
#include "tasks/NQXLayoutRenderPrintTask.h"

#include <memory>

namespace printvane {

class TListView;
class TNQXTableCellFormat;
class TStringGrid;

class PRINTVANE_EXPORT TNQXCustomControlPrintTask : public TNQXLayoutRenderPrintTask {
public:
    using TNQXLayoutRenderPrintTask::TNQXLayoutRenderPrintTask;

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    void CreateLayout() override;
    // The not-prepared guard, then a new, empty document.
    void CreateDocument() override;
    // Pens, text settings and IsRTF copied; margins converted to printer pixels.
    void ApplyCellFormat(TNQXTableCellFormat* ATarget, const TNQXControlCellFormat* ASource);
};

class PRINTVANE_EXPORT TNQXTabularControlPrintTask : public TNQXCustomControlPrintTask {
public:
    explicit TNQXTabularControlPrintTask(TComponent* AOwner);
    ~TNQXTabularControlPrintTask() override;

    TNQXControlCellFormat& CellFormat() const { return *FCellFormat; }
    TNQXControlCellFormat& FixedCellFormat() const { return *FFixedCellFormat; }
    void SetCellFormat(const TNQXControlCellFormat* AValue);
    void SetFixedCellFormat(const TNQXControlCellFormat* AValue);

    // The fixed rows (a grid's fixed rows, a list's column captions) drawn
    // again at the top of every page after the first. Off by default.
    bool RepeatFixedRows() const { return FRepeatFixedRows; }
    void SetRepeatFixedRows(bool AValue) { FRepeatFixedRows = AValue; }

    using TNQXCustomPrintTask::RealUnits;
    using TNQXCustomPrintTask::SetUnits;
    using TNQXCustomPrintTask::Units;

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    void CreateLayout() override;
    void DoUnitsChanged(TNQXMeasureUnits AOldRealUnits, TNQXMeasureUnits ANewRealUnits) override;

private:
    std::unique_ptr<TNQXControlCellFormat> FFixedCellFormat;
    std::unique_ptr<TNQXControlCellFormat> FCellFormat;
    bool FRepeatFixedRows = false;
};

class PRINTVANE_EXPORT TNQXStringGridPrintTask : public TNQXTabularControlPrintTask {
public:
    explicit TNQXStringGridPrintTask(TComponent* AOwner);
    ~TNQXStringGridPrintTask() override;

    TStringGrid* Grid() const { return FGrid; }
    void SetGrid(TStringGrid* AValue);

    void Notification(TComponent* AComponent, TOperation AOperation) override;
    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    void CreateDocument() override;

private:
    TComponentRef<TStringGrid> FGrid{*this};
};

class PRINTVANE_EXPORT TNQXListViewPrintTask : public TNQXTabularControlPrintTask {
public:
    explicit TNQXListViewPrintTask(TComponent* AOwner);
    ~TNQXListViewPrintTask() override;

    TListView* ListView() const { return FListView; }
    void SetListView(TListView* AValue);

    void Notification(TComponent* AComponent, TOperation AOperation) override;
    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    void CreateDocument() override;

private:
    TComponentRef<TListView> FListView{*this};
};

} // namespace printvane
