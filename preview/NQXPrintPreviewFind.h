// Finding text in the previewed pages. TNQXPreviewTextIndex reads the text
// runs of each recorded page once and answers searches with the boxes of the
// hits on their sheets; TNQXPrintFindBox is the toolbar's find field, which
// marks the hits on a preview panel and steps through them with Enter and
// Shift+Enter. Neither owns the panel or its helper.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;

namespace printvane {

class TNQXPrinterHelper;
class TNQXPrintPreviewPanel;

// One hit: its page and its boxes (one per text run it covers), as
// fractions of the full sheet, so they map onto any page rectangle.
struct PRINTVANE_EXPORT TNQXFindHit {
    int Page = 0;
    std::vector<QRectF> SheetFractions;
};

class PRINTVANE_EXPORT TNQXPreviewTextIndex {
public:
    // Forgets every page read.
    void Clear();
    // Every hit of ANeedle (case-insensitive, runs of white space matching
    // any white space, lines joined by a space), page by page, top to bottom
    // as recorded. Pages are read from AHelper when first needed; a helper
    // whose pages are not recorded pictures has no text.
    std::vector<TNQXFindHit> FindAll(TNQXPrinterHelper& AHelper, const QString& ANeedle);
    // The text of page APage as searched; for diagnostics and tests.
    QString PageText(TNQXPrinterHelper& AHelper, int APage);

private:
    struct TRun {
        int Start = 0;                 // in the page's text
        std::vector<QRectF> CharBoxes; // sheet fractions, one per character
    };
    struct TPage {
        bool Read = false;
        QString Text;
        std::vector<TRun> Runs;
    };
    void ReadPages(TNQXPrinterHelper& AHelper);
    void ReadPage(TNQXPrinterHelper& AHelper, int APage, TPage& APageText);
    static std::vector<QRectF> HitBoxes(const TPage& APage, int AStart, int ALength);

    std::vector<TPage> FPages;
};

class PRINTVANE_EXPORT TNQXPrintFindBox : public QWidget {
public:
    explicit TNQXPrintFindBox(QWidget* AParent = nullptr);
    ~TNQXPrintFindBox() override;

    TNQXPrintPreviewPanel* PreviewPanel() const;
    void SetPreviewPanel(TNQXPrintPreviewPanel* AValue);

    QLineEdit* Edit() const { return FEdit; }
    // "n of m", "No matches" or nothing.
    QLabel* CountLabel() const { return FCount; }
    const std::vector<TNQXFindHit>& Hits() const { return FHits; }
    // The hit shown, -1 for none.
    int CurrentHit() const { return FCurrent; }

    // Searches for the edit's text from the panel's current page.
    void Search();
    // Steps to the next (or previous) hit, round the ends.
    void Step(bool AForward);
    // Focuses the edit with its text selected.
    void Activate();
    // The panel's pages changed: their text is read again at the next search.
    void PagesChanged();
    // Called when the panel's view changes; notices new pages.
    void PanelChanged();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void ShowCurrent();
    void UpdateCount();

    QPointer<TNQXPrintPreviewPanel> FPanel; // not owned
    QLineEdit* FEdit = nullptr;              // child widget
    QLabel* FCount = nullptr;                // child widget
    TNQXPreviewTextIndex FIndex;
    std::vector<TNQXFindHit> FHits;
    int FCurrent = -1;
    int FPagesGeneration = -1;
};

} // namespace printvane
