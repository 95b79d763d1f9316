// A printer helper with a fixed number of pages on an offline printer (A4,
// no system printer), so the preview's arithmetic runs on every machine; and
// a recorder of the messages the error handler would show.
#pragma once

#include "engine/NQXPrinter.h"
#include "engine/NQXPrinterHelper.h"
#include "platform/graphics/Canvas.h"
#include "platform/widgets/ErrorHandling.h"
#include "platform/printer/Printer.h"

#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

using namespace printvane;

class TFakeHelper : public TNQXPrinterHelper {
public:
    explicit TFakeHelper(int APages)
        : Pages(APages)
    {
        Printer.GetSysPrinter().SetPrinterIndex(-1);
        Printer.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
    }
    void SetMargins(const TNQXDoubleRect&) override {}
    TNQXDoubleRect GetMargins() const override { return {}; }
    void AddListener(TNQXPrinterListener* ALst) override { Listeners.push_back(ALst); }
    void RemoveListener(TNQXPrinterListener* ALst) override
    {
        Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), ALst), Listeners.end());
    }
    TNQXPrinterBase* GetPrinter() const override { return &Printer; }
    void PrintPages(TNQXPrintOperationRange, int, int) override {}
    int GetPagesCount(TNQXPrintOperationRange) const override { return Pages; }
    void DrawPage(TNQXPrintOperationRange, int APage, TCanvas& ACanvas, const QRect& ARect) override
    {
        Drawn.push_back(APage);
        ACanvas.Brush().SetColor(Qt::white);
        ACanvas.FillRect(ARect);
    }
    void SavePage(TNQXPrintOperationRange ARange, int APage, const QString& AFileName) override
    {
        Saved.push_back({ARange, APage, AFileName});
    }
    void ExecPageSetupDlg() override { DialogCalls.push_back("page setup"); }
    void ExecPrintDlg() override { DialogCalls.push_back("print"); }
    void ExecPrintSetupDlg() override { DialogCalls.push_back("printer setup"); }
    // Tells the listeners as the printer does after a change.
    void RefreshListeners()
    {
        for (TNQXPrinterListener* l : std::vector<TNQXPrinterListener*>(Listeners))
            l->Refresh(ChangeKinds({pcPrinterSettings}));
    }

    struct TSave {
        TNQXPrintOperationRange Range;
        int Page;
        QString FileName;
    };
    // The printer the helper serves; handed out by the const query as the real
    // helper hands out its owner.
    mutable TNQXPrinter Printer{nullptr};
    int Pages;
    std::vector<TNQXPrinterListener*> Listeners;
    std::vector<int> Drawn;
    std::vector<std::string> DialogCalls;
    std::vector<TSave> Saved;
};

// Records reported errors instead of showing a message box, for its lifetime.
class TErrorRecorder {
public:
    TErrorRecorder()
        : FPrevious(SetErrorReporter([this](const QString& AMessage) { Messages << AMessage; }))
    {
    }
    ~TErrorRecorder() { SetErrorReporter(FPrevious); }
    QStringList Messages;

private:
    TErrorReporter FPrevious;
};
