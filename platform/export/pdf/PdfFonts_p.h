// The fonts of a PDF file: turns recorded text runs into text operators over
// embedded TrueType fonts (each font once per file, subset to the glyphs the
// pages used, with a map back to Unicode so the text can be searched and
// copied). Fonts without TrueType outlines are drawn as glyph outlines.
//
// Owns its font table; writes the font objects through the file at Finish.
#pragma once

#include "platform/export/pdf/PdfFile_p.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QSet>

#include <memory>
#include <vector>

namespace printvane {

struct TMfText;

namespace detail {

struct TPdfFontEntry;
struct TTextLayerFont;

class TPdfFonts {
public:
    explicit TPdfFonts(TPdfFile& AFile);
    ~TPdfFonts();

    // Appends what draws AText (colour already set as the fill colour) in
    // the current user space, y pointing down.
    void AppendText(QByteArray& AContent, const TMfText& AText);

    // "/F1 5 0 R/F2 9 0 R": the font resources every page refers to.
    QByteArray ResourceEntries() const;

    // Writes every font used.
    void WriteFonts();

private:
    struct TFontSlot {
        int Entry = -1;  // the QFont's primary face
        bool Simple = false; // face found and holding TrueType outlines
    };

    const TFontSlot& SlotFor(const QFont& AFont);
    int EntryFor(const QRawFont& ARaw);
    // What a face lacks that the text asks for: Qt draws it emboldened or
    // slanted, and so does the file.
    struct TSynthesis {
        bool Bold = false;
        bool Italic = false;
        QColor Color; // the text's, to stroke the emboldening with
    };

    static TSynthesis Synthesis(const QFont& ARequested, const TPdfFontEntry& AFace, const QColor& AColor);
    bool AppendSimple(QByteArray& AContent, const TMfText& AText, TPdfFontEntry& AEntry);
    void AppendShaped(QByteArray& AContent, const TMfText& AText);
    // Glyphs whose text the font's map back to Unicode cannot give are
    // wrapped in spans that say it (Open: an index into FSpanTexts, opened
    // before the glyph; Close: after it).
    struct TGlyphSpan {
        int Open = -1;
        bool Close = false;
    };
    // APositions null: each glyph where the one before ends (embedded faces only).
    void AppendGlyphs(QByteArray& AContent, TPdfFontEntry& AEntry, double ASize, const QPointF& AOrigin,
                      const quint32* AGlyphs, const QPointF* APositions, int ACount, const TSynthesis& ASynthesis,
                      const TGlyphSpan* ASpans = nullptr);
    // AText, unseen, over AWidth from ABaseline: the text of glyphs drawn
    // as outlines.
    void AppendTextLayer(QByteArray& AContent, const QString& AText, const QPointF& ABaseline, double AWidth,
                         double ASize);
    void WriteFont(TPdfFontEntry& AEntry);
    void WriteTextLayers();

    TPdfFile& FFile;
    std::vector<std::unique_ptr<TPdfFontEntry>> FEntries;
    QHash<QString, int> FEntryByFace;
    QHash<QString, TFontSlot> FSlotByFont;
    QSet<QByteArray> FBaseNames; // of the subsets written
    // The latest fonts asked for, the latest first: a page's body and its
    // header and footer take turns, and a font's key costs far more than
    // comparing fonts.
    struct TRecentSlot {
        QFont Font;
        TFontSlot Slot;
    };
    std::vector<TRecentSlot> FRecentSlots;
    std::vector<quint32> FGlyphs;   // scratch, reused per run
    std::vector<QPointF> FPositions; // scratch, reused per run
    std::vector<TGlyphSpan> FSpans;  // scratch, reused per run
    std::vector<QString> FSpanTexts; // scratch, reused per run
    std::vector<TTextLayerFont> FLayerFonts;
    QHash<QString, std::pair<int, int>> FLayerCodes; // text -> layer font, code
};

} // namespace detail

} // namespace printvane
