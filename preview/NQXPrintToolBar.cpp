/*
 * Builds the preview window's toolbar inside a borderless inner QToolBar and ties it to one
 * preview panel. RebuildItems creates buttons, a page spin box, a scale combo and a find box from
 * kGroups, keeping only the items in the FItems bitmask, and stores each item's enum value in the
 * "nqxTag" property. Clicks, spin changes and combo choices all go through ItemClick, which drives
 * the panel; the panel's change link calls PanelChanged, whose UpdateBar syncs enabled states, the
 * spin and the combo back from the panel. FUpdating is set while the bar writes its own widgets,
 * so those writes are not taken as user choices. Icons come from the resource module through
 * RebuildIcons and are put on the buttons by ApplyIcons.
 */
#include "preview/NQXPrintToolBar.h"

#include "engine/NQXPrinterHelper.h"
#include "foundation/NQXPrintConst.h"
#include "platform/widgets/ErrorHandling.h"
#include "preview/NQXPrintPreviewFind.h"
#include "preview/NQXPrintPreviewModeDlg.h"
#include "preview/NQXPrintPreviewPanel.h"
#include "preview/NQXPrintResModule.h"
#include "preview/NQXShSpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <cmath>

namespace printvane {

namespace detail {
// Defined with the dialogs, in the suite's top layer.
TNQXPrintToolBar::TPrinterDialogHook PrinterDialogHook();
} // namespace detail

namespace {

constexpr const char* kUnit = "NQXPrintToolBar";
constexpr const char* kTagProperty = "nqxTag";
// The spin and combo tags equal their item values, the same scheme the buttons use.
constexpr int kPageSpinTag = tbPageSpin;
constexpr int kScaleComboTag = tbScaleCombo;
// The 16 images skip the spin and combo, so tags 0 to 14 are image indexes as they stand and only
// Close needs this index.
constexpr int kCloseImageIndex = 15;

// Indexed by item value; entries 15 and 16 are the page spin's and the scale combo's hints.
const TNQXText kHints[18] = {
    TNQXText::HintPrint,     TNQXText::HintPrintSetup,    TNQXText::HintPageSettings, TNQXText::HintSavePage,
    TNQXText::HintScale100,  TNQXText::HintTextWidth,     TNQXText::HintWholePage,    TNQXText::HintTwoPages,
    TNQXText::HintMultiplePages, TNQXText::HintZoomOut,   TNQXText::HintZoomIn,       TNQXText::HintFirstPage,
    TNQXText::HintPrevPage,  TNQXText::HintNextPage,      TNQXText::HintLastPage,     TNQXText::HintPageNumber,
    TNQXText::HintScale,     TNQXText::HintClose,
};

// Left to right; each inner list is a group with a separator before it.
const std::vector<std::vector<TNQXPrintToolBarItem>> kGroups = {
    {tbPrint, tbPrintSetup, tbPageSettings, tbSave},
    {tbZoom100, tbZoomTextWidth, tbWholePage, tbTwoPages, tbMultiPages},
    {tbZoomOut, tbScaleCombo, tbZoomIn},
    {tbPageFirst, tbPagePrev, tbPageSpin, tbPageNext, tbPageLast},
    {tbFind},
    {tbClose},
};

// Bit AItem of the item set.
bool Has(TNQXPrintToolBarItems ASet, int AItem)
{
    return ASet & (1u << AItem);
}

// Rounds to the nearest integer: 16 * 3 / 2 = 24, and 25 * 3 / 2 = 37.5 gives 38.
int MulDivRound(int AValue, int AMultiplier, int ADivider)
{
    return static_cast<int>(std::lround(double(AValue) * AMultiplier / ADivider));
}

TNQXPrintToolBar::TPrinterDialogHook& DialogHook()
{
    // Set here, not by the dialogs' own initialiser, which a static link may drop.
    static TNQXPrintToolBar::TPrinterDialogHook hook = detail::PrinterDialogHook();
    return hook;
}

// "Description|pattern|..." pairs as a Qt file-dialog filter.
QString QtFilter(const QString& AFilter)
{
    const QStringList parts = AFilter.split(QLatin1Char('|'));
    QStringList entries;
    // Reads description and pattern pairs; "Metafiles|*.wmf;*.emf" becomes "Metafiles (*.wmf
    // *.emf)", a description that already contains its pattern is kept unchanged, and an unpaired
    // last part is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << (parts[i].contains(pattern) ? parts[i] : QStringLiteral("%1 (%2)").arg(parts[i], pattern));
    }
    return entries.join(QStringLiteral(";;"));
}

// The scale box: Enter without modifiers applies the typed text. It is as
// wide as its longest text needs in its own font, and follows the font.
class TScaleCombo : public QComboBox {
public:
    TScaleCombo(QWidget* AParent, std::function<void()> AOnEnter)
        : QComboBox(AParent)
        , FOnEnter(std::move(AOnEnter))
    {
    }
    // Texts shown in the box that are not among its entries.
    void SetExtraTexts(QStringList AValue)
    {
        FExtraTexts = std::move(AValue);
        FitWidth();
    }
    int FittedWidthPixels() const
    {
        // Entries and extra texts are measured together, so the box is wide enough for whichever
        // text is longest.
        QStringList texts = FExtraTexts;
        for (int i = 0; i < count(); ++i)
            texts << itemText(i);
        const QFontMetrics metrics(font());
        int textPixels = 0;
        for (const QString& t : texts)
            textPixels = std::max(textPixels, metrics.horizontalAdvance(t));
        // The edit's own inner margins (2 px a side) and its cursor.
        textPixels += 2 * 2 + 2;
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QSize content(textPixels, metrics.height());
        // Asks the style for the whole combo width around the text block, which includes the frame
        // and the arrow.
        const int styled = style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this).width();
        // Styles differ in how much of that the arrow takes: measure the edit
        // field the style leaves and widen by what it lacks.
        option.rect = QRect(QPoint(0, 0), QSize(styled, sizeHint().height()));
        const int field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
        // Example: styled 80, edit field 60 and text 66 give 80 + 6 = 86.
        return styled + std::max(0, textPixels - field);
    }
    void FitWidth()
    {
        // Stops FitWidth from running again while a fit is in progress.
        if (FFitting)
            return;
        FFitting = true;
        // The width is fixed at the larger of the text width and the density floor.
        setFixedWidth(std::max(FittedWidthPixels(), FMinimumWidthPixels));
        FFitting = false;
    }
    // A floor from the display density, never below what the texts need.
    void SetMinimumWidthPixels(int AValue)
    {
        FMinimumWidthPixels = AValue;
        FitWidth();
    }

protected:
    void changeEvent(QEvent* AEvent) override
    {
        QComboBox::changeEvent(AEvent);
        if (AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::StyleChange)
            FitWidth();
    }
    void keyPressEvent(QKeyEvent* AEvent) override
    {
        // Keypad Enter carries KeypadModifier, so that flag is masked out; Enter with Shift, Ctrl
        // or Alt goes to the base class.
        if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) &&
            (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            GuardedCall(FOnEnter);
            // Accepted and not passed on, so QComboBox's own Enter handling does not run as well.
            AEvent->accept();
            return;
        }
        QComboBox::keyPressEvent(AEvent);
    }

