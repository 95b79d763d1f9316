#include "preview/NQXPrintPreviewFind.h"

#include "engine/NQXPrinter.h"
#include "engine/NQXPrinterHelper.h"
#include "foundation/NQXPrintConst.h"
#include "platform/widgets/ErrorHandling.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileRecord_p.h"
#include "preview/NQXPrintPreviewPanel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace printvane {

namespace {

// Metrics are read at one large size and scaled to each run: the shapes of
// a face do not change with its size enough to matter for a mark.
constexpr int kMeasurePixelSize = 200;

// Runs nearer than this (in ems) on one baseline are one word; farther
// apart, or on another line, a space stands between them.
constexpr double kJoinGapEms = 0.15;
constexpr double kSameBaselineEms = 0.3;

QString NormalizedNeedle(const QString& ANeedle)
{
    return ANeedle.simplified();
}

} // namespace

// ---------------------------------------------------------------------------

void TNQXPreviewTextIndex::Clear()
{
    FPages.clear();
}

void TNQXPreviewTextIndex::ReadPages(TNQXPrinterHelper& AHelper)
{
    const int count = std::max(0, AHelper.GetPagesCount(orAll));
    if (int(FPages.size()) != count) {
        FPages.clear();
        FPages.resize(count);
    }
    for (int p = 0; p < count; ++p)
        if (!FPages[p].Read)
            ReadPage(AHelper, p, FPages[p]);
}

void TNQXPreviewTextIndex::ReadPage(TNQXPrinterHelper& AHelper, int APage, TPage& APageText)
{
    APageText = TPage();
    auto* printer = dynamic_cast<TNQXPrinter*>(AHelper.GetPrinter());
    if (!printer || !printer->PagesPrepared()) {
        APageText.Read = true;
        return;
    }
    // A page that fails to record is read again at the next search, not
    // taken for a page without text.
    const TMetafile& picture = printer->RecordPage(orAll, APage);
    APageText.Read = true;
    const TMetafileRecording* recording = picture.Recording();
    if (!recording || picture.Width() <= 0 || picture.Height() <= 0)
        return;
    const double sheetW = picture.Width();
    const double sheetH = picture.Height();

    QString& text = APageText.Text;
    QPointF lastEnd;       // reference pixels
    double lastEm = 0;     // reference pixels
    bool haveLast = false;
    for (const TMfRecord& record : recording->Records) {
        const auto* run = std::get_if<TMfText>(&record.Item);
        if (!run || run->Text.isEmpty())
            continue;
        const QTransform map = record.State ? record.State->Transform : QTransform();
        QFont font = run->Font;
        font.setPixelSize(kMeasurePixelSize);
        const QFontMetricsF metrics(font);
        const double k = run->PixelSize / kMeasurePixelSize;
        // Each character's own advance, the lot spread to the width the run
        // was drawn at (joined scripts are narrower than their letters alone).
        std::vector<double> advances(run->Text.size(), 0.0);
        double natural = 0;
        for (int i = 0; i < run->Text.size(); ++i) {
            if (run->Text[i].isLowSurrogate() && i > 0)
                continue; // the pair's width is its first half's
            advances[i] = metrics.horizontalAdvance(run->Text.mid(i, run->Text[i].isHighSurrogate() ? 2 : 1));
            natural += advances[i];
        }
        const double spread = natural > 0 ? run->Width / natural : 0;
        const double ascent = metrics.ascent() * k;
        const double descent = metrics.descent() * k;

        const QPointF start = map.map(run->Baseline);
        const QPointF end = map.map(run->Baseline + QPointF(run->Width, 0));
        const double em = std::abs(map.map(QPointF(0, run->PixelSize)).y() - map.map(QPointF(0, 0)).y());
        if (haveLast) {
            const double unit = std::max(em, lastEm);
            const bool sameLine = std::abs(start.y() - lastEnd.y()) < kSameBaselineEms * unit;
            const bool touching = sameLine && std::abs(start.x() - lastEnd.x()) < kJoinGapEms * unit;
            if (!touching && !text.endsWith(QLatin1Char(' ')) && !run->Text.front().isSpace())
                text += QLatin1Char(' ');
        }

        TRun out;
        out.Start = text.size();
        out.CharBoxes.reserve(run->Text.size());
        // Character edges along the run, its advance spread to the width it
        // was drawn at; right to left runs are laid from their right end.
        double x = 0;
        for (int i = 0; i < run->Text.size(); ++i) {
            const double w = advances[i] * spread;
            double left = x;
            if (run->RightToLeft)
                left = run->Width - x - w;
            const QRectF logical(run->Baseline.x() + left, run->Baseline.y() - ascent, w, ascent + descent);
            const QRectF onSheet = map.mapRect(logical);
            out.CharBoxes.emplace_back(onSheet.left() / sheetW, onSheet.top() / sheetH, onSheet.width() / sheetW,
                                       onSheet.height() / sheetH);
            x += w;
        }
        text += run->Text;
        APageText.Runs.push_back(std::move(out));
        lastEnd = end;
        lastEm = em;
        haveLast = true;
    }
}

