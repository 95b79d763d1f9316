#include "platform/export/pdf/PdfFonts_p.h"

#include "platform/graphics/MetafileRecord_p.h"
#include "platform/export/pdf/PdfContent_p.h"
#include "platform/export/pdf/TrueTypeSubset_p.h"

#include <QCryptographicHash>
#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

namespace printvane {

namespace detail {

struct TPdfFontEntry {
    QRawFont Raw;          // pixel size = units per em: outlines and advances in font units
    int Index = 0;         // F<Index + 1>
    int Id = 0;            // the Type0 font object; 0 while unused
    bool Embeddable = false;
    bool Box = false;      // Qt's face of empty boxes for what no face covers
    TTrueTypeFacts Facts;
    std::vector<double> WidthsThousandths; // per glyph, as written in /W
    std::map<quint32, QString> Used;       // glyph -> the text it stands for
    std::vector<bool> Seen;                // per glyph id: its text is known
    QHash<quint32, QByteArray> Outlines;   // not embeddable: path operators in font units

    // Glyph AGlyph is drawn and stands for AText. A glyph a shaped run made
    // (a ligature, a composed letter) stands for nothing yet; plain text may
    // say later what it stands for.
    void Use(quint32 AGlyph, QStringView AText)
    {
        const bool counted = AGlyph < Seen.size();
        if (counted && Seen[AGlyph])
            return;
        QString& text = Used[AGlyph];
        if (AText.isEmpty() || !text.isEmpty())
            return;
        text = AText.toString();
        if (counted)
            Seen[AGlyph] = true;
    }
    // The face's glyph for a character that needs no shaping (0: missing).
    // Plain text asks for the same few characters thousands of times.
    // 0 also for a character that needs shaping.
    quint32 SimpleGlyph(QChar AChar)
    {
        const ushort u = AChar.unicode();
        if (u < LatinGlyphs.size() && LatinGlyphs[u] != kUnknownGlyph)
            return LatinGlyphs[u];
        return LookUpSimpleGlyph(AChar);
    }
    // Out of line: the lookup above stays a few instructions.
    Q_NEVER_INLINE quint32 LookUpSimpleGlyph(QChar AChar)
    {
        const ushort u = AChar.unicode();
        quint32 glyph = 0;
        int count = 1;
        if (!MfIsSimpleChar(AChar) || !Raw.glyphIndexesForChars(&AChar, 1, &glyph, &count) || count != 1)
            glyph = 0;
        if (u < LatinGlyphs.size())
            LatinGlyphs[u] = glyph;
        return glyph;
    }
    static constexpr quint32 kUnknownGlyph = ~0u;
    std::array<quint32, 256> LatinGlyphs = MakeUnknownGlyphs();
    static std::array<quint32, 256> MakeUnknownGlyphs()
    {
        std::array<quint32, 256> glyphs;
        glyphs.fill(kUnknownGlyph);
        return glyphs;
    }

    // Its text is known: Use would change nothing. Inline: asked per glyph.
    bool Known(quint32 AGlyph) const { return AGlyph < Seen.size() && Seen[AGlyph]; }

