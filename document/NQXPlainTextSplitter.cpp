/*
 * Breaks source lines into the lines of successive page parts, keeping a cursor so each call
 * continues where the last one stopped. Break scans the text, measuring characters through a
 * per-call cache. It cuts lines at width overflows or hard breaks and hands each finished line to
 * a callback as segments of source lines. BreakPart turns the segments into strings. BreakPartInto
 * records them as spans of the shared source text until a line joins several source lines. Split
 * repeats BreakPart until the cursor passes the last line.
 */
#include "document/NQXPlainTextSplitter.h"

#include "document/NQXCharWidthHash.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace printvane {

namespace {

constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;
constexpr char16_t kFF = 12;
constexpr char16_t kTab = 9;
constexpr char16_t kSpace = 32;

bool IsHardBreak(char16_t c)
{
    return c == kCR || c == kLF || c == kFF;
}

// TAB , . = - ; + and space.
bool IsBreakChar(char16_t c)
{
    switch (c) {
    case kTab: case u',': case u'.': case u'=': case u'-': case u';': case u'+': case kSpace:
        return true;
    default:
        return false;
    }
}

// One source line as the scanner sees it: its text, then CR and LF.
template <class TLine>
struct TVirtualLine {
    TLine Chars; // Length without the CR LF

    int End() const { return Chars.Length + 2; }
    char16_t At(int AOffset) const
    {
        if (AOffset < Chars.Length)
            return Chars.At(AOffset);
        // Offsets past the text read as CR, then LF, so a line's end is found by the same
        // hard-break test as an embedded CR, LF or form feed.
        return AOffset == Chars.Length ? kCR : kLF;
    }
};

} // namespace

void TNQXPlainTextSplitter::TLineChars::AppendTo(QString& AOut, int AStart, int AEnd) const
{
    if (AEnd <= AStart)
        return;
    if (Latin1)
        AOut.append(QLatin1StringView(reinterpret_cast<const char*>(Latin1) + AStart, AEnd - AStart));
    else
        AOut.append(QStringView(Utf16 + AStart, AEnd - AStart));
}

TNQXPlainTextSplitter::TLineChars TNQXPlainTextSplitter::Line(int AIndex) const
{
    TLineChars line;
    if (FList) {
        const QString& text = FList->at(AIndex);
        line.Utf16 = reinterpret_cast<const char16_t*>(text.utf16());
        line.Length = int(text.size());
    } else if (FStrings->HoldsLatin1()) {
        const QByteArrayView text = FStrings->Latin1View(AIndex);
        line.Latin1 = reinterpret_cast<const unsigned char*>(text.data());
        line.Length = int(text.size());
    } else {
        const QStringView text = FStrings->View(AIndex);
        line.Utf16 = reinterpret_cast<const char16_t*>(text.utf16());
        line.Length = int(text.size());
    }
    return line;
}

TNQXPlainTextSplitter::TNQXPlainTextSplitter(const QStringList& ALines, const TNQXLineBreakSettings& ASettings,
                                             TNQXMeasureChar AMeasure)
    : FList(&ALines)
    , FLineCount(int(ALines.size()))
    , FSettings(ASettings)
    , FMeasure(std::move(AMeasure))
{
    // Clamped to at least 1 so the tab width in Break never takes a remainder by zero.
    FSettings.TabSize = std::max(1, FSettings.TabSize);
}

TNQXPlainTextSplitter::TNQXPlainTextSplitter(const TStringList& ALines, const TNQXLineBreakSettings& ASettings,
                                             TNQXMeasureChar AMeasure)
    : FStrings(&ALines)
    , FLineCount(ALines.Count())
    , FSettings(ASettings)
    , FMeasure(std::move(AMeasure))
{
    FSettings.TabSize = std::max(1, FSettings.TabSize);
}

int TNQXPlainTextSplitter::MaxLines(int AHeightPixels, int ALineHeightPixels)
{
    const int lineHeight = std::max(1, ALineHeightPixels);
    if (AHeightPixels < lineHeight)
        return 0;
    // Example: height 50 and line height 20 give (50 - 20) / 20 = 1.5, rounded to 2; height 45
    // gives 1.25, so 1.
    const double lines = std::nearbyint(double(AHeightPixels - lineHeight) / lineHeight);
    return lines >= INT_MAX ? INT_MAX : static_cast<int>(lines);
}