private:
    std::function<void()> FOnEnter;
    QStringList FExtraTexts;
    int FMinimumWidthPixels = 0;
    bool FFitting = false;
};

} // namespace

// ---------------------------------------------------------------------------

TNQXPrintInnerToolBar::TNQXPrintInnerToolBar(TNQXPrintToolBar* AOwner)
    : QToolBar(AOwner)
    , FPrintTB(AOwner)
{
    // Fixed in place, with no border and a transparent background, so the inner bar looks like
    // part of the outer widget.
    setMovable(false);
    setFloatable(false);
    setContentsMargins(0, 0, 0, 0);
    setStyleSheet(QStringLiteral("QToolBar { border: 0px; background: transparent; }"));
}

void TNQXPrintInnerToolBar::ChangeScale(int AMultiplier, int ADivider)
{
    // A zero divider, which would divide by zero, or a 1:1 ratio changes nothing.
    if (ADivider == 0 || AMultiplier == ADivider)
        return;
    TNQXPrintToolBar& tb = *FPrintTB;
    // ChangeScale(144, 96) turns 16-pixel images into 24; the other sizes below scale from their
    // current values, so repeated calls compound.
    tb.FImgSize = MulDivRound(tb.FImgSize, AMultiplier, ADivider);
    tb.RebuildIcons();
    if (tb.FScaleCombo)
        static_cast<TScaleCombo*>(tb.FScaleCombo)
            ->SetMinimumWidthPixels(MulDivRound(tb.FScaleCombo->width(), AMultiplier, ADivider));
    if (tb.FPageSpin)
        tb.FPageSpin->setFixedWidth(MulDivRound(tb.FPageSpin->width(), AMultiplier, ADivider));
    tb.setFixedHeight(MulDivRound(tb.height(), AMultiplier, ADivider));
    updateGeometry();
}