    // Uses AGlyph for AText; true when the map back to Unicode then says
    // AText for it (a glyph has one entry there, whatever its contexts).
    bool Says(quint32 AGlyph, QStringView AText)
    {
        Use(AGlyph, AText);
        const auto it = Used.find(AGlyph);
        return it != Used.end() && it->second == AText;
    }
};

// Text no embedded font's map can give: invisible glyphs of a Type 3 font
// whose codes stand for whole texts (at most 256 per font).
struct TTextLayerFont {
    int Index = 0; // T<Index + 1>
    int Id = 0;
    std::vector<QString> Texts; // by code
};

namespace {

// Text layout at 72 dpi: a point is then one logical unit.
QPaintDevice* PointDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

// Qt draws characters no installed face covers with a face of empty boxes:
// no font tables, every character claimed (even a noncharacter), and no
// family (asking a raw font for it then crashes).
bool IsBoxFace(const QRawFont& ARaw)
{
    return ARaw.fontTable("head").isEmpty() && ARaw.fontTable("glyf").isEmpty() && ARaw.supportsCharacter(0xFFFFu);
}

// A face drawn emboldened or slanted reports the weight and style it is
// drawn with: its style name tells the face itself.
QString FaceKey(const QRawFont& ARaw)
{
    if (IsBoxFace(ARaw))
        return QStringLiteral("|box");
    if (!ARaw.styleName().isEmpty())
        return ARaw.familyName() + u'|' + ARaw.styleName();
    return ARaw.familyName() + u'|' + QString::number(ARaw.weight()) + u'|' + QString::number(int(ARaw.style()));
}

// The box as Qt draws it: the outline of the glyph's square, not a blot.
QPainterPath HollowBox(const QPainterPath& AGlyph)
{
    const QRectF outer = AGlyph.boundingRect();
    QPainterPath box;
    if (outer.isEmpty())
        return box;
    const double line = std::max(outer.width(), outer.height()) / 14;
    box.addRect(outer);
    box.addRect(outer.adjusted(line, line, -line, -line));
    box.setFillRule(Qt::OddEvenFill);
    return box;
}

// How far a glyph moves the pen at ASize, as the file says (embedded) or
// the face does (drawn as outlines).
double GlyphAdvance(const TPdfFontEntry& AEntry, quint32 AGlyph, double ASize)
{
    if (AEntry.Embeddable)
        return AGlyph < AEntry.WidthsThousandths.size() ? AEntry.WidthsThousandths[AGlyph] * ASize / 1000.0 : 0.0;
    QPointF advance;
    AEntry.Raw.advancesForGlyphIndexes(&AGlyph, &advance, 1);
    return advance.x() * ASize / AEntry.Facts.UnitsPerEm;
}

QByteArray OutlineOperators(const QPainterPath& APath)
{
    QByteArray ops;
    AppendPath(ops, APath);
    ops.append(APath.fillRule() == Qt::WindingFill ? "f\n" : "f*\n");
    return ops;
}

void AppendHex4(QByteArray& AOut, quint32 AValue)
{
    static const char hex[] = "0123456789ABCDEF";
    AOut.append(hex[(AValue >> 12) & 15]).append(hex[(AValue >> 8) & 15]).append(hex[(AValue >> 4) & 15]).append(hex[AValue & 15]);
}

// Glyph ids as a literal string: two bytes each, the string's own
// delimiters escaped and line ends kept from being read as one. Collected
// and appended in pieces: a page holds thousands of glyphs.
class TGlyphCodes {
public:
    explicit TGlyphCodes(QByteArray& AOut) : FOut(AOut) {}
    void Add(quint32 AGlyph)
    {
        if (FSize > int(sizeof FBytes) - 4)
            Flush();
        Put(quint8(AGlyph >> 8));
        Put(quint8(AGlyph));
    }
    // Before anything else is appended, and at the end.
    void Flush()
    {
        if (FSize == 0)
            return;
        FOut.append(FBytes, FSize);
        FSize = 0;
    }

private:
    // A byte as it stands in a literal string: the escape's letter, or 0.
    static constexpr std::array<char, 256> kEscapes = [] {
        std::array<char, 256> escapes{};
        escapes['('] = '(';
        escapes[')'] = ')';
        escapes['\\'] = '\\';
        escapes['\r'] = 'r';
        escapes['\n'] = 'n';
        return escapes;
    }();
    void Put(quint8 AByte)
    {
        if (const char escaped = kEscapes[AByte]) {
            FBytes[FSize++] = '\\';
            FBytes[FSize++] = escaped;
        } else {
            FBytes[FSize++] = char(AByte);
        }
    }
    QByteArray& FOut;
    char FBytes[512];
    int FSize = 0;
};

// Six capitals from the subset's content: the same face and glyphs give the
// same tag in every run, different subsets different tags.
QByteArray SubsetTag(const QByteArray& AName, const std::vector<quint32>& AGlyphs, int ASalt)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(AName);
    for (const quint32 glyph : AGlyphs) {
        const char bytes[4] = {char(glyph >> 24), char(glyph >> 16), char(glyph >> 8), char(glyph)};
        hash.addData(QByteArrayView(bytes, 4));
    }
    if (ASalt != 0)
        hash.addData(QByteArray::number(ASalt));
    const QByteArray digest = hash.result();
    quint64 v = qFromBigEndian<quint64>(digest.constData());
    QByteArray tag(6, 'A');
    for (int i = 0; i < 6; ++i) {
        tag[i] = char('A' + v % 26);
        v /= 26;
    }
    return tag;
}

// Emboldening strokes the outline this fraction of the em wide; slanting
// leans the glyph this far per unit of height.
constexpr double kBoldStrokeEm = 0.03;
constexpr double kSlant = 0.2;

double Thousandths(int AUnits, int AUnitsPerEm)
{
    return std::nearbyint(AUnits * 1000000.0 / std::max(1, AUnitsPerEm)) / 1000.0;
}

} // namespace

TPdfFonts::TPdfFonts(TPdfFile& AFile)
    : FFile(AFile)
{
}

TPdfFonts::~TPdfFonts() = default;

int TPdfFonts::EntryFor(const QRawFont& ARaw)
{
    const QString key = FaceKey(ARaw);
    if (auto it = FEntryByFace.constFind(key); it != FEntryByFace.constEnd())
        return *it;
    auto entry = std::make_unique<TPdfFontEntry>();
    entry->Raw = ARaw;
    entry->Index = static_cast<int>(FEntries.size());
    entry->Box = IsBoxFace(ARaw);
    entry->Embeddable = !entry->Box && ReadTrueTypeFacts(ARaw, entry->Facts) && !BuildTrueTypeSubset(ARaw, {0}).isEmpty();
    const int upem = entry->Embeddable ? entry->Facts.UnitsPerEm : std::max(16, int(ARaw.unitsPerEm()));
    entry->Facts.UnitsPerEm = upem;
    entry->Raw.setPixelSize(upem);
    const QByteArray maxp = ARaw.fontTable("maxp");
    const int glyphCount = maxp.size() >= 6 ? qFromBigEndian<quint16>(maxp.constData() + 4) : 0;
    entry->Seen.assign(static_cast<size_t>(glyphCount), false);
    if (entry->Embeddable) {
        std::vector<quint32> all(static_cast<size_t>(glyphCount));
        std::iota(all.begin(), all.end(), 0u);
        const std::vector<int> units = TrueTypeAdvanceUnits(ARaw, all);
        entry->WidthsThousandths.reserve(units.size());
        for (int u : units)
            entry->WidthsThousandths.push_back(Thousandths(u, upem));
    }
    const int index = entry->Index;
    FEntries.push_back(std::move(entry));
    FEntryByFace.insert(key, index);
    return index;
}

const TPdfFonts::TFontSlot& TPdfFonts::SlotFor(const QFont& AFont)
{
    for (auto it = FRecentSlots.begin(); it != FRecentSlots.end(); ++it)
        if (it->Font == AFont) {
            std::rotate(FRecentSlots.begin(), it, it + 1);
            return FRecentSlots.front().Slot;
        }
    QFont face = AFont;
    face.setPointSize(12);
    face.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    face.setWordSpacing(0);
    const QString key = face.key();
    auto it = FSlotByFont.find(key);
    if (it == FSlotByFont.end()) {
        TFontSlot slot;
        const QRawFont raw = QRawFont::fromFont(face);
        if (raw.isValid()) {
            slot.Entry = EntryFor(raw);
            slot.Simple = FEntries[size_t(slot.Entry)]->Embeddable;
        }
        it = FSlotByFont.insert(key, slot);
    }
    constexpr size_t kRecentFonts = 4;
    if (FRecentSlots.size() == kRecentFonts)
        FRecentSlots.pop_back();
    FRecentSlots.insert(FRecentSlots.begin(), TRecentSlot{AFont, *it});
    return FRecentSlots.front().Slot;
}

void TPdfFonts::AppendText(QByteArray& AContent, const TMfText& AText)
{
    if (AText.Text.isEmpty() || AText.PixelSize <= 0)
        return;
    const TFontSlot& slot = SlotFor(AText.Font);
    if (slot.Simple && !AText.RightToLeft && AppendSimple(AContent, AText, *FEntries[size_t(slot.Entry)]))
        return;
    AppendShaped(AContent, AText);
}

bool TPdfFonts::AppendSimple(QByteArray& AContent, const TMfText& AText, TPdfFontEntry& AEntry)
{
    const QString& text = AText.Text;
    const int n = static_cast<int>(text.size());
    FGlyphs.resize(size_t(n));
    const auto widthCount = static_cast<quint32>(AEntry.WidthsThousandths.size());
    const QChar* chars = text.constData();
    quint32* glyphs = FGlyphs.data();
    for (int i = 0; i < n; ++i) {
        const quint32 glyph = AEntry.SimpleGlyph(chars[i]);
        if (glyph == 0 || glyph >= widthCount)
            return false; // needs shaping, or missing from this face: the layout finds a fallback
        glyphs[i] = glyph;
    }
    const double size = AText.PixelSize;
    if (AEntry.Embeddable && AText.LetterSpacing == 0 && AText.WordSpacing == 0) {
        // Each glyph where the one before ends, as the reader places them.
        for (int i = 0; i < n; ++i)
            if (!AEntry.Known(FGlyphs[size_t(i)]))
                AEntry.Use(FGlyphs[size_t(i)], QStringView(text).mid(i, 1));
        AppendGlyphs(AContent, AEntry, size, AText.Baseline, FGlyphs.data(), nullptr, n,
                     Synthesis(AText.Font, AEntry, AText.Color));
        return true;
    }
    FPositions.resize(size_t(n));
    double x = 0;
    for (int i = 0; i < n; ++i) {
        FPositions[size_t(i)] = QPointF(x, 0);
        x += AEntry.WidthsThousandths[FGlyphs[size_t(i)]] * size / 1000.0 + AText.LetterSpacing;
        if (text[i] == u' ')
            x += AText.WordSpacing;
        AEntry.Use(FGlyphs[size_t(i)], QStringView(text).mid(i, 1));
    }
    AppendGlyphs(AContent, AEntry, size, AText.Baseline, FGlyphs.data(), FPositions.data(), n,
                 Synthesis(AText.Font, AEntry, AText.Color));
    return true;
}

void TPdfFonts::AppendShaped(QByteArray& AContent, const TMfText& AText)
{
    QFont font = MfTextFont(AText, 72);
    QTextLayout layout(AText.Text, font, PointDevice());
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(AText.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setLineWidth(1e7);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const double ascent = line.ascent();
    const QString& text = AText.Text;

    // Every glyph in drawing order, run by run.
    struct TRun {
        QGlyphRun Glyphs;
        QList<QPointF> Positions; // the run's, kept: asking copies them
        int Entry = 0;
        int First = 0; // index of its first glyph among all
    };
    std::vector<TRun> runs;
    int total = 0;
    for (QGlyphRun run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        if (!raw.isValid())
            continue;
        QList<quint32> ids = run.glyphIndexes();
        QList<QPointF> at = run.positions();
        const int n = static_cast<int>(std::min(ids.size(), at.size()));
        if (run.isRightToLeft()) {
            // Right to left, glyphs come right first; readers join letters
            // into words as the pen moves right, so that is how they go.
            std::vector<int> order(static_cast<size_t>(n));
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&at](int A, int B) { return at[A].x() < at[B].x(); });
            QList<quint32> sortedIds(n);
            QList<QPointF> sortedAt(n);
            for (int k = 0; k < n; ++k) {
                sortedIds[k] = ids[order[size_t(k)]];
                sortedAt[k] = at[order[size_t(k)]];
            }
            run.setGlyphIndexes(sortedIds);
            run.setPositions(sortedAt);
            at = sortedAt;
        }
        runs.push_back({run, at, EntryFor(raw), total});
        total += n;
    }
    if (total == 0)
        return;