std::vector<QRectF> TNQXPreviewTextIndex::HitBoxes(const TPage& APage, int AStart, int ALength)
{
    std::vector<QRectF> boxes;
    const int end = AStart + ALength;
    for (const TRun& run : APage.Runs) {
        const int runEnd = run.Start + int(run.CharBoxes.size());
        const int from = std::max(AStart, run.Start);
        const int to = std::min(end, runEnd);
        if (from >= to)
            continue;
        QRectF box;
        for (int i = from; i < to; ++i)
            box = box.isNull() ? run.CharBoxes[i - run.Start] : box.united(run.CharBoxes[i - run.Start]);
        if (!box.isNull())
            boxes.push_back(box);
    }
    return boxes;
}

std::vector<TNQXFindHit> TNQXPreviewTextIndex::FindAll(TNQXPrinterHelper& AHelper, const QString& ANeedle)
{
    std::vector<TNQXFindHit> hits;
    const QString needle = NormalizedNeedle(ANeedle);
    if (needle.isEmpty())
        return hits;
    ReadPages(AHelper);
    for (int p = 0; p < int(FPages.size()); ++p) {
        const TPage& page = FPages[p];
        // The page's text with every run of white space as one space, and
        // where each of its characters came from.
        QString flat;
        std::vector<int> origin;
        flat.reserve(page.Text.size());
        origin.reserve(page.Text.size());
        for (int i = 0; i < page.Text.size(); ++i) {
            const QChar c = page.Text[i];
            if (c.isSpace()) {
                if (flat.endsWith(QLatin1Char(' ')))
                    continue;
                flat += QLatin1Char(' ');
            } else {
                flat += c;
            }
            origin.push_back(i);
        }
        for (int at = flat.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
             at = flat.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
            const int first = origin[at];
            const int last = origin[at + needle.size() - 1];
            TNQXFindHit hit;
            hit.Page = p;
            hit.SheetFractions = HitBoxes(page, first, last - first + 1);
            hits.push_back(std::move(hit));
        }
    }
    return hits;
}

QString TNQXPreviewTextIndex::PageText(TNQXPrinterHelper& AHelper, int APage)
{
    ReadPages(AHelper);
    return APage >= 0 && APage < int(FPages.size()) ? FPages[APage].Text : QString();
}

// ---------------------------------------------------------------------------

TNQXPrintFindBox::TNQXPrintFindBox(QWidget* AParent)
    : QWidget(AParent)
{
    FEdit = new QLineEdit(this);
    FEdit->setPlaceholderText(NQXText(TNQXText::FindPlaceholder));
    FEdit->setToolTip(NQXText(TNQXText::FindHint));
    FEdit->setClearButtonEnabled(true);
    FEdit->installEventFilter(this);
    const QFontMetrics metrics(FEdit->font());
    // Narrow enough that the whole bar still fits an 800-pixel screen.
    FEdit->setFixedWidth(metrics.horizontalAdvance(QLatin1Char('x')) * 12);
    FCount = new QLabel(this);
    FCount->setMinimumWidth(std::max(metrics.horizontalAdvance(NQXText(TNQXText::FindNoMatches)),
                                     metrics.horizontalAdvance(NQXFormat(NQXText(TNQXText::FindCount), {999, 999}))));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    layout->addWidget(FEdit);
    layout->addWidget(FCount);
    // Anywhere in the window, as long as the box is in the toolbar.
    auto* shortcut = new QShortcut(QKeySequence::Find, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { Activate(); });
    connect(FEdit, &QLineEdit::textChanged, this, [this] { GuardedCall([this] { Search(); }); });
}