// ---------------------------------------------------------------------------

TNQXPrintToolBar::TNQXPrintToolBar(QWidget* AParent)
    : QWidget(AParent)
    , FChangeLink(std::make_unique<TNQXPrintChangeLink>())
{
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FChangeLink->SetOnChange([this](TNQXPrintPreviewPanel*) { PanelChanged(); });
    FToolBar = new TNQXPrintInnerToolBar(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FToolBar);
    // Icons come before items, so the buttons RebuildItems makes can be given images at once.
    RebuildIcons();
    RebuildItems();
}

TNQXPrintToolBar::~TNQXPrintToolBar()
{
    // The raw pointers and the button list are cleared before the inner bar and all its child
    // widgets are deleted, so nothing reaches those widgets through them afterwards.
    FBtnList.clear();
    FPageSpin = nullptr;
    FScaleCombo = nullptr;
    FFindBox = nullptr;
    delete FToolBar;
    FToolBar = nullptr;
    FChangeLink.reset();
}

void TNQXPrintToolBar::SetPrinterDialogHook(TPrinterDialogHook AHook)
{
    DialogHook() = std::move(AHook);
}

const TNQXPrintToolBar::TPrinterDialogHook& TNQXPrintToolBar::PrinterDialogHook()
{
    return DialogHook();
}

void TNQXPrintToolBar::SetPreviewPanel(TNQXPrintPreviewPanel* AValue)
{
    if (FPreviewPanel)
        FPreviewPanel->UnRegisterChanges(FChangeLink.get());
    FPreviewPanel = AValue;
    if (FPreviewPanel)
        FPreviewPanel->RegisterChanges(FChangeLink.get());
    // The find box follows the same panel.
    if (FFindBox)
        FFindBox->SetPreviewPanel(AValue);
    // Refreshes at once rather than waiting for the panel's next change.
    PanelChanged();
}

void TNQXPrintToolBar::PanelChanged()
{
    if (FFindBox)
        FFindBox->PanelChanged();
    UpdateBar();
}

void TNQXPrintToolBar::SetDisplayItems(TNQXPrintToolBarItems AValue)
{
    // Bits for unknown items are dropped; an unchanged set skips the rebuild.
    AValue &= kAllToolBarItems;
    if (AValue == FItems)
        return;
    FItems = AValue;
    RebuildItems();
}

void TNQXPrintToolBar::SetFlat(bool AValue)
{
    if (AValue == FFlat)
        return;
    FFlat = AValue;
    for (QToolButton* b : FBtnList)
        b->setAutoRaise(FFlat);
    // The default icon colour depends on flatness through TextRole, so the icons are redrawn.
    RebuildIcons();
}

// Flat buttons show the window behind them, raised ones their own face.
static QPalette::ColorRole TextRole(bool AFlat)
{
    return AFlat ? QPalette::WindowText : QPalette::ButtonText;
}