    // Which characters each glyph draws, asked of the layout character by
    // character: shaping merges (ligatures), splits (vowel signs) and
    // reorders (right to left), and contextual forms are no character's own
    // glyph. Characters sharing a glyph form one cluster (a union-find).
    const auto n = static_cast<int>(text.size());
    std::vector<int> owner(size_t(total), -1); // glyph -> a character it draws
    std::vector<int> parent(static_cast<size_t>(n));
    std::iota(parent.begin(), parent.end(), 0);
    const auto find = [&parent](int AChar) {
        while (parent[size_t(AChar)] != AChar)
            AChar = parent[size_t(AChar)] = parent[size_t(parent[size_t(AChar)])];
        return AChar;
    };
    std::vector<bool> drawn(static_cast<size_t>(n), false);
    // Glyphs by id and place: the layout gives a character's glyphs where
    // it gave them for the whole run.
    const auto GlyphKey = [](quint32 AGlyph, const QPointF& AAt) {
        return quint64(AGlyph) << 40 ^ quint64(qint64(std::floor(AAt.x() * 16)) & 0xFFFFFFFFFF);
    };
    QMultiHash<quint64, std::pair<int, qsizetype>> located; // run, glyph in it
    for (size_t r = 0; r < runs.size(); ++r) {
        const QList<quint32> ids = runs[r].Glyphs.glyphIndexes();
        const QList<QPointF>& at = runs[r].Positions;
        for (qsizetype g = 0; g < std::min(ids.size(), at.size()); ++g)
            located.insert(GlyphKey(ids[g], at[g]), {int(r), g});
    }
    for (int i = 0; i < n;) {
        const int units = text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate() ? 2 : 1;
        for (const QGlyphRun& part : line.glyphRuns(i, units)) {
            const QList<quint32> ids = part.glyphIndexes();
            const QList<QPointF> at = part.positions();
            const QRawFont raw = part.rawFont();
            for (qsizetype k = 0; k < std::min(ids.size(), at.size()); ++k)
                for (auto it = located.constFind(GlyphKey(ids[k], at[k])); it != located.constEnd() &&
                                                                             it.key() == GlyphKey(ids[k], at[k]);
                     ++it) {
                    const TRun& run = runs[size_t(it->first)];
                    const QPointF runAt = run.Positions[it->second];
                    if (!(run.Glyphs.rawFont() == raw) || std::fabs(runAt.x() - at[k].x()) > 1e-3 ||
                        std::fabs(runAt.y() - at[k].y()) > 1e-3)
                        continue;
                    int& o = owner[size_t(run.First + it->second)];
                    if (o < 0)
                        o = i;
                    else
                        parent[size_t(find(i))] = find(o);
                    drawn[size_t(i)] = true;
                    for (int u = 1; u < units; ++u)
                        parent[size_t(i + u)] = find(i);
                }
        }
        i += units;
    }
    // A mark reads with the letter it sits on: both are one cluster.
    for (int i = 1; i < n; ++i) {
        const QChar::Category category = QChar::category(text[i].unicode());
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            parent[size_t(find(i))] = find(i - 1);
    }
    // A character without a glyph of its own (a joiner, a mark the face
    // composed) belongs to the cluster before it.
    std::vector<bool> hasGlyphs(static_cast<size_t>(n), false); // per cluster root
    for (int i = 0; i < n; ++i)
        if (drawn[size_t(i)])
            hasGlyphs[size_t(find(i))] = true;
    for (int i = 0; i < n; ++i)
        if (find(i) == i && !hasGlyphs[size_t(i)]) {
            int j = i - 1;
            while (j >= 0 && !hasGlyphs[size_t(find(j))])
                --j;
            if (j < 0)
                for (j = i + 1; j < n && !hasGlyphs[size_t(find(j))]; ++j) {
                }
            if (j >= 0 && j < n)
                parent[size_t(i)] = find(j);
        }
    std::vector<QString> clusterText(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int c = find(i);
        clusterText[size_t(c)].append(text[i]);
    }

