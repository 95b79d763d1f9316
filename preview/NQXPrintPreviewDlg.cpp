/*
 * Builds the preview window, implements the preview dialog component and adds the printer's and
 * print task's launch operations. Each run's form is created in DoShow, given the printer helper
 * only for the modal exec in DoExecute, and destroyed in DoClose, or in DoExecute when it throws.
 * ExecPreviewDlg raises the printer's count of kept recorded pages for one run and restores it on
 * every exit. The dialog class registers itself while this unit is statically initialised.
 */
#include "preview/NQXPrintPreviewDlg.h"

#include "engine/NQXPrinter.h"
#include "foundation/NQXPrintConst.h"
#include "platform/object/ClassInfo.h"
#include "platform/widgets/ErrorHandling.h"
#include "preview/NQXPrintPreviewPanel.h"
#include "preview/NQXPrintStatusBar.h"
#include "preview/NQXPrintToolBar.h"
#include "tasks/NQXCustomPrintTask.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace printvane {

namespace {

// Unit name passed to NQX_ASSERT.
constexpr const char* kUnit = "NQXPrintPreviewDlg";

// Pages kept recorded while the preview is open: more than a screen of
// thumbnails shows.
constexpr int kPreviewPagesKept = 48;

// The lambda runs once during static initialisation, so the class info is registered before any
// code of this unit is used.
const bool kRegistered = [] {
    RegisterClass(TNQXPrintPreviewDialog::StaticClassInfo());
    return true;
}();

// Scales design pixels at 96 ppi, rounding half away from zero: 11 at 144 ppi is 16.5, giving 17.
int Scaled(int AValue, double APpi)
{
    return static_cast<int>(std::lround(AValue * APpi / 96));
}

} // namespace

// ---------------------------------------------------------------------------

