// TrueType facts and subsets for embedding fonts in PDF files.
//
// Glyph ids stay as they are (the PDF side maps CID = glyph id), so the subset
// keeps every table indexed by glyph id at full length and only empties the
// outlines nobody uses. Every table comes from the font and may be hostile:
// each read is bounds-checked and a malformed required table gives no subset.
#include "platform/export/pdf/TrueTypeSubset_p.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace printvane {

namespace {

// A table's bytes; reads outside it yield 0, callers check sizes where it matters.
struct TTable {
    // Points into the QByteArray given to the constructor and does not own it; callers keep those
    // bytes in a named local for as long as the table is read.
    const uchar* Data;
    qint64 Size;

    explicit TTable(const QByteArray& ABytes)
        : Data(reinterpret_cast<const uchar*>(ABytes.constData())), Size(ABytes.size())
    {
    }
    // Written as AOffset <= Size - ALength so that a huge offset from the font cannot overflow.
    // With Size 54, Has(50, 2) holds and Has(53, 2) does not.
    bool Has(qint64 AOffset, qint64 ALength) const { return AOffset >= 0 && ALength >= 0 && AOffset <= Size - ALength; }
    quint16 U16(qint64 AOffset) const { return Has(AOffset, 2) ? qFromBigEndian<quint16>(Data + AOffset) : 0; }
    qint16 S16(qint64 AOffset) const { return qint16(U16(AOffset)); }
    quint32 U32(qint64 AOffset) const { return Has(AOffset, 4) ? qFromBigEndian<quint32>(Data + AOffset) : 0; }
};

// Reads at fixed offsets go unchecked for meaning once a table is at least this long; shorter
// 'head' or 'hhea' tables are refused.
constexpr qint64 KHeadSize = 54;
constexpr qint64 KHheaSize = 36;
constexpr qint64 KPostHeaderSize = 32;

// Offsets into 'head'.
constexpr int KHeadCheckSumAdjustment = 8;
constexpr int KHeadIndexToLocFormat = 50;

constexpr quint32 KChecksumMagic = 0xB1B0AFBA;

// Rounds up to a multiple of 4: 5 gives 8, 8 stays 8, 0 stays 0.
constexpr qint64 Pad4(qint64 ALength)
{
    return (ALength + 3) & ~qint64(3);
}

// The subset's tables, in the directory's (binary tag) order.
constexpr std::array<const char*, 13> KTags = {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea",
                                               "hmtx", "loca", "maxp", "name", "post", "prep"};
// Indices into KTags, in the same order; the static_assert below checks only that the counts
// match.
enum TTableIndex { tOS2, tCmap, tCvt, tFpgm, tGlyf, tHead, tHhea, tHmtx, tLoca, tMaxp, tName, tPost, tPrep };
static_assert(tPrep + 1 == KTags.size());

// Packs the four characters big-endian, so comparing values compares tags byte by byte; "OS/2"
// sorts before "cmap" because capitals come first.
constexpr quint32 TagValue(const char* ATag)
{
    return quint32(uchar(ATag[0])) << 24 | quint32(uchar(ATag[1])) << 16 | quint32(uchar(ATag[2])) << 8
        | quint32(uchar(ATag[3]));
}

constexpr bool TagsSorted()
{
    for (size_t i = 1; i < KTags.size(); ++i)
        if (TagValue(KTags[i - 1]) >= TagValue(KTags[i]))
            return false;
    return true;
}
static_assert(TagsSorted(), "a font's table directory must be sorted by tag");

// Sums big-endian 32-bit words, wrapping modulo 2^32; APaddedLength must be a multiple of 4 and
// every byte up to it readable.
quint32 Checksum(const uchar* AData, qint64 APaddedLength)
{
    quint32 sum = 0;
    for (qint64 i = 0; i < APaddedLength; i += 4)
        sum += qFromBigEndian<quint32>(AData + i);
    return sum;
}

// PDF names and PostScript names share these limits; anything else is dropped.
bool PostScriptNameChar(uint ACode)
{
    // Rejects space and control codes, DEL and above, and the delimiter characters listed.
    return ACode > 32 && ACode < 127 && !std::strchr("()<>[]{}/%", int(ACode));
}

// Name id 6; Windows records first (UTF-16), then Macintosh Roman, then Unicode.
QString ReadPostScriptName(const TTable& AName)
{
    // The header holds the record count at 2 and the string storage offset at 4; 12-byte records
    // start at 6.
    const int count = AName.U16(2);
    const qint64 stringsOffset = AName.U16(4);
    QString best;
    int bestRank = 0;
    for (int i = 0; i < count; ++i) {
        const qint64 record = 6 + 12 * qint64(i);
        if (!AName.Has(record, 12))
            break;
        const quint16 platform = AName.U16(record), encoding = AName.U16(record + 2);
        const quint16 nameId = AName.U16(record + 6), length = AName.U16(record + 8);
        const qint64 start = stringsOffset + AName.U16(record + 10);
        // Windows ranks 3, Macintosh Roman 2, Unicode 1, others 0. Because bestRank starts at 0,
        // rank-0 records are always skipped; only a strictly higher rank replaces the name, so the
        // first usable record of the best platform wins.
        const int rank = platform == 3 ? 3 : platform == 1 && encoding == 0 ? 2 : platform == 0 ? 1 : 0;
        if (nameId != 6 || rank <= bestRank || !AName.Has(start, length))
            continue;
        QString name;
        const bool wide = platform != 1;
        // For 16-bit text, at + 1 must stay inside the string, so an odd trailing byte is ignored;
        // surrogate halves exceed 126 and are dropped.
        for (qint64 at = start; at + (wide ? 1 : 0) < start + length; at += wide ? 2 : 1) {
            const uint code = wide ? AName.U16(at) : AName.Data[at];
            if (PostScriptNameChar(code))
                name += QChar(char16_t(code));
        }
        // A record whose characters were all dropped does not count, so a lower-ranked record can
        // still supply the name.
        if (!name.isEmpty()) {
            best = name;
            bestRank = rank;
        }
    }
    return best;
}

// Reads glyph data ranges from 'loca', checked against 'glyf'.
struct TLocations {
    TTable Loca;
    bool Long;
    qint64 GlyfSize;