QColor TNQXPrintToolBar::FontIconsColor() const
{
    // An invalid colour means the palette's text colour for the current flatness.
    return FFontIconsColor.isValid() ? FFontIconsColor : palette().color(TextRole(FFlat));
}

void TNQXPrintToolBar::changeEvent(QEvent* AEvent)
{
    QWidget::changeEvent(AEvent);
    if (AEvent->type() == QEvent::PaletteChange)
        RebuildIcons();
}

void TNQXPrintToolBar::SetUseFontIcons(bool AValue)
{
    if (AValue == FUseFontIcons)
        return;
    FUseFontIcons = AValue;
    RebuildIcons();
}

void TNQXPrintToolBar::SetFontIconsColor(const QColor& AValue)
{
    if (AValue == FFontIconsColor)
        return;
    FFontIconsColor = AValue;
    RebuildIcons();
}

QToolButton* TNQXPrintToolBar::GetButton(TNQXPrintToolBarItem AIndex) const
{
    // Only QToolButtons are in the list, so the spin, the combo and the find box are never
    // returned.
    for (QToolButton* b : FBtnList)
        if (b->property(kTagProperty).toInt() == AIndex)
            return b;
    return nullptr;
}

int TNQXPrintToolBar::GetButtonHeight() const
{
    // Uses the first button's size hint, or the icon height when no button is shown.
    return FBtnList.empty() ? FToolBar->iconSize().height() : FBtnList.front()->sizeHint().height();
}

QList<int> TNQXPrintToolBar::BarItems() const
{
    // Gives -1 for each separator and the tag of each widget, in bar order.
    QList<int> items;
    for (QAction* a : FToolBar->actions()) {
        if (a->isSeparator()) {
            items << -1;
        } else if (QWidget* w = FToolBar->widgetForAction(a)) {
            items << w->property(kTagProperty).toInt();
        }
    }
    return items;
}

// ---------------------------------------------------------------------------
// Building

void TNQXPrintToolBar::RebuildItems()
{
    FBtnList.clear();
    // Widgets are collected under QPointer before the actions are cleared; any widget that
    // clearing already destroyed reads null, so each widget is deleted at most once.
    QList<QPointer<QWidget>> old;
    for (QAction* a : FToolBar->actions())
        if (QWidget* w = FToolBar->widgetForAction(a); w && !a->isSeparator())
            old << w;
    FToolBar->clear();
    for (const QPointer<QWidget>& w : old)
        delete w.data();
    // The old widgets are gone; each pointer is set again only if its item is still in FItems.
    FPageSpin = nullptr;
    FScaleCombo = nullptr;
    FFindBox = nullptr;

    bool first = true;
    for (const auto& group : kGroups) {
        bool any = false;
        for (TNQXPrintToolBarItem item : group)
            any = any || Has(FItems, item);
        // A separator goes before each group with a shown item, except before the first group.
        if (any && !first)
            FToolBar->addSeparator();
        first = false;
        for (TNQXPrintToolBarItem item : group) {
            if (!Has(FItems, item))
                continue;
            if (item == tbPageSpin) {
                FPageSpin = new TNQXShSpinEdit(FToolBar);
                FPageSpin->setProperty(kTagProperty, kPageSpinTag);
                FPageSpin->setFixedWidth(50);
                FPageSpin->SetMinValue(1);
                FPageSpin->setToolTip(NQXText(kHints[tbPageSpin]));
                FPageSpin->SetOnChange([this] {
                    // UpdateBar writes the spin's value under FUpdating, and that write must not
                    // act as a page choice.
                    if (!FUpdating)
                        ItemClick(kPageSpinTag);
                });
                FToolBar->addWidget(FPageSpin);
            } else if (item == tbFind) {
                FFindBox = new TNQXPrintFindBox(FToolBar);
                FFindBox->setProperty(kTagProperty, int(tbFind));
                FFindBox->SetPreviewPanel(FPreviewPanel);
                FToolBar->addWidget(FFindBox);
            } else if (item == tbScaleCombo) {
                FScaleCombo = new TScaleCombo(FToolBar, [this] { ScaleComboEnter(); });
                FScaleCombo->setProperty(kTagProperty, kScaleComboTag);
                FScaleCombo->setEditable(true);
                FScaleCombo->setInsertPolicy(QComboBox::NoInsert);
                FScaleCombo->setToolTip(NQXText(kHints[tbScaleCombo]));
                connect(FScaleCombo, &QComboBox::currentIndexChanged, this, [this] {
                    // Filling and syncing the combo change its index; only changes made by the
                    // user reach ItemClick.
                    if (!FUpdating)
                        GuardedCall([this] { ItemClick(kScaleComboTag); });
                });
                FToolBar->addWidget(FScaleCombo);
            } else {
                auto* button = new QToolButton(FToolBar);
                button->setProperty(kTagProperty, int(item));
                button->setAutoRaise(FFlat);
                button->setToolTip(NQXText(kHints[item]));
                // Clicking a button leaves keyboard focus where it was.
                button->setFocusPolicy(Qt::NoFocus);
                connect(button, &QToolButton::clicked, this,
                        [this, item] { GuardedCall([this, item] { ItemClick(item); }); });
                FToolBar->addWidget(button);
                FBtnList.push_back(button);
            }
        }
    }
    FillScaleCombo();
    ApplyIcons();
    // New buttons need icons and enabled states, since both depend on the set just built.
    UpdateBar();
}