TNQXPrintPreviewForm::TNQXPrintPreviewForm(QWidget* AParent)
    : QDialog(AParent)
{
    setWindowTitle(NQXText(TNQXText::PreviewCaption));
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Without a screen yet the design resolution is used.
    const double ppi = screen() ? screen()->logicalDotsPerInch() : 96;
    // The designed font, 8 points at 96 ppi; without it, its metric look-alike.
    QFont formFont;
    formFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    formFont.setStyleHint(QFont::SansSerif);
    formFont.setPixelSize(Scaled(11, ppi));
    setFont(formFont);

    FPrintPanel = new TNQXPrintPreviewPanel(this);
    FStatusBar = new TNQXPrintStatusBar(this);
    FStatusBar->SetPreviewPanel(FPrintPanel);
    FStatusBar->SetControlGap(3);
    FStatusBar->SetBevelInnerBorderWidth(2);
    FToolBar = new TNQXPrintToolBar(this);
    FToolBar->setContentsMargins(3, 3, 3, 3);
    // The form's default items; DoShow replaces them with the dialog's own set.
    FToolBar->SetDisplayItems(kPreviewFormToolBarItems);
    FToolBar->SetPreviewPanel(FPrintPanel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolBar);
    // Stretch 1 gives the preview panel all the extra height.
    layout->addWidget(FPrintPanel, 1);
    layout->addWidget(FStatusBar);
    // Design size 646 by 434; at 120 ppi, 807.5 and 542.5 round to 808 by 543.
    resize(Scaled(646, ppi), Scaled(434, ppi));

    // The form sees keys before the focused control.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

TNQXPrintPreviewForm::~TNQXPrintPreviewForm()
{
    // The destructor body runs before Qt deletes the children, so they are still alive here.
    for (QWidget* w : findChildren<QWidget*>())
        w->removeEventFilter(this);
}

void TNQXPrintPreviewForm::FormKeyDown(int AKey, Qt::KeyboardModifiers)
{
    if (AKey == Qt::Key_Escape)
        close();
}

bool TNQXPrintPreviewForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() == Qt::Key_Escape) {
            // Escape is consumed even when the form is not closed; all other keys go on to the
            // watched widget.
            GuardedCall([&] { FormKeyDown(key->key(), key->modifiers()); });
            return true;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------

TNQXPrintPreviewDialog::TNQXPrintPreviewDialog(TComponent* AOwner)
    : TNQXPrintBaseDialog(AOwner)
{
}

TNQXPrintPreviewDialog::~TNQXPrintPreviewDialog()
{
    BeforeDestruction();
    // The form goes explicitly, after BeforeDestruction has unhooked the printer.
    FPreviewDlg.reset();
}

TNQXPrinter* TNQXPrintPreviewDialog::Printer() const
{
    TNQXPrinterBase* printer = TNQXPrintBaseDialog::Printer();
    if (!printer)
        return nullptr;
    return &dynamic_cast<TNQXPrinter&>(*printer);
}

void TNQXPrintPreviewDialog::SetPrinter(TNQXPrinterBase* AValue)
{
    TNQXPrintBaseDialog::SetPrinter(AValue);
}

// Typed to TNQXPrinter so it can serve as the setter of the class info's Printer reference.
void TNQXPrintPreviewDialog::SetPrinterComponent(TNQXPrinter* AValue)
{
    SetPrinter(AValue);
}

void TNQXPrintPreviewDialog::ShowModal()
{
    // Unlike Execute(), passes no parent; DoExecute ignores the parent in any case.
    Execute(nullptr);
}

void TNQXPrintPreviewDialog::DoShow()
{
    // A fresh form for every run, replacing any earlier one.
    FPreviewDlg = std::make_unique<TNQXPrintPreviewForm>();
    FPreviewDlg->ToolBar()->SetDisplayItems(FToolBarItems);
    // More items than the designed width holds (the find box) widen the
    // window rather than fall off the bar's end.
    const QMargins bar = FPreviewDlg->ToolBar()->contentsMargins();
    const QMargins form = FPreviewDlg->layout()->contentsMargins();
    // Example: toolbar hint 700, toolbar margins 3 and 3, form margins 0 gives 706; a 646-pixel
    // window grows to 706, or only to the screen's available width if that is less.
    const int needPixels = FPreviewDlg->ToolBar()->InnerBar()->sizeHint().width() + bar.left() + bar.right() +
                           form.left() + form.right();
    const QScreen* screen = FPreviewDlg->screen();
    // Without a screen the width is not clamped.
    const int roomPixels = screen ? screen->availableGeometry().width() : needPixels;
    if (FPreviewDlg->width() < needPixels)
        FPreviewDlg->resize(std::min(needPixels, roomPixels), FPreviewDlg->height());
    FPreviewDlg->ToolBar()->SetUseFontIcons(FUseFontIcons);
    FPreviewDlg->ToolBar()->SetFontIconsColor(FFontIconsColor);
    // OnShow fires after the form exists, so a handler can reach it through GetDialogForm.
    TNQXPrintBaseDialog::DoShow();
}

bool TNQXPrintPreviewDialog::DoExecute(QWidget*)
{
    try {
        CheckPrinter();
        NQX_ASSERT(FPreviewDlg, kUnit);
        TNQXPrintPreviewPanel& panel = *FPreviewDlg->PrintPanel();
        // Printer() can throw std::bad_cast here; the outer catch then destroys the form.
        panel.SetPrinterHelper(&Printer()->PrinterHelper());
        int result = QDialog::Rejected;
        try {
            result = FPreviewDlg->exec();
        } catch (...) {
            // The helper is taken back on a throw too, so the panel is not left holding it.
            panel.SetPrinterHelper(nullptr);
            throw;
        }
        panel.SetPrinterHelper(nullptr);
        // Any result other than Rejected, not only Accepted, counts as true.
        return result != QDialog::Rejected;
    } catch (...) {
        // DoClose will not run: the form of this run goes now.
        FPreviewDlg.reset();
        throw;
    }
}

void TNQXPrintPreviewDialog::DoClose()
{
    TNQXPrintBaseDialog::DoClose();
    // Destroyed after OnClose, so a close handler can still read the form.
    FPreviewDlg.reset();
}

const TClassInfo& TNQXPrintPreviewDialog::StaticClassInfo()
{
    // Publishes two properties, Printer and UseFontIcons with default true, plus a factory that
    // creates the dialog for a given owner.
    static const TClassInfo info{
        QStringLiteral("TNQXPrintPreviewDialog"),
        &TNQXPrintBaseDialog::StaticClassInfo(),
        {detail::Reference<TNQXPrintPreviewDialog, TNQXPrinter>(QStringLiteral("Printer"),
                                                               &TNQXPrintPreviewDialog::Printer,
                                                               &TNQXPrintPreviewDialog::SetPrinterComponent),
         detail::Boolean<TNQXPrintPreviewDialog>(QStringLiteral("UseFontIcons"), &TNQXPrintPreviewDialog::UseFontIcons,
                                                &TNQXPrintPreviewDialog::SetUseFontIcons, true)},
        [](TComponent* AOwner) -> TComponent* { return new TNQXPrintPreviewDialog(AOwner); }};
    return info;
}

const TClassInfo& TNQXPrintPreviewDialog::ClassInfo() const
{
    return StaticClassInfo();
}

// ---------------------------------------------------------------------------
// Launch operations of the printer and the print tasks.

bool TNQXPrinter::ExecPreviewDlg(const std::function<void(TNQXPrintBaseDialog*)>& AConfigure)
{
    // Both checks run before the kept count is touched, so a failure leaves it as it was.
    CheckSysPrinter();
    CheckPrepared();
    // The pages on show are drawn again at every repaint, scroll and zoom:
    // kept recorded while the window is open, a bounded number of them, so
    // any page is still reached at once and a long document costs no more.
    struct TKeep {
        TNQXPrinter& Printer;
        int Before;
        // Runs on normal return and on a throw alike.
        ~TKeep() { Printer.SetRecordedPagesKept(Before); }
    } keep{*this, RecordedPagesKept()};
    // Only raises the count: 10 becomes 48, 100 stays 100.
    SetRecordedPagesKept(std::max(RecordedPagesKept(), kPreviewPagesKept));
    TComponentPtr<TNQXPrintPreviewDialog> dialog(new TNQXPrintPreviewDialog(nullptr));
    dialog->SetPrinter(this);
    if (AConfigure)
        AConfigure(dialog.get());
    // The active window becomes the parent.
    return dialog->Execute();
}

bool TNQXPrinter::ExecPreviewDlg()
{
    return ExecPreviewDlg(nullptr);
}

void TNQXCustomPrintTask::ExecPrintPreviewDlg()
{
    // The task checks its own printer first, so an unassigned printer raises before the call
    // through FPrinter.
    CheckPrinter();
    CheckPrepared();
    FPrinter->ExecPreviewDlg();
}

} // namespace printvane