    // Glyphs per cluster, and whether each cluster's glyphs follow one
    // another in one run (then one span can hold them).
    std::vector<int> glyphCluster(size_t(total), -1);
    std::vector<int> firstGlyph(size_t(n), -1), lastGlyph(size_t(n), -1), glyphCount(size_t(n), 0);
    for (int g = 0; g < total; ++g) {
        if (owner[size_t(g)] < 0)
            continue;
        const int c = find(owner[size_t(g)]);
        glyphCluster[size_t(g)] = c;
        if (firstGlyph[size_t(c)] < 0)
            firstGlyph[size_t(c)] = g;
        lastGlyph[size_t(c)] = g;
        ++glyphCount[size_t(c)];
    }
    const auto runOf = [&runs](int AGlyph) {
        size_t r = 0;
        while (r + 1 < runs.size() && runs[r + 1].First <= AGlyph)
            ++r;
        return r;
    };

    for (const TRun& run : runs) {
        TPdfFontEntry& entry = *FEntries[size_t(run.Entry)];
        const QList<quint32> glyphs = run.Glyphs.glyphIndexes();
        const QList<QPointF> positions = run.Glyphs.positions();
        const int count = static_cast<int>(std::min(glyphs.size(), positions.size()));
        FPositions.resize(size_t(count));
        FSpans.assign(size_t(count), TGlyphSpan());
        FSpanTexts.clear();
        // Qt's face of boxes has no size of its own; the layout's em is the text's.
        const double size = run.Glyphs.rawFont().pixelSize() > 0 ? run.Glyphs.rawFont().pixelSize() : font.pointSizeF();
        // Clusters of several characters in right-to-left text: readers
        // spread a span's text left to right over its glyphs, reversing it.
        // Their glyphs say nothing; the characters go unseen beside them,
        // each in its own place, the first on the right.
        struct TLayerCluster {
            QString Text;
            double Left = 0, Right = 0, Y = 0;
        };
        std::vector<TLayerCluster> layered;
        for (int i = 0; i < count; ++i)
            FPositions[size_t(i)] = QPointF(positions[i].x(), positions[i].y() - ascent);
        for (int i = 0; i < count; ++i) {
            const int g = run.First + i;
            const int c = glyphCluster[size_t(g)];
            entry.Use(glyphs[i], QStringView());
            if (c < 0) {
                // Drawn for no character: nothing to read, said so.
                FSpans[size_t(i)] = {int(FSpanTexts.size()), true};
                FSpanTexts.push_back(QString());
                continue;
            }
            const QString& said = clusterText[size_t(c)];
            const bool single = said.size() == 1 || (said.size() == 2 && said[0].isHighSurrogate());
            if (!single && run.Glyphs.isRightToLeft()) {
                if (g == firstGlyph[size_t(c)]) {
                    // Over the cluster's glyphs, on the baseline nearest the
                    // line's: marks sit above or below it.
                    TLayerCluster cluster{said, FPositions[size_t(i)].x(), FPositions[size_t(i)].x(),
                                          FPositions[size_t(i)].y()};
                    for (int k = i; k < count; ++k)
                        if (glyphCluster[size_t(run.First + k)] == c) {
                            const QPointF at = FPositions[size_t(k)];
                            cluster.Left = std::min(cluster.Left, at.x());
                            cluster.Right = std::max(cluster.Right, at.x() + GlyphAdvance(entry, glyphs[k], size));
                            if (std::fabs(at.y()) < std::fabs(cluster.Y))
                                cluster.Y = at.y();
                        }
                    layered.push_back(cluster);
                }
                FSpans[size_t(i)] = {int(FSpanTexts.size()), true};
                FSpanTexts.push_back(QString());
                continue;
            }
            if (glyphCount[size_t(c)] == 1) {
                // A glyph made of several characters (a ligature, a composed
                // letter) claims no map entry: plain text may say later what
                // the glyph alone stands for.
                if (!entry.Embeddable || !single || !entry.Says(glyphs[i], said)) {
                    FSpans[size_t(i)] = {int(FSpanTexts.size()), true};
                    FSpanTexts.push_back(said);
                }
                continue;
            }
            const bool together = lastGlyph[size_t(c)] - firstGlyph[size_t(c)] + 1 == glyphCount[size_t(c)] &&
                                  runOf(firstGlyph[size_t(c)]) == runOf(lastGlyph[size_t(c)]);
            if (together) {
                if (g == firstGlyph[size_t(c)]) {
                    FSpans[size_t(i)].Open = int(FSpanTexts.size());
                    FSpanTexts.push_back(said);
                }
                FSpans[size_t(i)].Close = g == lastGlyph[size_t(c)];
            } else {
                // Scattered: the first glyph says it all, the others nothing.
                FSpans[size_t(i)] = {int(FSpanTexts.size()), true};
                FSpanTexts.push_back(g == firstGlyph[size_t(c)] ? said : QString());
            }
        }
        AppendGlyphs(AContent, entry, size, AText.Baseline, glyphs.constData(),
                     FPositions.data(), count, Synthesis(font, entry, AText.Color), FSpans.data());
        for (const TLayerCluster& cluster : layered) {
            // Left to right, as the glyphs before them: readers join what
            // follows on into words.
            const QList<uint> characters = cluster.Text.toUcs4();
            const qsizetype letters = characters.size();
            const double width = std::max(cluster.Right - cluster.Left, size / 10) / double(letters);
            for (qsizetype k = letters - 1; k >= 0; --k)
                AppendTextLayer(AContent, QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[k]), 1),
                                AText.Baseline + QPointF(cluster.Left + width * double(letters - 1 - k), cluster.Y),
                                width, size);
        }
    }
}