void TNQXPrintToolBar::FillScaleCombo()
{
    if (!FScaleCombo)
        return;
    // Indexes 0 to 7 are the eight zoom values and 8 to 10 the three mode commands; FComboCmd runs
    // parallel to the entries, and FComboCmdStart and FComboCmdEnd bound the command range.
    FUpdating = true;
    FScaleCombo->clear();
    FComboCmd.clear();
    for (int z : TNQXPrintPreviewPanel::kZoomValues) {
        FScaleCombo->addItem(QStringLiteral("%1%").arg(z));
        FComboCmd.push_back(tbScaleCombo);
    }
    FComboCmdStart = FScaleCombo->count();
    for (TNQXPrintToolBarItem item : {tbZoomTextWidth, tbWholePage, tbTwoPages}) {
        FScaleCombo->addItem(NQXText(kHints[item]));
        FComboCmd.push_back(item);
    }
    FComboCmdEnd = FScaleCombo->count() - 1;
    // The multiple-pages text is never an entry, but UpdateBar can show it in the edit field, so
    // it counts toward the width.
    static_cast<TScaleCombo*>(FScaleCombo)->SetExtraTexts({NQXText(TNQXText::HintMultiplePages)});
    // Index 3 is "100%".
    FScaleCombo->setCurrentIndex(3);
    FUpdating = false;
}

void TNQXPrintToolBar::RebuildIcons()
{
    QColor normal;
    QColor disabled;
    if (FUseFontIcons) {
        normal = FontIconsColor();
        const QColor text = palette().color(TextRole(FFlat));
        const QColor face = palette().color(FFlat ? QPalette::Window : QPalette::Button);
        // Disabled colour is 30 % text and 70 % face per channel: text 0 and face 240 give 168.
        auto mix = [](int AText, int AFace) { return int(std::lround(AText * 0.3 + AFace * 0.7)); };
        disabled = QColor(mix(text.red(), face.red()), mix(text.green(), face.green()), mix(text.blue(), face.blue()),
                          mix(text.alpha(), face.alpha()));
    }
    // Images are drawn for the device pixels the icons cover.
    const int size = std::max(1, int(std::lround(FImgSize * devicePixelRatioF())));
    // When font icons are off both colours stay invalid and both lists get bitmaps, but ApplyIcons
    // then uses only FImages.
    TNQXPrintResDataModule::GetToolbarImages(size, normal, FImages);
    TNQXPrintResDataModule::GetToolbarImages(size, disabled, FDisabledImages);
    ApplyIcons();
}