QStringList TNQXPlainTextSplitter::BreakPart(int AHeightPixels, bool AForceLine)
{
    QStringList result;
    // A single segment spanning a whole stored line reuses that line's string. The empty segment
    // past the last line has Line == FLineCount and is built as an empty string.
    Break(AHeightPixels, AForceLine, [&](const std::vector<TSegment>& ASegments, qsizetype ALength) {
        if (ASegments.size() == 1 && ASegments[0].Line < FLineCount && ASegments[0].Start == 0
            && ASegments[0].End == Line(ASegments[0].Line).Length) {
            if (FList)
                result.append(FList->at(ASegments[0].Line)); // shared, not copied
            else
                result.append(FStrings->Get(ASegments[0].Line));
            return;
        }
        QString built;
        built.reserve(ALength);
        for (const TSegment& s : ASegments)
            if (s.End > s.Start)
                Line(s.Line).AppendTo(built, s.Start, s.End);
        result.append(built);
    });
    return result;
}

void TNQXPlainTextSplitter::BreakPartInto(int AHeightPixels, bool AForceLine, TStringList& AOut)
{
    // Without spans in the source there is no shared text to point into, so the part is stored
    // line by line.
    if (!FStrings || !FStrings->HoldsSpans()) {
        const QStringList lines = BreakPart(AHeightPixels, AForceLine);
        AOut.SetSpans(QString(), {});
        AOut.BeginUpdate();
        for (const QString& line : lines)
            AOut.Add(line);
        AOut.EndUpdate();
        return;
    }
    const QList<TStringList::TSpan>& source = FStrings->Spans();
    const bool latin1 = FStrings->HoldsLatin1();
    QList<TStringList::TSpan> spans;
    QStringList lines; // once a line joins source lines (reflow)
    bool joined = false;
    Break(AHeightPixels, AForceLine, [&](const std::vector<TSegment>& ASegments, qsizetype ALength) {
        // Single-segment lines become spans of the shared text, offset by the source line's own
        // span start; the empty segment past the end gets start 0 and length 0.
        if (!joined && ASegments.size() == 1) {
            const TSegment& s = ASegments[0];
            const qint32 start = s.Line < FLineCount ? source[s.Line].Start + s.Start : 0;
            spans.append({start, qint32(s.End - s.Start)});
            return;
        }
        // The first line made of several segments ends span mode. The spans so far become strings
        // so the output keeps its order, and every later line is built as a string.
        if (!joined) {
            joined = true;
            for (const TStringList::TSpan& span : spans)
                lines.append(latin1 ? QString::fromLatin1(FStrings->SharedLatin1().constData() + span.Start, span.Length)
                                    : FStrings->SharedText().mid(span.Start, span.Length));
        }
        QString built;
        built.reserve(ALength);
        for (const TSegment& s : ASegments)
            if (s.End > s.Start)
                Line(s.Line).AppendTo(built, s.Start, s.End);
        lines.append(built);
    });
    if (!joined) {
        spans.squeeze(); // thousands of parts: no room to spare in each
        if (latin1)
            AOut.SetLatin1Spans(FStrings->SharedLatin1(), std::move(spans));
        else
            AOut.SetSpans(FStrings->SharedText(), std::move(spans));
        return;
    }
    AOut.SetSpans(QString(), {});
    AOut.BeginUpdate();
    for (const QString& line : lines)
        AOut.Add(line);
    AOut.EndUpdate();
}

