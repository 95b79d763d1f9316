// The RTF parser behind TRtfReader: a byte scanner with a stack of group
// states that builds the document through one text cursor.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>

#include <cstdint>
#include <vector>

class QTextDocument;
class QTextTable;

namespace printvane {

namespace detail {

// Nesting deeper than this keeps counting braces but no longer saves state.
constexpr int kMaxSavedDepth = 4096;
// Rows of more cells than this put the surplus into the last cell.
constexpr int kMaxTableColumns = 63;
// What is nested deeper than this goes into the tables this deep.
// The toolkit's layout of nested tables doubles its time with each level
// past about ten: a 10 KB document took 0.4 s nested 10 deep, 1.2 s at 12
// and 20 s at 16.
constexpr int kMaxTableDepth = 10;

// Pictures are kept at the resolution they print at in their frame, and a
// document's pictures together within a budget: once it is tight a picture
// is kept at a lower resolution, and below the lowest one it is left out.
constexpr int kPictureDotsPerInch = 300;
constexpr int kMinPictureDotsPerInch = 72;
constexpr qint64 kPictureBudgetBytes = 256LL * 1024 * 1024;
// Decoders that cannot scale while decoding hold the whole picture first.
constexpr qint64 kMaxDecodedPixels = 40'000'000;
constexpr int kMaxDecodedSidePixels = 16384;

enum class TDestination : std::uint8_t { Text, FontTable, ColorTable, Picture };

struct TCharState {
    int Font = -1;        // font table number; -1 = the default font
    int HalfPoints = 24;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    bool Hidden = false;
    std::uint8_t VAlign = 0; // 0 normal, 1 superscript, 2 subscript
    int Foreground = 0;   // colour table index; 0 = automatic
    int Background = 0;

    bool operator==(const TCharState&) const = default;
};

struct TParaState {
    std::uint8_t Align = 0; // 0 left, 1 right, 2 centre, 3 justified
    int LeftTwips = 0;
    int RightTwips = 0;
    int FirstTwips = 0;
    int BeforeTwips = 0;
    int AfterTwips = 0;
    int LineTwips = 0;      // \sl
    bool LineMultiple = false;
    bool InTable = false;
    int TableDepth = 0;     // \itap
    std::vector<QTextOption::Tab> Tabs;
    std::vector<std::uint8_t> TabLeaders; // one per tab: TTabLeader
    int PendingTabKind = 0; // 0 left, 1 centre, 2 right, 3 decimal; for the next \tx
    std::uint8_t PendingLeader = 0;
};

// A tab's leader, drawn in the gap the tab leaves.
enum TTabLeader : std::uint8_t { NoLeader, DotLeader, HyphenLeader, UnderlineLeader, ThickLeader, EqualLeader };

struct TBorder {
    // 0 none, then QTextFrameFormat's solid, double, dotted, dashed
    std::uint8_t Style = 0;
    int WidthTwips = 0; // 0: the writer's default hairline
    int Colour = 0;     // colour table index; 0 = automatic
};

struct TCellDef {
    int RightTwips = 0;
    TBorder Borders[4]; // top, left, bottom, right
    int Shading = 0;            // \clcbpat colour index; 0 = none
    std::uint8_t VAlign = 0;    // 0 top, 1 centre, 2 bottom
};

// A row's \trowd ... \cellx definition; it holds for every row until the next \trowd.
struct TRowDef {
    std::vector<TCellDef> Cells;
    TCellDef Pending; // what is read for the cell whose \cellx comes next
    int LeftTwips = 0;
    int GapTwips = -1; // \trgaph; -1 = not given
};

// One open table: the outer one first, nested ones after it.
struct TTableLevel {
    QTextTable* Table = nullptr;
    int Row = 0;
    int Column = 0;
    bool CellEnded = false;
    bool RowEnded = false;
    std::vector<int> ColumnTwips; // widths known so far, by column
    // Each row's left edge and cells' right edges, as its definition gave them.
    std::vector<std::pair<int, std::vector<int>>> RowEdges;
};

struct TGroupState {
    TCharState Char;
    TParaState Para;
    int SkipAfterUnicode = 1; // \uc
    TDestination Destination = TDestination::Text;
    bool NestedRowProps = false; // inside \nesttableprops
    int BorderTarget = -1;       // cell side \brdr* words apply to; -1 = none kept
};

struct TFontEntry {
    QString Name;
    int CodePage = 0;    // from \fcharset; 0 = the document's ANSI page
    int CpgCodePage = 0; // \cpg, which wins over the charset when known
};

struct TPicture {
    enum TKind : std::uint8_t { Other, Png, Jpeg } Kind = Other;
    QByteArray Data;
    int PendingNibble = -1;
    int WidthPixels = 0, HeightPixels = 0;      // \picw, \pich
    int GoalWidthTwips = 0, GoalHeightTwips = 0; // \picwgoal, \pichgoal
    int ScaleX = 100, ScaleY = 100;
};

class TRtfParser {
public:
    TRtfParser(QByteArrayView AData, QTextDocument& ADocument);
    void Run();
    void ReadNext();

private:
    // Scanning
    bool AtEnd() const { return FPos >= FData.size(); }
    void PushGroup();
    void PopGroup();
    void ReadControl();
    void HandleWord(QByteArrayView AWord, bool AHasParam, int AParam);
    void HandleSymbol(char ASymbol);
    void SkipGroup();
    void ReadBinary(int ACount);
    bool ConsumeSkip();

