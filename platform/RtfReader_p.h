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

#include <cstdint>
#include <vector>

class QTextDocument;
class QTextTable;

namespace RtfDetail {

// Nesting deeper than this keeps counting braces but no longer saves state.
constexpr int kMaxSavedDepth = 4096;
// Rows of more cells than this put the surplus into the last cell.
constexpr int kMaxTableColumns = 63;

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
};

struct TGroupState {
    TCharState Char;
    TParaState Para;
    int SkipAfterUnicode = 1; // \uc
    TDestination Destination = TDestination::Text;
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
    void EnterTableCell();
    void StartTable();
    void NewRow();
    void NextCell();
    void EnterCell();
    void ExitTable();
    void EndParagraph(bool APageBreak);
    void EndCell();
    void EndRow();
    void ApplyBlockFormat();
    void Finish();
    void FinishPicture();
    void ReportPictures() const;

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

    QString FRun;
    TCharState FRunState;
    bool FPendingParagraph = false;
    bool FPendingPageBreak = false;
    bool FBlockPageBreak = false;

    QTextTable* FTable = nullptr;
    int FRow = 0;
    int FColumn = 0;
    bool FCellEnded = false;
    bool FRowEnded = false;
    int FRowDefinitionCells = 0;
};

} // namespace RtfDetail
