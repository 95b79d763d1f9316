// A task opened for its tests: builds its document without a page pipeline,
// as the preparation would, and reaches the protected steps the tests check.
#pragma once

#include "document/NQXDocModel.h"
#include "document/NQXDocTable.h"
#include "engine/NQXPrinter.h"
#include "tasks/NQXControlPrintTasks.h"

using namespace printvane;

template <class TTask>
class TProbe : public TTask {
public:
    using TTask::TTask;
    TNQXDocTable* Build()
    {
        this->CreateDocument();
        const auto& children = this->FDocument->ChildElements();
        return children.empty() ? nullptr : dynamic_cast<TNQXDocTable*>(children.front().get());
    }
    void Apply(TNQXTableCellFormat* ATarget, const TNQXControlCellFormat* ASource)
    {
        this->ApplyCellFormat(ATarget, ASource);
    }
    TNQXPrinter& Units() { return this->UtilPrinter(); }
};
