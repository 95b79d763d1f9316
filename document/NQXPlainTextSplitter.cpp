#include "document/NQXPlainTextSplitter.h"

#include "document/NQXCharWidthHash.h"

#include <algorithm>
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
struct TVirtualLine {
    const char16_t* Data;
    int Length; // without the CR LF

    int End() const { return Length + 2; }
    char16_t At(int AOffset) const
    {
        if (AOffset < Length)
            return Data[AOffset];
        return AOffset == Length ? kCR : kLF;
    }
};

} // namespace

TNQXPlainTextSplitter::TNQXPlainTextSplitter(const QStringList& ALines, const TNQXLineBreakSettings& ASettings,
                                             TNQXMeasureChar AMeasure)
    : FList(&ALines)
    , FLineCount(int(ALines.size()))
    , FSettings(ASettings)
    , FMeasure(std::move(AMeasure))
{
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
    const double lines = std::nearbyint(double(AHeightPixels - lineHeight) / lineHeight);
    return lines >= INT_MAX ? INT_MAX : static_cast<int>(lines);
}

QStringList TNQXPlainTextSplitter::BreakPart(int AHeightPixels, bool AForceLine)
{
    QStringList result;
    Break(AHeightPixels, AForceLine, [&](const std::vector<TSegment>& ASegments, qsizetype ALength) {
        if (ASegments.size() == 1 && ASegments[0].Line < FLineCount && ASegments[0].Start == 0
            && ASegments[0].End == Line(ASegments[0].Line).size()) {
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
                built.append(Line(s.Line).mid(s.Start, s.End - s.Start));
        result.append(built);
    });
    return result;
}

void TNQXPlainTextSplitter::BreakPartInto(int AHeightPixels, bool AForceLine, TStringList& AOut)
{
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
    QList<TStringList::TSpan> spans;
    QStringList lines; // once a line joins source lines (reflow)
    bool joined = false;
    Break(AHeightPixels, AForceLine, [&](const std::vector<TSegment>& ASegments, qsizetype ALength) {
        if (!joined && ASegments.size() == 1) {
            const TSegment& s = ASegments[0];
            const qint32 start = s.Line < FLineCount ? source[s.Line].Start + s.Start : 0;
            spans.append({start, qint32(s.End - s.Start)});
            return;
        }
        if (!joined) {
            joined = true;
            for (const TStringList::TSpan& span : spans)
                lines.append(FStrings->SharedText().mid(span.Start, span.Length));
        }
        QString built;
        built.reserve(ALength);
        for (const TSegment& s : ASegments)
            if (s.End > s.Start)
                built.append(Line(s.Line).mid(s.Start, s.End - s.Start));
        lines.append(built);
    });
    if (!joined) {
        spans.squeeze(); // thousands of parts: no room to spare in each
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
    if (AForceLine)
        maxLines = std::max(maxLines, 1);

    TNQXCharWidthHash cache;
    const int spaceWidth = FMeasure(QChar(kSpace));
    ++FMeasureCount;
    cache.SetCharWidth(QChar(kSpace), spaceWidth);
    const auto widthOf = [&](char16_t c, int k) -> qint64 {
        if (c == kTab && FSettings.Align == laLeft)
            return qint64(spaceWidth) * (FSettings.TabSize - k % FSettings.TabSize);
        int width = cache.GetCharWidth(QChar(c));
        if (width < 0) {
            width = FMeasure(QChar(c));
            ++FMeasureCount;
            cache.SetCharWidth(QChar(c), width);
        }
        return width;
    };

    const int lineCount = FLineCount;
    const qint64 W = FSettings.WidthPixels;
    TNQXTextCursor p = FCursor;
    // End of the last segment; a part starts as if one of length 0 ended at p.
    TNQXTextCursor segmentEnd = p;
    std::vector<TSegment> segments;

    while (segmentEnd.Line < lineCount && emitted < maxLines) {
        segments.clear();
        qint64 w = 0;
        qsizetype lineLength = 0;
        for (;;) {
            // Scan one segment of source line p.Line from p.Offset.
            const TNQXTextCursor start = p;
            if (start.Line >= lineCount) {
                segments.push_back({start.Line, 0, 0});
                segmentEnd = start;
                break; // at the end of the text the line is complete
            }
            const QStringView text = Line(start.Line);
            const TVirtualLine line{text.utf16(), static_cast<int>(text.size())};
            int i = start.Offset;
            int breakAt = -1;
            int spaceAt = -1;
            bool hardBreak = false;
            while (i < line.End()) {
                const char16_t c = line.At(i);
                // A line's first character is taken whatever the width.
                if (w >= W && (i > start.Offset || lineLength > 0)) {
                    if (FSettings.SpacesFirst && spaceAt >= 0)
                        breakAt = spaceAt;
                    if (breakAt >= 0) {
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
                i += (line.At(i) == kCR && i + 1 < line.End() && line.At(i + 1) == kLF) ? 2 : 1;
            } else if (w > W || (FSettings.SpacesFirst && w >= W)) {
                while (i < line.End() && line.At(i) == kSpace)
                    ++i;
            }
            p = i >= line.End() ? TNQXTextCursor{start.Line + 1, 0} : TNQXTextCursor{start.Line, i};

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
        parts.push_back(BreakPart(first ? AFirstHeightPixels : ANextHeightPixels, !first));
        first = false;
    }
    return parts;
}

} // namespace printvane