TNQXPrintFindBox::~TNQXPrintFindBox()
{
    if (FPanel && !FPanel->Marks().empty())
        FPanel->SetMarks({});
}

TNQXPrintPreviewPanel* TNQXPrintFindBox::PreviewPanel() const
{
    return FPanel;
}

void TNQXPrintFindBox::SetPreviewPanel(TNQXPrintPreviewPanel* AValue)
{
    if (AValue == FPanel)
        return;
    if (FPanel)
        FPanel->SetMarks({});
    FPanel = AValue;
    PagesChanged();
}

void TNQXPrintFindBox::PagesChanged()
{
    FIndex.Clear();
    FHits.clear();
    FCurrent = -1;
    FPagesGeneration = FPanel ? FPanel->PagesGeneration() : -1;
    FCount->clear(); // not searched yet: neither a count nor "No matches"
}

void TNQXPrintFindBox::PanelChanged()
{
    // The panel dropped the marks with the old pages; the hits go with them.
    if (FPanel && FPanel->PagesGeneration() != FPagesGeneration)
        PagesChanged();
}

void TNQXPrintFindBox::Activate()
{
    FEdit->setFocus(Qt::ShortcutFocusReason);
    FEdit->selectAll();
}

void TNQXPrintFindBox::Search()
{
    FHits.clear();
    FCurrent = -1;
    TNQXPrintPreviewPanel* panel = FPanel;
    if (panel && panel->PagesGeneration() != FPagesGeneration)
        PagesChanged();
    if (panel && panel->PrinterHelper() && !NormalizedNeedle(FEdit->text()).isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            FHits = FIndex.FindAll(*panel->PrinterHelper(), FEdit->text());
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        // The first hit from the top of the page in view.
        for (int i = 0; i < int(FHits.size()) && FCurrent < 0; ++i)
            if (FHits[i].Page >= panel->CurrentPage())
                FCurrent = i;
        if (FCurrent < 0 && !FHits.empty())
            FCurrent = 0;
    }
    ShowCurrent();
}

void TNQXPrintFindBox::Step(bool AForward)
{
    TNQXPrintPreviewPanel* panel = FPanel;
    // New pages, or none found yet: Enter searches (again).
    if (FHits.empty() || (panel && panel->PagesGeneration() != FPagesGeneration)) {
        Search();
        return;
    }
    const int m = int(FHits.size());
    FCurrent = ((FCurrent < 0 ? 0 : FCurrent + (AForward ? 1 : -1)) + m) % m;
    ShowCurrent();
}

void TNQXPrintFindBox::ShowCurrent()
{
    UpdateCount();
    TNQXPrintPreviewPanel* panel = FPanel;
    if (!panel)
        return;
    std::vector<TNQXPageMark> marks;
    for (int i = 0; i < int(FHits.size()); ++i)
        for (const QRectF& box : FHits[i].SheetFractions)
            marks.push_back({FHits[i].Page, box, i == FCurrent});
    panel->SetMarks(std::move(marks));
    if (FCurrent >= 0 && panel->PrinterHelper()) {
        const TNQXFindHit& hit = FHits[FCurrent];
        QRectF area;
        for (const QRectF& box : hit.SheetFractions)
            area = area.isNull() ? box : area.united(box);
        panel->ShowSheetArea(hit.Page, area);
    }
}

void TNQXPrintFindBox::UpdateCount()
{
    if (NormalizedNeedle(FEdit->text()).isEmpty())
        FCount->clear();
    else if (FHits.empty())
        FCount->setText(NQXText(TNQXText::FindNoMatches));
    else
        FCount->setText(NQXFormat(NQXText(TNQXText::FindCount), {FCurrent + 1, qlonglong(FHits.size())}));
}

bool TNQXPrintFindBox::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FEdit && AEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Also keeps Enter from the dialog's default button.
            GuardedCall([&] { Step(!(mods & Qt::ShiftModifier)); });
            return true;
        }
        if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            // Back to the pages, rather than closing the window.
            if (FPanel)
                FPanel->PaintSurface()->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

} // namespace printvane