TPdfFonts::TSynthesis TPdfFonts::Synthesis(const QFont& ARequested, const TPdfFontEntry& AFace, const QColor& AColor)
{
    // The face's own tables say what it is; the raw font may report what
    // was asked of it.
    const bool bold = AFace.Embeddable ? AFace.Facts.Bold : AFace.Raw.weight() >= QFont::DemiBold;
    const bool italic = AFace.Embeddable ? AFace.Facts.Italic || AFace.Facts.ItalicAngleDegrees != 0
                                         : AFace.Raw.style() != QFont::StyleNormal;
    TSynthesis s;
    s.Bold = ARequested.weight() >= QFont::DemiBold && !bold;
    s.Italic = ARequested.style() != QFont::StyleNormal && !italic;
    s.Color = AColor;
    return s;
}

void TPdfFonts::AppendGlyphs(QByteArray& AContent, TPdfFontEntry& AEntry, double ASize, const QPointF& AOrigin,
                             const quint32* AGlyphs, const QPointF* APositions, int ACount, const TSynthesis& ASynthesis,
                             const TGlyphSpan* ASpans)
{
    if (ACount <= 0 || ASize <= 0)
        return;
    if (ASynthesis.Bold) {
        // Saved and restored around the text: the stroke is the text's own.
        AContent.append("q ");
        AppendColour(AContent, ASynthesis.Color);
        AContent.append("RG ");
        AppendNumber(AContent, ASize * kBoldStrokeEm);
        AContent.append(" w 1 j\n");
    }
    if (!AEntry.Embeddable) {
        const double scale = ASize / AEntry.Facts.UnitsPerEm;
        for (int i = 0; i < ACount; ++i) {
            auto it = AEntry.Outlines.find(AGlyphs[i]);
            if (it == AEntry.Outlines.end()) {
                const QPainterPath path = AEntry.Raw.pathForGlyph(AGlyphs[i]);
                it = AEntry.Outlines.insert(AGlyphs[i], OutlineOperators(AEntry.Box ? HollowBox(path) : path));
            }
            if (it->size() <= 3)
                continue; // a blank glyph
            AContent.append("q ");
            // Outlines have y down, like the page: slanting moves x against y.
            AppendNumber(AContent, scale), AContent.append(" 0 ");
            AppendNumber(AContent, ASynthesis.Italic ? -kSlant * scale : 0.0), AContent.append(' ');
            AppendNumber(AContent, scale), AContent.append(' ');
            AppendNumber(AContent, AOrigin.x() + APositions[i].x()), AContent.append(' ');
            AppendNumber(AContent, AOrigin.y() + APositions[i].y()), AContent.append(" cm\n");
            if (ASynthesis.Bold) {
                // The stroke width is read in the outline's units here.
                AppendNumber(AContent, kBoldStrokeEm * AEntry.Facts.UnitsPerEm);
                AContent.append(" w\n");
                const bool evenOdd = it->endsWith("f*\n");
                AContent.append(it->constData(), it->size() - (evenOdd ? 3 : 2));
                AContent.append(evenOdd ? "B*\n" : "B\n");
            } else {
                AContent.append(*it);
            }
            AContent.append("Q\n");
        }
        if (ASynthesis.Bold)
            AContent.append("Q\n");
        // Outlines are no text: what they read as goes beside them, unseen.
        if (ASpans) {
            for (int i = 0; i < ACount; ++i) {
                if (ASpans[i].Open < 0)
                    continue;
                int last = i;
                while (!ASpans[last].Close && last + 1 < ACount)
                    ++last;
                QPointF advance;
                AEntry.Raw.advancesForGlyphIndexes(&AGlyphs[last], &advance, 1);
                const double end = APositions[last].x() + advance.x() * scale;
                AppendTextLayer(AContent, FSpanTexts[size_t(ASpans[i].Open)],
                                AOrigin + QPointF(APositions[i].x(), APositions[i].y()),
                                std::max(end - APositions[i].x(), ASize / 10), ASize);
            }
        }
        return;
    }
    if (AEntry.Id == 0)
        AEntry.Id = FFile.Reserve();
    const auto widthCount = static_cast<quint32>(AEntry.WidthsThousandths.size());

    const QByteArray matrix = ASynthesis.Italic ? QByteArray("1 0 ") + QByteArray::number(kSlant) + " -1 "
                                                : QByteArrayLiteral("1 0 0 -1 ");
    // The run's opening written in one piece: a page has thousands of runs.
    char head[4 * kFormattedNumberBytes + 64];
    const auto put = [](char* AAt, QByteArrayView ABytes) { return std::copy(ABytes.begin(), ABytes.end(), AAt); };
    char* at = put(head, "BT\n/F");
    at = FormatInt(at, AEntry.Index + 1);
    *at++ = ' ';
    at = FormatNumber(at, ASize);
    at = put(at, ASynthesis.Bold ? QByteArrayView(" Tf 2 Tr\n") : QByteArrayView(" Tf\n"));
    TGlyphCodes codes(AContent);
    if (!APositions) {
        at = put(at, matrix);
        at = FormatNumber(at, AOrigin.x());
        *at++ = ' ';
        at = FormatNumber(at, AOrigin.y());
        at = put(at, " Tm\n[(");
        AContent.append(head, at - head);
        for (int i = 0; i < ACount; ++i)
            codes.Add(AGlyphs[i]);
        codes.Flush();
        AContent.append(ASynthesis.Bold ? QByteArrayView(")]TJ\nET\nQ\n") : QByteArrayView(")]TJ\nET\n"));
        return;
    }
    AContent.append(head, at - head);
    bool open = false;
    double penX = 0;   // where the reader's pen is, relative to AOrigin
    double lineY = 0;  // the baseline offset of the current text matrix
    for (int i = 0; i < ACount; ++i) {
        const quint32 glyph = AGlyphs[i];
        const QPointF at = APositions[i];
        if (ASpans && ASpans[i].Open >= 0) {
            // What the map back to Unicode cannot say for these glyphs.
            codes.Flush();
            if (open)
                AContent.append(")]TJ\n");
            open = false;
            AContent.append("/Span<</ActualText ").append(TextString(FSpanTexts[size_t(ASpans[i].Open)])).append(">>BDC\n");
        }
        if (!open || std::fabs(at.y() - lineY) > 0.0005) {
            codes.Flush();
            if (open)
                AContent.append(")]TJ\n");
            AContent.append(matrix);
            AppendNumber(AContent, AOrigin.x() + at.x());
            AContent.append(' ');
            AppendNumber(AContent, AOrigin.y() + at.y());
            AContent.append(" Tm\n[(");
            penX = at.x();
            lineY = at.y();
            open = true;
        } else {
            // Thousandths of the font size the reader moves the pen back by.
            const double shift = (penX - at.x()) * 1000.0 / ASize;
            if (std::fabs(shift) >= 0.05) {
                codes.Flush();
                AContent.append(')');
                AppendNumber(AContent, shift);
                AContent.append('(');
                penX -= std::nearbyint(shift * 1000.0) / 1000.0 * ASize / 1000.0;
            }
        }
        codes.Add(glyph);
        penX += (glyph < widthCount ? AEntry.WidthsThousandths[glyph] : 0.0) * ASize / 1000.0;
        if (ASpans && ASpans[i].Close) {
            codes.Flush();
            AContent.append(")]TJ\nEMC\n");
            open = false;
        }
    }
    codes.Flush();
    if (open)
        AContent.append(")]TJ\n");
    AContent.append("ET\n");
    if (ASynthesis.Bold)
        AContent.append("Q\n");
}