    // Text
    void AddByte(unsigned char AByte);
    void EndLeadByte();
    void AddChar(char16_t AChar);
    void RouteByte(unsigned char AByte);
    void Flush();
    int CurrentCodePage() const;
    QTextCharFormat CharFormat(const TCharState& AState) const;
    QTextBlockFormat BlockFormat(const TParaState& AState) const;

    // Structure
    void EnsureContent();
    int ParagraphDepth() const;
    void EnsureDepth(int ADepth);
    void PrepareTopCell();
    void StartTable();
    void NewRow();
    void NextCell();
    void EnterCell();
    void ExitTable();
    void EndParagraph(bool APageBreak);
    void EndCell(int ADepth);
    void EndRow(int ADepth);
    void ApplyRowDef(TTableLevel& ALevel, const TRowDef& ADef);
    void AlignRowsToOneGrid(TTableLevel& ALevel);
    TRowDef& CurrentRowDef() { return FState.NestedRowProps ? FNestedRowDef : FRowDef; }
    void ApplyBlockFormat();
    void Finish();
    void ReadDeferredNotes();
    void SetDefaultTab(int ATwips);
    void FinishPicture();
    void ReportPictures() const;
    void ReportTableDepth() const;

    // Destinations
    void FontTableText(unsigned char AByte);
    void ColorTableText(unsigned char AByte);
    void PictureByte(unsigned char AByte);

    QByteArrayView FData;
    qsizetype FPos = 0;
    QTextDocument& FDocument;
    QTextCursor FCursor;

    std::vector<TGroupState> FStack;
    TGroupState FState;
    int FOverflowDepth = 0;
    bool FDone = false;
    int FUnicodeSkip = 0;

    int FAnsiCodePage = 1252;
    int FDefaultFont = 0;
    QHash<int, TFontEntry> FFonts;
    int FFontNumber = 0;
    QByteArray FFontName;
    std::vector<QColor> FColors;
    int FRed = 0, FGreen = 0, FBlue = 0;
    bool FColorSet = false;
    int FLeadByte = -1;

    TPicture FPicture;
    int FPictureDepth = -1;
    int FImageCount = 0;
    qint64 FPictureBytes = 0;   // the kept pictures' pixels
    int FPicturesScaled = 0;    // kept at less than their own size
    int FPicturesSqueezed = 0;  // of those, below kPictureDotsPerInch for the budget
    int FPicturesOverBudget = 0;
    int FPicturesTooLarge = 0;
    int FPicturesUnreadable = 0;
    int FPicturesNotDrawn = 0;  // formats this reader does not draw
    bool FTablesTooDeep = false; // a paragraph asked for more than kMaxTableDepth levels

    QString FRun;
    TCharState FRunState;
    bool FPendingParagraph = false;
    bool FPendingPageBreak = false;
    bool FBlockPageBreak = false;

    struct TDeferredNote {
        qsizetype Position = 0; // just after \footnote
        int Number = 0;
        TGroupState State;
    };
    std::vector<TDeferredNote> FDeferredNotes;
    int FFootnoteCount = 0;
    int FNoteNumber = 0; // while a note is read: its number
    bool FShapeHadText = false;

    std::vector<TTableLevel> FTables;
    TRowDef FRowDef;
    TRowDef FNestedRowDef;
};

} // namespace detail

} // namespace printvane