void TNQXPrintToolBar::ApplyIcons()
{
    if (!FToolBar)
        return;
    FToolBar->setIconSize(QSize(FImgSize, FImgSize));
    const qreal ratio = devicePixelRatioF();
    for (QToolButton* b : FBtnList) {
        const int tag = b->property(kTagProperty).toInt();
        const int index = tag == tbClose ? kCloseImageIndex : tag;
        QIcon icon;
        // value returns a null image for an index outside the list.
        QPixmap normal = QPixmap::fromImage(FImages.value(index));
        // With the ratio set, a 24-pixel image covers 16 logical pixels.
        normal.setDevicePixelRatio(ratio);
        icon.addPixmap(normal, QIcon::Normal);
        // Bitmap icons get only a Normal pixmap, so Qt derives their disabled look.
        if (FUseFontIcons) {
            QPixmap disabled = QPixmap::fromImage(FDisabledImages.value(index));
            disabled.setDevicePixelRatio(ratio);
            icon.addPixmap(disabled, QIcon::Disabled);
        }
        b->setIcon(icon);
    }
}

// ---------------------------------------------------------------------------
// State

void TNQXPrintToolBar::UpdateBar()
{
    if (!FToolBar)
        return;
    TNQXPrintPreviewPanel* panel = FPreviewPanel;
    const bool e = panel && panel->PrinterHelper();
    FUpdating = true;
    for (QToolButton* b : FBtnList) {
        const int tag = b->property(kTagProperty).toInt();
        bool enabled = true;
        // Relies on enum order: every item up to Zoom In needs a panel with a helper, and print,
        // print setup and page settings also need the dialog hook.
        if (tag <= tbZoomIn)
            enabled = e;
        if (tag <= tbPageSettings)
            enabled = enabled && bool(DialogHook());
        // With 5 pages and current page 4, Next and Last are off and First and Prev are on.
        if (tag == tbPageFirst || tag == tbPagePrev)
            enabled = e && panel->CurrentPage() > 0;
        if (tag == tbPageNext || tag == tbPageLast)
            enabled = e && panel->CurrentPage() < panel->TotalPages() - 1;
        b->setEnabled(enabled);
    }
    if (FPageSpin) {
        if (e) {
            FPageSpin->setEnabled(panel->TotalPages() > 1);
            FPageSpin->SetMaxValue(panel->TotalPages());
            FPageSpin->SetMinValue(1);
            FPageSpin->SetValue(panel->CurrentPage() + 1);
        } else {
            FPageSpin->setEnabled(false);
        }
    }
    if (FFindBox)
        FFindBox->setEnabled(e);
    // Overrides the loop for the zoom buttons: they work only in the single-page modes and stop at
    // 500 and 10, the table's ends.
    const bool z = e && panel->Mode() != pmTwoPages && panel->Mode() != pmExactMultiPages;
    if (QToolButton* b = GetButton(tbZoomIn))
        b->setEnabled(z && panel->Scale() < TNQXPrintPreviewPanel::kZoomValues[0]);
    if (QToolButton* b = GetButton(tbZoomOut))
        b->setEnabled(z && panel->Scale() > TNQXPrintPreviewPanel::kZoomValues[7]);
    if (FScaleCombo) {
        FScaleCombo->setEnabled(e);
        if (e) {
            int index = -1;
            if (panel->Mode() == pmExactScale) {
                // A scale that is not in the table, such as 120, finds no entry and gets index -1.
                index = FScaleCombo->findText(QStringLiteral("%1%").arg(panel->Scale()), Qt::MatchExactly);
            } else {
                TNQXPrintToolBarItem command = tbMultiPages;
                switch (panel->Mode()) {
                case pmWholePage: command = tbWholePage; break;
                case pmTextWidth: command = tbZoomTextWidth; break;
                case pmTwoPages: command = tbTwoPages; break;
                default: break;
                }
                // Finds the entry of the current mode's command; the multiple-pages mode has no
                // entry, so its search finds nothing.
                for (int i = FComboCmdStart; i <= FComboCmdEnd && index < 0; ++i)
                    if (FComboCmd[i] == command)
                        index = i;
            }
            // Index -1 clears the selection, and the edit text is then written from the panel.
            FScaleCombo->setCurrentIndex(index);
            if (index < 0)
                SetScaleComboTextFromPanel();
            FScaleCombo->lineEdit()->setCursorPosition(0); // show the text's start in the narrow box
        }
    }
    FUpdating = false;
}

