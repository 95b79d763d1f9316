// TNQXRichTextControl: the hidden rich-text control that holds a document,
// loads and saves it as RTF (or loads plain text), and answers format-range
// requests: lay out a character range into a rectangle given in twips at the
// resolution of a target device, and measure it or draw it on a canvas.
//
// Positions are QTextDocument positions: every character counts one, a
// paragraph break counts one, and a table adds one position per cell and one
// at its end. TextLength() is the count of all positions but the final
// paragraph mark, so ranges from 0 to TextLength() cover the whole document.
//
// Layout is cached for one target resolution and width until the content
// changes or ReleaseFormatCache() is called; measuring and rendering with the
// same arguments therefore see the very same lines.
#pragma once

#include "platform/graphics/NQXRect.h"
#include "platform/object/LibraryExport.h"

#include <QObject>
#include <QString>
#include <QPalette>
#include <QTextDocument>

#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class QPainter;

namespace printvane {

class TCanvas;
class TStrings;

struct PRINTVANE_EXPORT TFormatRange {
    TCanvas* Canvas = nullptr;       // drawn on when rendering
    TCanvas* TargetDevice = nullptr; // its resolution governs the layout; Canvas when null
    TNQXRect RectTwips;              // where the range goes; Bottom is set to what fitted
    TNQXRect PageRectTwips;          // the page around it; taken for the record only
    int FirstChar = 0;
    int LastChar = -1;               // first position after the range; -1 = the end
    bool Clipped = false;            // set: the first line or row alone was taller than the rectangle
};

class PRINTVANE_EXPORT TNQXRichTextControl : public QObject {
    Q_OBJECT
public:
    // Owned by AParent when one is given, as any QObject.
    explicit TNQXRichTextControl(QObject* AParent = nullptr);
    ~TNQXRichTextControl() override;

    // RTF when the bytes begin with "{\rtf", plain text otherwise.
    void LoadFromStream(QIODevice& AStream);
    void LoadFromBytes(QByteArrayView ABytes);
    // RTF ending with CR, LF and one zero byte, as the stored "StringsData".
    void SaveToStream(QIODevice& AStream) const;
    QByteArray SaveToBytes() const;

    // The lines hold RTF source or plain text, as a rich-edit control's lines do.
    void LoadLines(const TStrings& ALines);
    // The RTF source, one list entry per line.
    void SaveLines(TStrings& ALines) const;

    int TextLength() const;
    QString PlainText() const;
    QTextDocument& Document() { return FDocument; }
    const QTextDocument& Document() const { return FDocument; }

    // Lays out ARange and returns the first position that did not fit (the end
    // of the range when all of it fitted), setting ARange.RectTwips.Bottom to
    // the bottom of the lines that did. Whole lines are placed, and a table
    // row only as a whole; a paragraph that begins a new page ends the range.
    // A first line taller than the rectangle is placed anyway and cut to it,
    // so every request beyond the end makes progress. When ARender is true the
    // measured lines are drawn on ARange.Canvas with the rectangle's top-left
    // corner at the first line's top.
    int FormatRange(TFormatRange& ARange, bool ARender);
    void ReleaseFormatCache();
    // Keeps each paragraph's shaped glyphs between laying out and drawing
    // instead of shaping it again to draw: for a small document drawn on
    // page after page (a header), at the cost of the glyphs' memory.
    void SetKeepShapes(bool AValue) { FKeepShapes = AValue; }

private:
    struct TUnit {
        int Start = 0;        // first position
        int End = 0;          // first position after it
        double Top = 0;       // device pixels of the layout
        double Bottom = 0;
        bool PageBreakBefore = false;
        bool TableRow = false;
        // A row taller than a page is cut between its lines into bands; a
        // band's Start is a position inside the row, only a key for ranges.
        bool RowStart = true;
        double RowBottom = 0; // of the whole row, on its first band
    };

    void ContentChanged();
    void EnsureLayout(int ADpiX, int ADpiY, double AWidthPixels);
    void FitTablesToWidth(double AWidth96);
    // Says once per document when a table still runs past the width: its
    // columns cannot shrink below a letter, and what is past the edge is cut.
    void ReportTablesPastTheWidth(int AWidthPixels) const;
    void BuildUnits();
    void AppendRowBands(const TUnit& ARow, std::vector<TUnit>& AUnits) const;
    int UnitAt(int APosition) const;
    void DrawTabLeaders(QPainter& APainter, int AFirst, int AEnd, double ATop, double ABottom);
    void KeepShapes();

    QTextDocument FDocument;
    std::unique_ptr<QImage> FLayoutDevice;
    std::vector<TUnit> FUnits;
    bool FLayoutValid = false;
    // The layout was complete for the device and width below; edits since
    // were laid out as they came.
    bool FLayoutFollowsEdits = false;
    int FLayoutDpiX = 0;
    int FLayoutDpiY = 0;
    double FLayoutWidth = 0;
    bool FKeepShapes = false;
    std::optional<QPalette> FTextPalette; // what the text is drawn with
};

} // namespace printvane