    qint64 Offset(quint32 AIndex) const
    {
        // Short offsets are stored halved in 16 bits, hence the doubling; an index past the table
        // reads 0.
        return Long ? qint64(Loca.U32(4 * qint64(AIndex))) : 2 * qint64(Loca.U16(2 * qint64(AIndex)));
    }
    // Glyph g occupies [offset(g), offset(g + 1)) in 'glyf'; the range must not run backwards or
    // past the table. Callers need loca to hold one entry more than the glyph count.
    bool Range(quint32 AGlyph, qint64& AStart, qint64& AEnd) const
    {
        AStart = Offset(AGlyph);
        AEnd = Offset(AGlyph + 1);
        return AStart <= AEnd && AEnd <= GlyfSize;
    }
};

// Composite glyph flags.
constexpr quint16 KArgsAreWords = 0x0001;
constexpr quint16 KHaveScale = 0x0008;
constexpr quint16 KMoreComponents = 0x0020;
constexpr quint16 KHaveXYScale = 0x0040;
constexpr quint16 KHaveTwoByTwo = 0x0080;

// Marks the glyphs to keep: the requested ones, glyph 0 and every component of
// a composite, to any depth. The marks stop cycles. False on a bad 'loca' range.
bool MarkKeptGlyphs(const TTable& AGlyf, const TLocations& ALocations, quint32 ANumGlyphs,
                    const std::vector<quint32>& AGlyphs, std::vector<quint8>& AKeep)
{
    // One flag per glyph id; ids at or past ANumGlyphs are never marked, so out-of-range requests
    // are ignored.
    AKeep.assign(ANumGlyphs, 0);
    std::vector<quint32> pending;
    pending.reserve(AGlyphs.size() + 16);
    const auto mark = [&](quint32 AGlyph) {
        if (AGlyph < ANumGlyphs && !AKeep[AGlyph]) {
            AKeep[AGlyph] = 1;
            pending.push_back(AGlyph);
        }
    };
    mark(0);
    for (const quint32 glyph : AGlyphs)
        mark(glyph);
    // Works as a stack. mark pushes a glyph only when it first sets its flag, so the loop runs at
    // most ANumGlyphs times even when components refer to each other.
    while (!pending.empty()) {
        const quint32 glyph = pending.back();
        pending.pop_back();
        qint64 start = 0, end = 0;
        if (!ALocations.Range(glyph, start, end))
            return false;
        // The glyph header is 10 bytes; a negative contour count marks a composite, and only
        // composites name components.
        if (end - start < 10 || AGlyf.S16(start) >= 0)
            continue;
        // A truncated component list ends the walk; the glyph is copied as the font has it.
        for (qint64 at = start + 10; at + 4 <= end;) {
            const quint16 flags = AGlyf.U16(at);
            mark(AGlyf.U16(at + 2));
            // Each component holds flags and a glyph id (4 bytes), arguments of 2 or 4 bytes, then
            // an optional 2, 4 or 8-byte transform. Flags 0x0021 (word arguments, more components)
            // move at on by 8.
            at += 4 + ((flags & KArgsAreWords) ? 4 : 2);
            at += (flags & KHaveScale) ? 2 : (flags & KHaveXYScale) ? 4 : (flags & KHaveTwoByTwo) ? 8 : 0;
            if (!(flags & KMoreComponents))
                break;
        }
    }
    return true;
}

} // namespace