void TNQXPrintToolBar::SetScaleComboTextFromPanel()
{
    TNQXPrintPreviewPanel* panel = FPreviewPanel;
    if (!FScaleCombo || !panel)
        return;
    QString text;
    switch (panel->Mode()) {
    case pmExactScale: text = QStringLiteral("%1%").arg(panel->Scale()); break;
    case pmWholePage: text = NQXText(TNQXText::HintWholePage); break;
    case pmTextWidth: text = NQXText(TNQXText::HintTextWidth); break;
    case pmTwoPages: text = NQXText(TNQXText::HintTwoPages); break;
    case pmExactMultiPages: text = NQXText(TNQXText::HintMultiplePages); break;
    default: NQX_ASSERT(false, kUnit);
    }
    // The old guard value is restored rather than cleared, so a call made from inside UpdateBar
    // stays guarded until UpdateBar ends.
    const bool updating = std::exchange(FUpdating, true);
    FScaleCombo->setEditText(text);
    FUpdating = updating;
}

// ---------------------------------------------------------------------------
// Actions

void TNQXPrintToolBar::ItemClick(int ATag)
{
    TNQXPrintPreviewPanel* panel = FPreviewPanel;
    if (!panel)
        return;
    switch (ATag) {
    case tbPrint:
    case tbPrintSetup:
    case tbPageSettings:
        // The hook gets the item and the helper, and does nothing if either is missing.
        if (DialogHook() && panel->PrinterHelper())
            DialogHook()(static_cast<TNQXPrintToolBarItem>(ATag), *panel->PrinterHelper());
        break;
    case tbSave:
        SavePage();
        break;
    case tbZoom100:
        // Scale is set before the mode.
        panel->SetScale(100);
        panel->SetMode(pmExactScale);
        break;
    case tbZoomTextWidth:
        panel->SetMode(pmTextWidth);
        break;
    case tbWholePage:
        panel->SetMode(pmWholePage);
        break;
    case tbTwoPages:
        panel->SetMode(pmTwoPages);
        break;
    case tbMultiPages:
        ShowModePopup();
        break;
    case tbZoomOut:
    case tbZoomIn:
        // Zooming starts from the scale in effect, so zooming out of whole-page mode steps from
        // the fitted scale.
        panel->SetScale(panel->RealScale());
        panel->SetMode(pmExactScale);
        panel->Zoom(ATag == tbZoomIn);
        break;
    case tbPageFirst:
        panel->SetCurrentPage(0);
        break;
    case tbPagePrev:
        if (panel->CurrentPage() > 0)
            panel->SetCurrentPage(panel->CurrentPage() - 1);
        break;
    case tbPageNext:
        if (panel->CurrentPage() < panel->TotalPages() - 1)
            panel->SetCurrentPage(panel->CurrentPage() + 1);
        break;
    case tbPageLast:
        panel->SetCurrentPage(panel->TotalPages() - 1);
        break;
    case tbPageSpin:
        if (FPageSpin)
            panel->SetCurrentPage(FPageSpin->Value() - 1);
        break;
    case tbScaleCombo:
        ApplyScaleCombo();
        break;
    case tbClose:
        // Closes the top-level window unless the bar is itself that window.
        if (QWidget* form = window(); form && form != this)
            form->close();
        break;
    default:
        break;
    }
}