void TPdfFonts::AppendTextLayer(QByteArray& AContent, const QString& AText, const QPointF& ABaseline,
                                double AWidth, double ASize)
{
    if (AText.isEmpty() || ASize <= 0)
        return;
    auto it = FLayerCodes.constFind(AText);
    if (it == FLayerCodes.constEnd()) {
        if (FLayerFonts.empty() || FLayerFonts.back().Texts.size() == 256) {
            TTextLayerFont font;
            font.Index = static_cast<int>(FLayerFonts.size());
            font.Id = FFile.Reserve();
            FLayerFonts.push_back(std::move(font));
        }
        TTextLayerFont& font = FLayerFonts.back();
        it = FLayerCodes.insert(AText, {font.Index, static_cast<int>(font.Texts.size())});
        font.Texts.push_back(AText);
    }
    // One code as wide as the glyphs it reads for, an em high; drawn in
    // the invisible mode, which the saved state keeps to itself.
    AContent.append("q BT 3 Tr /T");
    AppendInt(AContent, it->first + 1);
    AContent.append(" 1 Tf ");
    AppendNumber(AContent, AWidth * 2);
    AContent.append(" 0 0 ");
    AppendNumber(AContent, -ASize);
    AContent.append(' ');
    AppendNumber(AContent, ABaseline.x());
    AContent.append(' ');
    AppendNumber(AContent, ABaseline.y());
    AContent.append(" Tm <");
    static const char hex[] = "0123456789ABCDEF";
    AContent.append(hex[(it->second >> 4) & 15]).append(hex[it->second & 15]);
    AContent.append("> Tj ET Q\n");
}