// Builds the facts in a local and assigns them only on success, so AFacts is untouched when false
// is returned. Non-empty 'glyf' and 'loca' tables are what mark TrueType outlines.
bool ReadTrueTypeFacts(const QRawFont& AFont, TTrueTypeFacts& AFacts)
{
    const QByteArray headBytes = AFont.fontTable("head"), hheaBytes = AFont.fontTable("hhea");
    const TTable head(headBytes), hhea(hheaBytes);
    if (AFont.fontTable("glyf").isEmpty() || AFont.fontTable("loca").isEmpty() || head.Size < KHeadSize
        || hhea.Size < KHheaSize)
        return false;
    // Everything downstream divides by it.
    const int unitsPerEm = head.U16(18);
    if (unitsPerEm < 16 || unitsPerEm > 16384)
        return false;

    TTrueTypeFacts facts;
    facts.UnitsPerEm = unitsPerEm;
    // The bounding box sits at 36 to 42 and macStyle at 44, where bit 0 is bold and bit 1 italic.
    facts.XMinUnits = head.S16(36);
    facts.YMinUnits = head.S16(38);
    facts.XMaxUnits = head.S16(40);
    facts.YMaxUnits = head.S16(42);
    const quint16 macStyle = head.U16(44);
    facts.Bold = macStyle & 0x1;
    facts.Italic = macStyle & 0x2;
    facts.AscentUnits = hhea.S16(4);
    facts.DescentUnits = hhea.S16(6);
    // Replaced by the OS/2 cap height when that table is version 2 or later and gives a positive
    // value.
    facts.CapHeightUnits = facts.AscentUnits;

    const QByteArray os2Bytes = AFont.fontTable("OS/2");
    const TTable os2(os2Bytes);
    // fsSelection sits at 62; its italic and bold bits are OR'ed with the ones from 'head', so
    // either table can set them.
    if (os2.Has(0, 64)) {
        const quint16 fsSelection = os2.U16(62);
        facts.Italic = facts.Italic || (fsSelection & 0x01);
        facts.Bold = facts.Bold || (fsSelection & 0x20);
        // Panose: Latin text whose serif style is one of the serif kinds (2..10).
        const uchar family = os2.Data[32], serifStyle = os2.Data[33];
        facts.Serif = family == 2 && serifStyle >= 2 && serifStyle <= 10;
    }
    if (os2.U16(0) >= 2 && os2.Has(88, 2) && os2.S16(88) > 0)
        facts.CapHeightUnits = os2.S16(88);

    const QByteArray postBytes = AFont.fontTable("post");
    const TTable post(postBytes);
    if (post.Has(0, 16)) {
        // The italic angle is 16.16 fixed point read as signed: 0xFFF40000 is -786432, which gives
        // -12.0 degrees.
        facts.ItalicAngleDegrees = qint32(post.U32(4)) / 65536.0;
        facts.FixedPitch = post.U32(12) != 0;
    }
    const QByteArray nameBytes = AFont.fontTable("name");
    facts.PostScriptName = ReadPostScriptName(TTable(nameBytes));
    AFacts = facts;
    return true;
}

