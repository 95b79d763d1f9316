/*
 * Drives the demo window through its four tabs and saves PNG screenshots of the main window and of
 * each modal window it opens into a folder, then returns the saved paths in order. TTourSaver
 * creates the folder and grabs widgets to files. For a modal window, it arms a polling timer
 * before calling the opener, because the opener does not return until that window closes. The poll
 * saves the window, closes it, and stores any error, which is rethrown once the opener has
 * returned.
 */
#include "demo/Tour.h"

#include "demo/Form1.h"
#include "engine/NQXPrinter.h"
#include "platform/object/Exception.h"
#include "preview/NQXPrintPreviewDlg.h"
#include "preview/NQXPrintPreviewPanel.h"

#include <QCoreApplication>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <functional>

using namespace printvane;

namespace {

// Lets pending layouts and paints run.
void Settle()
{
    QElapsedTimer t;
    t.start();
    // Processes events in slices of up to 50 ms until 150 ms have passed.
    while (t.elapsed() < 150)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

class TTourSaver {
public:
    explicit TTourSaver(const QString& AFolder)
        : FDir(AFolder)
    {
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(AFolder))
            throw EInOutError(QCoreApplication::translate("printvane-demo", "Cannot create the folder \"%1\"").arg(AFolder));
    }

    void Save(QWidget& AWidget, const QString& AName)
    {
        const QString path = FDir.absoluteFilePath(AName);
        if (!AWidget.grab().save(path, "PNG"))
            throw EInOutError(QCoreApplication::translate("printvane-demo", "Cannot write \"%1\"").arg(path));
        // Files records only the saves that succeeded, in the order they were taken.
        Files << path;
    }

    // Runs AOpen, which shows a modal window; once that window is up and
    // settled it is saved as AName and closed.
    void SaveModal(const QString& AName, const std::function<void()>& AOpen,
                   const std::function<void(QWidget&)>& AArrange = {})
    {
        bool saved = false;
        std::function<void()> poll;
        // The lambda captures the locals by reference and runs from timers inside the nested event
        // loop that AOpen's modal window starts.
        poll = [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                // Tries again every 50 ms until a modal window is active.
                QTimer::singleShot(50, poll);
                return;
            }
            if (AArrange)
                AArrange(*modal);
            Settle();
            try {
                Save(*modal, AName);
                saved = true;
            } catch (const Exception& e) {
                FError = e.Message();
            }
            // Closing the window ends its modal loop, so AOpen returns.
            modal->close();
        };
        // The timer is armed before AOpen because AOpen blocks until the window closes.
        QTimer::singleShot(100, poll);
        AOpen();
        if (!FError.isEmpty())
            throw EInOutError(FError);
        // AOpen returned without any modal window having been saved.
        if (!saved)
            throw EInOutError(QCoreApplication::translate("printvane-demo", "The window for \"%1\" did not open").arg(AName));
    }

    QStringList Files;

private:
    QDir FDir;
    QString FError;
};

// A whole page, tall enough to read its header and footer.
void ShowWholePage(QWidget& AWindow)
{
    // Windows other than the preview form are saved as they are.
    if (auto* form = dynamic_cast<TNQXPrintPreviewForm*>(&AWindow)) {
        form->resize(760, 1000);
        form->PrintPanel()->SetMode(pmWholePage);
    }
}

} // namespace

QStringList RunTour(TForm1& AForm, const QString& AFolder)
{
    TTourSaver saver(AFolder);
    AForm.show();
    static const char* const kTabs[] = {"text", "rtf", "grid", "list"};
    // File names use the 1-based tab number and the tab's key. For example, tab 2 gives
    // "3-main-grid.png" and "3-preview-grid.png".
    for (int tab = 0; tab < 4; ++tab) {
        AForm.PageControl1->setCurrentIndex(tab);
        Settle();
        saver.Save(AForm, QStringLiteral("%1-main-%2.png").arg(tab + 1).arg(QLatin1String(kTabs[tab])));
        saver.SaveModal(QStringLiteral("%1-preview-%2.png").arg(tab + 1).arg(QLatin1String(kTabs[tab])),
                        [&] { AForm.btPrintPreview->click(); }, ShowWholePage);
    }
    saver.SaveModal(QStringLiteral("5-page-setup.png"), [&] { AForm.NQXPrinter1->ExecPageSetupDlg(); });
    // The cell format button sits on the grid tab, which is index 2.
    AForm.PageControl1->setCurrentIndex(2);
    saver.SaveModal(QStringLiteral("6-cell-format-editor.png"), [&] { AForm.btCellFormat->click(); });
    return saver.Files;
}