void TPdfFonts::WriteTextLayers()
{
    for (const TTextLayerFont& font : FLayerFonts) {
        const int count = static_cast<int>(font.Texts.size());
        const int proc = FFile.Reserve();
        const int toUnicode = FFile.Reserve();
        // Every code draws nothing and advances half a unit of text space:
        // readers guess a Type 3 font's scale from its widths, taking half
        // a unit for an average letter.
        FFile.WriteStream(proc, QByteArray(), QByteArray("500 0 d0\n"), false);
        QByteArray dict("<</Type/Font/Subtype/Type3/FontBBox[0 -200 1000 800]/FontMatrix[0.001 0 0 0.001 0 0]"
                        "/Resources<<>>/CharProcs<<");
        QByteArray differences("[0");
        QByteArray widths("[");
        for (int code = 0; code < count; ++code) {
            QByteArray name("/c");
            AppendInt(name, code);
            dict.append(name).append(' ');
            AppendInt(dict, proc);
            dict.append(" 0 R");
            differences.append(name);
            widths.append(code ? " 500" : "500");
        }
        dict.append(">>/Encoding<</Type/Encoding/Differences").append(differences).append("]>>/FirstChar 0/LastChar ");
        AppendInt(dict, count - 1);
        dict.append("/Widths").append(widths).append("]/ToUnicode ");
        AppendInt(dict, toUnicode);
        dict.append(" 0 R>>");
        FFile.WriteObject(font.Id, dict);

        QByteArray cmap("/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                        "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
                        "1 begincodespacerange\n<00><FF>\nendcodespacerange\n");
        for (int start = 0; start < count; start += 100) {
            const int end = std::min(count, start + 100);
            AppendInt(cmap, end - start);
            cmap.append(" beginbfchar\n");
            for (int code = start; code < end; ++code) {
                static const char hex[] = "0123456789ABCDEF";
                cmap.append('<').append(hex[(code >> 4) & 15]).append(hex[code & 15]).append("><");
                for (QChar c : font.Texts[size_t(code)])
                    AppendHex4(cmap, c.unicode());
                cmap.append(">\n");
            }
            cmap.append("endbfchar\n");
        }
        cmap.append("endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n");
        FFile.WriteStream(toUnicode, QByteArray(), cmap);
    }
}

QByteArray TPdfFonts::ResourceEntries() const
{
    QByteArray out;
    for (const TTextLayerFont& font : FLayerFonts) {
        out.append("/T");
        AppendInt(out, font.Index + 1);
        out.append(' ');
        AppendInt(out, font.Id);
        out.append(" 0 R");
    }
    for (const auto& entry : FEntries) {
        if (entry->Id == 0)
            continue;
        out.append("/F");
        AppendInt(out, entry->Index + 1);
        out.append(' ');
        AppendInt(out, entry->Id);
        out.append(" 0 R");
    }
    return out;
}