void TNQXPrintToolBar::ApplyScaleCombo()
{
    TNQXPrintPreviewPanel* panel = FPreviewPanel;
    if (!FScaleCombo || !panel)
        return;
    const int index = FScaleCombo->currentIndex();
    // A chosen entry is read by its item text, and typed text by the edit's text.
    QString text = index >= 0 ? FScaleCombo->itemText(index) : FScaleCombo->currentText();
    bool isNumber = false;
    text.toInt(&isNumber);
    // Typed text, a zoom entry or a bare number is read as a scale; only the command entries fall
    // through to the switch.
    if (index < 0 || index < FComboCmdStart || isNumber) {
        const int percent = text.indexOf(QLatin1Char('%'));
        // A trailing percent sign is removed: "150%" becomes 150, and "75 %" becomes "75 ", which
        // trims to 75.
        if (percent >= 0 && percent == text.size() - 1)
            text.chop(1);
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok && value != -1) {
            panel->SetMode(pmExactScale);
            panel->SetScale(value);
        } else {
            // Unreadable text such as "abc" is replaced with the panel's current scale or mode.
            SetScaleComboTextFromPanel();
        }
        return;
    }
    // Command entries map to the fit and two-page modes.
    switch (FComboCmd.at(index)) {
    case tbZoomTextWidth: panel->SetMode(pmTextWidth); break;
    case tbWholePage: panel->SetMode(pmWholePage); break;
    case tbTwoPages: panel->SetMode(pmTwoPages); break;
    default: NQX_ASSERT(false, kUnit);
    }
}

void TNQXPrintToolBar::ScaleComboEnter()
{
    if (!FScaleCombo)
        return;
    const QString text = FScaleCombo->currentText();
    const bool updating = std::exchange(FUpdating, true);
    // Index -1 makes ApplyScaleCombo read the typed text even if it matches an entry; clearing the
    // index also clears the edit, so the text is put back, all under the guard so no second
    // ItemClick fires.
    FScaleCombo->setCurrentIndex(-1);
    FScaleCombo->setEditText(text);
    FUpdating = updating;
    ItemClick(kScaleComboTag);
}

void TNQXPrintToolBar::SavePage()
{
    TNQXPrintPreviewPanel* panel = FPreviewPanel;
    const QString filter = QtFilter(NQXText(TNQXText::WmfFilter));
    QString fileName;
    // A chooser set by the caller replaces the dialog and gets the filter and the default suffix.
    if (FSaveFileChooser) {
        fileName = FSaveFileChooser(filter, QStringLiteral("wmf"));
    } else {
        QFileDialog dialog(window(), QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("wmf"));
        // The overwrite question is ours.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            fileName = dialog.selectedFiles().first();
    }
    if (fileName.isEmpty())
        return;
    // Overwriting is asked about here, through FConfirmation if it is set, or else a Yes/No box.
    if (QFileInfo::exists(fileName)) {
        const QString question = NQXFormat(NQXText(TNQXText::OverwritePrompt), {fileName});
        const bool yes = FConfirmation ? FConfirmation(question)
                                       : QMessageBox::question(window(), QString(), question,
                                                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        if (!yes)
            return;
    }
    panel->CheckPrinterHelper();
    // Saves the page currently shown, to the chosen file name.
    panel->PrinterHelper()->SavePage(orAll, panel->CurrentPage(), fileName);
}

void TNQXPrintToolBar::ShowModePopup()
{
    TNQXPrintPreviewModeDialog popup;
    // An invalid colour tells the popup to use bitmaps, as the toolbar does.
    popup.SetFontImages(FUseFontIcons ? FontIconsColor() : QColor());
    if (QToolButton* button = GetButton(tbMultiPages))
        popup.move(button->mapToGlobal(QPoint(0, button->height())));
    // A click always follows a move onto a cell; an empty choice changes nothing.
    if (popup.exec() == QDialog::Accepted && FPreviewPanel && popup.ColCount() > 0 && popup.RowCount() > 0)
        FPreviewPanel->SetMultiPages(popup.ColCount(), popup.RowCount(), true);
}

} // namespace printvane
