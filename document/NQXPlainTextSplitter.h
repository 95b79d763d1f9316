// Word wrap of plain text into the lines of page parts, with the suite's own
// rules: eight break characters, TAB widths by alignment, hard breaks (CR, LF,
// form feed), spaces skipped only past an overflow, and optional reflow across
// line breaks. Characters are measured one at a time through a width cache
// that lives for one part.
//
// The text is the source lines each followed by CR LF, read in place: the
// splitter never joins or copies it, and a produced line that is a whole
// source line shares that line's storage. Lines that are stretches of one
// shared text (TStringList) give parts that are stretches of it too.
//
// Two rules make every split end, whatever the input: a line takes at least
// one character (a width too small for anything, or a break character wider
// than the width at the start of a line), and every part after the first
// takes at least one line (a page shorter than one and a half lines).
#pragma once

#include "document/NQXTextAreaSettings.h"
#include "platform/object/LibraryExport.h"
#include "platform/object/Strings.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace printvane {

// Measures one character alone on the platform.
using TNQXMeasureChar = std::function<int(QChar)>;

struct PRINTVANE_EXPORT TNQXLineBreakSettings {
    int WidthPixels = 0;
    int LineHeightPixels = 0;
    bool ReflowText = false;
    TNQXTextAlignment Align = laLeft;
    int TabSize = 8;
    // A line too long breaks at its last space that fits when it has one,
    // before any other break character: cells keep numbers and words whole.
    bool SpacesFirst = false;
};

// A position in the text: a source line and an offset in it; the offsets
// Length and Length + 1 are that line's CR and LF.
struct PRINTVANE_EXPORT TNQXTextCursor {
    int Line = 0;
    int Offset = 0;
    friend bool operator==(const TNQXTextCursor&, const TNQXTextCursor&) = default;
};

class PRINTVANE_EXPORT TNQXPlainTextSplitter {
public:
    // ALines must outlive the splitter, unchanged.
    TNQXPlainTextSplitter(const QStringList& ALines, const TNQXLineBreakSettings& ASettings,
                          TNQXMeasureChar AMeasure);
    TNQXPlainTextSplitter(const TStringList& ALines, const TNQXLineBreakSettings& ASettings,
                          TNQXMeasureChar AMeasure);

    // How many lines a part of AHeight pixels takes: 0 below one line height,
    // else (AHeight - L) / L rounded to nearest, ties to even.
    static int MaxLines(int AHeightPixels, int ALineHeightPixels);

    // The lines of the next part, AHeightPixels high, from the cursor on; the
    // cursor moves to where the following part starts. With AForceLine the
    // part takes at least one line.
    QStringList BreakPart(int AHeightPixels, bool AForceLine = false);
    // The same into AOut: as stretches of the source's shared text where
    // every line is one, else line by line.
    void BreakPartInto(int AHeightPixels, bool AForceLine, TStringList& AOut);

    // Every part: the first AFirstHeightPixels high, the others ANextHeightPixels.
    std::vector<QStringList> Split(int AFirstHeightPixels, int ANextHeightPixels);

    const TNQXTextCursor& Cursor() const { return FCursor; }
    bool AtEnd() const { return FCursor.Line >= FLineCount; }
    // Platform measurements made so far.
    qsizetype MeasureCount() const { return FMeasureCount; }

private:
    // A stretch of one source line that belongs to the line being built.
    struct TSegment {
        int Line;
        int Start;
        int End;
    };
    // One source line as UTF-16 or, from a list held as Latin-1, as bytes.
    struct TLineChars {
        const char16_t* Utf16 = nullptr;
        const unsigned char* Latin1 = nullptr;
        int Length = 0;
        char16_t At(int AIndex) const { return Latin1 ? char16_t(Latin1[AIndex]) : Utf16[AIndex]; }
        void AppendTo(QString& AOut, int AStart, int AEnd) const;
    };
    TLineChars Line(int AIndex) const;
    // Breaks the next part, handing each line's segments to AOnLine.
    void Break(int AHeightPixels, bool AForceLine,
               const std::function<void(const std::vector<TSegment>&, qsizetype)>& AOnLine);

    const QStringList* FList = nullptr;
    const TStringList* FStrings = nullptr;
    int FLineCount = 0;
    TNQXLineBreakSettings FSettings;
    TNQXMeasureChar FMeasure;
    TNQXTextCursor FCursor;
    qsizetype FMeasureCount = 0;
};

} // namespace printvane