void TNQXPlainTextSplitter::Break(int AHeightPixels, bool AForceLine,
                                  const std::function<void(const std::vector<TSegment>&, qsizetype)>& AOnLine)
{
    int emitted = 0;
    int maxLines = MaxLines(AHeightPixels, FSettings.LineHeightPixels);
    // Split forces this for every part after the first, so a page shorter than one and a half
    // lines still takes a line and splitting ends.
    if (AForceLine)
        maxLines = std::max(maxLines, 1);

    TNQXCharWidthHash cache;
    // Measured up front because left-aligned tabs are sized in spaces.
    const int spaceWidth = FMeasure(QChar(kSpace));
    ++FMeasureCount;
    cache.SetCharWidth(QChar(kSpace), spaceWidth);
    // Every character of the text asks: the first 256 are answered from an
    // array in front of the hash.
    std::array<int, 256> latinWidths;
    latinWidths.fill(-1);
    const auto widthOf = [&](char16_t c, int k) -> qint64 {
        if (c == kTab && FSettings.Align == laLeft)
            return qint64(spaceWidth) * (FSettings.TabSize - k % FSettings.TabSize);
        if (c < latinWidths.size() && latinWidths[c] >= 0)
            return latinWidths[c];
        int width = cache.GetCharWidth(QChar(c));
        if (width < 0) {
            width = FMeasure(QChar(c));
            ++FMeasureCount;
            cache.SetCharWidth(QChar(c), width);
        }
        if (c < latinWidths.size())
            latinWidths[c] = width;
        return width;
    };

    const int lineCount = FLineCount;
    const qint64 W = FSettings.WidthPixels;
    TNQXTextCursor p = FCursor;
    // End of the last segment; a part starts as if one of length 0 ended at p.
    TNQXTextCursor segmentEnd = p;
    std::vector<TSegment> segments;

    // Each pass builds one output line; the loop stops at maxLines or once a segment has been
    // closed past the last source line.
    while (segmentEnd.Line < lineCount && emitted < maxLines) {
        segments.clear();
        qint64 w = 0;
        qsizetype lineLength = 0;
        for (;;) {
            // Scan one segment of source line p.Line from p.Offset.
            const TNQXTextCursor start = p;
            // Past the last source line, the line being built is closed with an empty segment, and
            // that segmentEnd ends the outer loop.
            if (start.Line >= lineCount) {
                segments.push_back({start.Line, 0, 0});
                segmentEnd = start;
                break; // at the end of the text the line is complete
            }
            const TVirtualLine<TLineChars> line{Line(start.Line)};
            int i = start.Offset;
            int breakAt = -1;
            int spaceAt = -1;
            bool hardBreak = false;
            const unsigned char* const latin1 = line.Chars.Latin1;
            while (i < line.End()) {
                // Printable Latin-1 characters already measured, as the
                // steps below would take them, until one needs more.
                if (latin1) {
                    while (i < line.Chars.Length && !(w >= W && (i > start.Offset || lineLength > 0))) {
                        const unsigned char b = latin1[i];
                        if (b < kSpace || latinWidths[b] < 0)
                            break;
                        if (IsBreakChar(b))
                            breakAt = i;
                        if (b == kSpace)
                            spaceAt = i;
                        w += latinWidths[b];
                        ++i;
                    }
                }
                const char16_t c = line.At(i);
                // A line's first character is taken whatever the width.
                if (w >= W && (i > start.Offset || lineLength > 0)) {
                    // On overflow the line is cut before the last break character seen, or with
                    // SpacesFirst before the last space. Example: every character is 10 wide and W
                    // = 45. In "ab cdef", w reaches 50 at 'e', the cut goes back to the space at 2
                    // and the line is "ab". Since w > W, the space is then skipped, so the next
                    // line starts at 'c'.
                    if (FSettings.SpacesFirst && spaceAt >= 0)
                        breakAt = spaceAt;
                    if (breakAt >= 0) {
                        // Cutting at the segment's first offset with nothing yet on the line would
                        // emit an empty line and make no progress, so the overflow position is
                        // kept instead. A leading space past the width is the exception: it is cut
                        // there and then skipped.
                        const bool noProgress = breakAt == start.Offset && lineLength == 0
                            && !(w > W && line.At(start.Offset) == kSpace);
                        if (!noProgress)
                            i = breakAt;
                    }
                    break;
                }
                if (IsHardBreak(c)) {
                    hardBreak = true;
                    break;
                }
                if (IsBreakChar(c))
                    breakAt = i;
                if (c == kSpace)
                    spaceAt = i;
                w += widthOf(c, i - start.Offset);
                ++i;
            }
            segments.push_back({start.Line, start.Offset, i});
            lineLength += i - start.Offset;
            segmentEnd = {start.Line, i};

            if (hardBreak) {
                // A CR LF pair is consumed together; a lone CR, LF or form feed counts as one
                // break.
                i += (line.At(i) == kCR && i + 1 < line.End() && line.At(i + 1) == kLF) ? 2 : 1;
            } else if (w > W || (FSettings.SpacesFirst && w >= W)) {
                while (i < line.End() && line.At(i) == kSpace)
                    ++i;
            }
            p = i >= line.End() ? TNQXTextCursor{start.Line + 1, 0} : TNQXTextCursor{start.Line, i};

            // A line continues onto the next source line only after a hard break with ReflowText
            // and while width is left; the carried w gives the joined text one width budget.
            const bool more = p.Line < lineCount && w < W && (!hardBreak || FSettings.ReflowText);
            if (!more)
                break;
        }

        AOnLine(segments, lineLength);
        ++emitted;
    }
    FCursor = p;
}

std::vector<QStringList> TNQXPlainTextSplitter::Split(int AFirstHeightPixels, int ANextHeightPixels)
{
    std::vector<QStringList> parts;
    bool first = true;
    while (!AtEnd()) {
        // The first part may take no lines when its height is below one line height.
        parts.push_back(BreakPart(first ? AFirstHeightPixels : ANextHeightPixels, !first));
        first = false;
    }
    return parts;
}

} // namespace printvane