// hmtx entries are 4 bytes with the advance first. With numMetrics 3, glyph 7 reads offset 8, the
// last entry. A missing 'maxp' gives numGlyphs 0, so every advance stays 0.
std::vector<int> TrueTypeAdvanceUnits(const QRawFont& AFont, const std::vector<quint32>& AGlyphs)
{
    std::vector<int> advances(AGlyphs.size(), 0);
    const QByteArray maxpBytes = AFont.fontTable("maxp"), hheaBytes = AFont.fontTable("hhea"),
                     hmtxBytes = AFont.fontTable("hmtx");
    const TTable maxp(maxpBytes), hhea(hheaBytes), hmtx(hmtxBytes);
    const quint32 numGlyphs = maxp.U16(4);
    // Also capped by the entries 'hmtx' really holds, so the reads stay inside it.
    const quint32 numMetrics = std::min<qint64>(hhea.U16(34), hmtx.Size / 4);
    if (numMetrics == 0)
        return advances;
    for (size_t i = 0; i < AGlyphs.size(); ++i)
        if (AGlyphs[i] < numGlyphs)
            advances[i] = hmtx.U16(4 * qint64(std::min(AGlyphs[i], numMetrics - 1)));
    return advances;
}

QByteArray BuildTrueTypeSubset(const QRawFont& AFont, const std::vector<quint32>& AGlyphs)
{
    // Missing tables come back empty; with length 0 they are left out of the directory.
    std::array<QByteArray, KTags.size()> source;
    for (size_t i = 0; i < KTags.size(); ++i)
        source[i] = AFont.fontTable(KTags[i]);
    const TTable head(source[tHead]), maxp(source[tMaxp]), hhea(source[tHhea]), hmtx(source[tHmtx]),
        loca(source[tLoca]), glyf(source[tGlyf]);

    if (head.Size < KHeadSize || maxp.Size < 6 || hhea.Size < KHheaSize || glyf.Size == 0)
        return {};
    const quint16 locFormat = head.U16(KHeadIndexToLocFormat);
    const quint32 numGlyphs = maxp.U16(4), numMetrics = hhea.U16(34);
    // loca must hold numGlyphs + 1 entries in its own format, so every Range call reads inside it;
    // hmtx must cover numMetrics entries.
    if (locFormat > 1 || numGlyphs == 0 || loca.Size < (numGlyphs + 1) * qint64(locFormat ? 4 : 2)
        || numMetrics == 0 || hmtx.Size < 4 * qint64(numMetrics))
        return {};

    const TLocations locations{loca, locFormat == 1, glyf.Size};
    std::vector<quint8> keep;
    if (!MarkKeptGlyphs(glyf, locations, numGlyphs, AGlyphs, keep))
        return {};
    qint64 glyfSize = 0, keptCount = 0;
    for (quint32 g = 0; g < numGlyphs; ++g) {
        qint64 start = 0, end = 0;
        if (keep[g] && locations.Range(g, start, end)) {
            glyfSize += Pad4(end - start);
            ++keptCount;
        }
    }
    // Overlapping ranges would multiply the output; no real font needs that.
    if (glyfSize > glyf.Size + 4 * keptCount)
        return {};

    std::array<qint64, KTags.size()> lengths{};
    for (size_t i = 0; i < KTags.size(); ++i)
        lengths[i] = source[i].size();
    // Every kept glyph may be empty (a blank .notdef and spaces): the table
    // stays, readers want one, and the loca offsets all point at its start.
    lengths[tGlyf] = std::max<qint64>(glyfSize, 4);
    // The subset's loca is always the long format with numGlyphs + 1 entries; 'head' is told so
    // below.
    lengths[tLoca] = 4 * (qint64(numGlyphs) + 1);
    // Glyph names serve no purpose in an embedded font: keep the header only.
    lengths[tPost] = lengths[tPost] >= KPostHeaderSize ? KPostHeaderSize : 0;

    int tableCount = 0;
    // 12 bytes of offset table, then 16 bytes of directory and a padded body per table.
    qint64 total = 12;
    for (const qint64 length : lengths)
        if (length > 0) {
            ++tableCount;
            total += 16 + Pad4(length);
        }
    // Offsets and lengths are written as 32-bit values, so larger output is refused.
    if (total > std::numeric_limits<qint32>::max())
        return {};
    // Zero-filled, so padding and the unused glyf space are zeros, which the checksums below count
    // as nothing.
    QByteArray out(total, '\0');
    uchar* const file = reinterpret_cast<uchar*>(out.data());

    // power is the largest power of two not above tableCount. With 13 tables: power 8, log2 3,
    // searchRange 128, rangeShift 80.
    int power = 1, log2 = 0;
    while (power * 2 <= tableCount) {
        power *= 2;
        ++log2;
    }
    qToBigEndian<quint32>(0x00010000, file);
    qToBigEndian<quint16>(quint16(tableCount), file + 4);
    qToBigEndian<quint16>(quint16(power * 16), file + 6);
    qToBigEndian<quint16>(quint16(log2), file + 8);
    qToBigEndian<quint16>(quint16((tableCount - power) * 16), file + 10);

    std::array<uchar*, KTags.size()> placed{};
    // Bodies follow the directory in KTags order, so the directory stays sorted by tag.
    qint64 offset = 12 + 16 * qint64(tableCount);
    uchar* record = file + 12;
    for (size_t i = 0; i < KTags.size(); ++i) {
        const qint64 length = lengths[i];
        if (length == 0)
            continue;
        placed[i] = file + offset;
        // glyf and loca are rebuilt below; any other table, 'post' cut to its header by its
        // length, is copied as it is.
        if (i != tGlyf && i != tLoca)
            std::memcpy(placed[i], source[i].constData(), size_t(length));
        qToBigEndian<quint32>(TagValue(KTags[i]), record);
        qToBigEndian<quint32>(quint32(offset), record + 8);
        qToBigEndian<quint32>(quint32(length), record + 12);
        record += 16;
        offset += Pad4(length);
    }
    // The checksum adjustment must be zero while checksums are taken; format 1 matches the long
    // loca written below.
    qToBigEndian<quint32>(0, placed[tHead] + KHeadCheckSumAdjustment);
    qToBigEndian<quint16>(1, placed[tHead] + KHeadIndexToLocFormat);
    if (placed[tPost])
        qToBigEndian<quint32>(0x00030000, placed[tPost]);

    uchar* newLoca = placed[tLoca];
    quint32 at = 0;
    // Every glyph gets an entry; a dropped or empty glyph gets the same offset as the next, an
    // empty range. Kept glyph 0 of 10 bytes moves at to 12; with glyph 1 dropped, entries 1 and 2
    // both hold 12.
    for (quint32 g = 0; g < numGlyphs; ++g) {
        qToBigEndian<quint32>(at, newLoca);
        newLoca += 4;
        qint64 start = 0, end = 0;
        if (keep[g] && locations.Range(g, start, end) && end > start) {
            std::memcpy(placed[tGlyf] + at, glyf.Data + start, size_t(end - start));
            at += quint32(Pad4(end - start));
        }
    }
    // The last entry closes the final glyph's range; it may be less than the glyf length when
    // every glyph is empty, as that table keeps at least 4 bytes.
    qToBigEndian<quint32>(at, newLoca);

    // Offsets and lengths are read back from the directory just written; each sum covers the zero
    // padding.
    for (int i = 0; i < tableCount; ++i) {
        uchar* const entry = file + 12 + 16 * i;
        const quint32 place = qFromBigEndian<quint32>(entry + 8), length = qFromBigEndian<quint32>(entry + 12);
        qToBigEndian<quint32>(Checksum(file + place, Pad4(length)), entry + 4);
    }
    // Summed with the table checksums filled in and the adjustment still zero; storing the magic
    // minus that sum makes the whole file sum to the magic.
    qToBigEndian<quint32>(KChecksumMagic - Checksum(file, total), placed[tHead] + KHeadCheckSumAdjustment);
    return out;
}

} // namespace printvane