void TPdfFonts::WriteFonts()
{
    for (auto& entry : FEntries)
        if (entry->Id != 0)
            WriteFont(*entry);
    WriteTextLayers();
}

void TPdfFonts::WriteFont(TPdfFontEntry& AEntry)
{
    const TTrueTypeFacts& facts = AEntry.Facts;
    const int upem = facts.UnitsPerEm;
    QByteArray name = facts.PostScriptName.toLatin1();
    if (name.isEmpty())
        name = AEntry.Raw.familyName().toLatin1();
    name = NameToken(name);

    std::vector<quint32> glyphs;
    glyphs.reserve(AEntry.Used.size());
    for (const auto& used : AEntry.Used)
        glyphs.push_back(used.first);
    // Two subsets of one name (faces sharing a PostScript name) must not share a tag.
    QByteArray base;
    for (int salt = 0; base.isEmpty() || FBaseNames.contains(base); ++salt)
        base = SubsetTag(name, glyphs, salt) + '+' + name;
    FBaseNames.insert(base);

    const int descendant = FFile.Reserve();
    const int descriptor = FFile.Reserve();
    const int program = FFile.Reserve();
    const int toUnicode = FFile.Reserve();
    const QByteArray subset = BuildTrueTypeSubset(AEntry.Raw, glyphs);

    QByteArray type0("<</Type/Font/Subtype/Type0/BaseFont/");
    type0.append(base).append("/Encoding/Identity-H/DescendantFonts[");
    AppendInt(type0, descendant);
    type0.append(" 0 R]/ToUnicode ");
    AppendInt(type0, toUnicode);
    type0.append(" 0 R>>");
    FFile.WriteObject(AEntry.Id, type0);

    // Widths of the glyphs used, consecutive ids grouped.
    QByteArray widths("[");
    quint32 previous = 0;
    bool open = false;
    for (quint32 g : glyphs) {
        const double w = g < AEntry.WidthsThousandths.size() ? AEntry.WidthsThousandths[g] : 0.0;
        if (!open || g != previous + 1) {
            if (open)
                widths.append(']');
            AppendInt(widths, g);
            widths.append('[');
            open = true;
        } else {
            widths.append(' ');
        }
        AppendNumber(widths, w);
        previous = g;
    }
    if (open)
        widths.append(']');
    widths.append(']');

    QByteArray cid("<</Type/Font/Subtype/CIDFontType2/BaseFont/");
    cid.append(base).append("/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ");
    AppendInt(cid, descriptor);
    cid.append(" 0 R/CIDToGIDMap/Identity/DW 0/W ").append(widths).append(">>");
    FFile.WriteObject(descendant, cid);

    auto scaled = [upem](int AUnits) {
        QByteArray n;
        AppendNumber(n, std::nearbyint(AUnits * 1000.0 / upem));
        return n;
    };
    int flags = 4; // symbolic: glyphs are addressed by id, not by a standard encoding
    if (facts.FixedPitch)
        flags |= 1;
    if (facts.Serif)
        flags |= 2;
    if (facts.Italic || facts.ItalicAngleDegrees != 0)
        flags |= 64;
    QByteArray desc("<</Type/FontDescriptor/FontName/");
    desc.append(base).append("/Flags ");
    AppendInt(desc, flags);
    desc.append("/FontBBox[")
        .append(scaled(facts.XMinUnits)).append(' ').append(scaled(facts.YMinUnits)).append(' ')
        .append(scaled(facts.XMaxUnits)).append(' ').append(scaled(facts.YMaxUnits))
        .append("]/ItalicAngle ");
    AppendNumber(desc, facts.ItalicAngleDegrees);
    desc.append("/Ascent ").append(scaled(facts.AscentUnits));
    desc.append("/Descent ").append(scaled(facts.DescentUnits));
    desc.append("/CapHeight ").append(scaled(facts.CapHeightUnits));
    desc.append(facts.Bold ? "/StemV 120" : "/StemV 80");
    if (!subset.isEmpty()) {
        desc.append("/FontFile2 ");
        AppendInt(desc, program);
        desc.append(" 0 R");
    }
    desc.append(">>");
    FFile.WriteObject(descriptor, desc);

    QByteArray length1("/Length1 ");
    AppendInt(length1, subset.size());
    FFile.WriteStream(program, length1, subset);

    // The map back to text: one entry per glyph that stands for characters.
    QByteArray cmap("/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                    "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
                    "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n");
    std::vector<std::pair<quint32, QString>> mapped;
    for (const auto& [glyph, text] : AEntry.Used)
        if (!text.isEmpty())
            mapped.emplace_back(glyph, text);
    for (size_t start = 0; start < mapped.size(); start += 100) {
        const size_t end = std::min(mapped.size(), start + 100);
        AppendInt(cmap, static_cast<long long>(end - start));
        cmap.append(" beginbfchar\n");
        for (size_t i = start; i < end; ++i) {
            cmap.append('<');
            AppendHex4(cmap, mapped[i].first);
            cmap.append("><");
            for (QChar c : mapped[i].second)
                AppendHex4(cmap, c.unicode());
            cmap.append(">\n");
        }
        cmap.append("endbfchar\n");
    }
    cmap.append("endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n");
    FFile.WriteStream(toUnicode, QByteArray(), cmap);
}

} // namespace detail

} // namespace printvane
