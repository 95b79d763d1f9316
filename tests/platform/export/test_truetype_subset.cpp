/*
 * Tests the TrueType subsetter and the two font readers beside it, using fonts installed on the
 * system. Small helpers split a font file into its table directory and tables, check that
 * directory the way a strict reader would, and join tables back into a loadable file. The tests
 * check several things: which glyphs and tables a subset keeps, that composite glyphs keep their
 * components, that fontconfig and fonttools accept the output, the descriptor facts and advances
 * read from known fonts, and that CFF fonts are refused. The last tests damage a real subset,
 * either on purpose or at random, and require either no subset or one that passes the strict
 * checks.
 */
#include "platform/export/pdf/TrueTypeSubset_p.h"

#include "../../support/TestSupport.h"

#include <QFile>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <random>
#include <string>

using namespace printvane;

namespace {

// Base directory for the system fonts; every font case below is a path relative to it, so those
// packages must be installed.
const QString KFonts = QStringLiteral("/usr/share/fonts/truetype/");

// Gives an empty array when the file cannot be opened, which callers treat as failure.
QByteArray ReadFile(const QString& APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a big-endian 16-bit value with no bounds check; the caller must make sure AOffset + 2 lies
// within ABytes.
quint16 U16(const QByteArray& ABytes, qsizetype AOffset)
{
    return qFromBigEndian<quint16>(ABytes.constData() + AOffset);
}

quint32 U32(const QByteArray& ABytes, qsizetype AOffset)
{
    return qFromBigEndian<quint32>(ABytes.constData() + AOffset);
}

// Writes in place without growing the array, so AOffset + 2 must already lie within ABytes.
void PutU16(QByteArray& ABytes, qsizetype AOffset, quint16 AValue)
{
    qToBigEndian(AValue, ABytes.data() + AOffset);
}

void PutU32(QByteArray& ABytes, qsizetype AOffset, quint32 AValue)
{
    qToBigEndian(AValue, ABytes.data() + AOffset);
}

// Adds big-endian 32-bit words with unsigned wraparound, as sfnt checksums do. ALength should be a
// multiple of 4, because the last word is always read whole.
quint32 Sum(const QByteArray& ABytes, qsizetype AOffset, qsizetype ALength)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < ALength; i += 4)
        sum += U32(ABytes, AOffset + i);
    return sum;
}

using TTables = std::map<std::string, QByteArray>;

// A font file's tables, as the file's directory says.
TTables ReadTables(const QByteArray& AFile)
{
    // Each directory entry is 16 bytes from offset 12: tag, checksum, offset, length. Nothing is
    // validated, and a repeated tag keeps the last entry, so this is only used on fonts the loader
    // already accepts.
    TTables tables;
    const int count = U16(AFile, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 12 + 16 * i;
        tables[std::string(AFile.constData() + entry, 4)] = AFile.mid(U32(AFile, entry + 8), U32(AFile, entry + 12));
    }
    return tables;
}

// Splits a written font file into its tables, checking the directory as a
// strict reader would: sorted tags, aligned in-bounds tables, zero padding,
// checksums.
TTables SplitFont(const QByteArray& AFile)
{
    TTables tables;
    EXPECT_GE(AFile.size(), 12);
    if (AFile.size() < 12)
        return tables;
    EXPECT_EQ(U32(AFile, 0), 0x00010000u);
    const int count = U16(AFile, 4);
    // Finds the largest power of two not above the table count, for the search fields. Example: 13
    // tables gives power 8, so searchRange 128, entrySelector 3, rangeShift 208 - 128 = 80.
    int power = 1;
    while (power * 2 <= count)
        power *= 2;
    EXPECT_EQ(U16(AFile, 6), power * 16);
    EXPECT_EQ(1 << U16(AFile, 8), power);
    EXPECT_EQ(U16(AFile, 10), count * 16 - power * 16);
    EXPECT_EQ(AFile.size() % 4, 0);
    quint32 previousTag = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 12 + 16 * i;
        const quint32 tag = U32(AFile, entry), offset = U32(AFile, entry + 8), length = U32(AFile, entry + 12);
        const std::string name(AFile.constData() + entry, 4);
        // Tags compared as big-endian integers must rise strictly, which also rules out duplicate
        // tags.
        EXPECT_GT(tag, previousTag) << name;
        previousTag = tag;
        // Rounds the length up to a multiple of 4, for example 5 to 8; the checksum and the
        // padding check both cover the padded span.
        const qsizetype padded = (length + 3) & ~3u;
        EXPECT_EQ(offset % 4, 0u) << name;
        EXPECT_LE(qsizetype(offset) + padded, AFile.size()) << name;
        // Skips a table that runs past the end, so the checks below never read outside the file.
        if (qsizetype(offset) + padded > AFile.size())
            continue;
        for (qsizetype p = offset + length; p < offset + padded; ++p)
            EXPECT_EQ(AFile[p], '\0') << name;
        QByteArray table = AFile.mid(offset, length);
        // The 'head' checksum is taken as if its checkSumAdjustment word, at offset 8 of the
        // table, were zero; subtracting it from the plain sum gives exactly that.
        const quint32 adjustment = name == "head" ? U32(AFile, offset + 8) : 0;
        EXPECT_EQ(U32(AFile, entry + 4), Sum(AFile, offset, padded) - adjustment) << name;
        tables[name] = table;
    }
    // Once checkSumAdjustment is set, the sum of the whole file must equal the fixed constant the
    // sfnt format defines.
    EXPECT_EQ(Sum(AFile, 0, AFile.size()), 0xB1B0AFBAu);
    return tables;
}

// The inverse, without checksums (the font loader does not need them).
QByteArray JoinFont(const TTables& ATables)
{
    // std::map iterates in tag order, so the directory comes out sorted. The search fields and
    // checksums stay zero, and each table's offset is the file size at the moment it is appended.
    const int count = int(ATables.size());
    QByteArray file(12 + 16 * count, '\0');
    PutU32(file, 0, 0x00010000);
    PutU16(file, 4, quint16(count));
    int i = 0;
    for (const auto& [tag, data] : ATables) {
        const qsizetype entry = 12 + 16 * i++;
        file.replace(entry, 4, tag.c_str(), 4);
        PutU32(file, entry + 8, quint32(file.size()));
        PutU32(file, entry + 12, quint32(data.size()));
        file += data;
        // Pads each table to 4 bytes: 6 bytes get 2 zeros, while 8 bytes get (4 - 0) % 4 = 0.
        file += QByteArray((4 - data.size() % 4) % 4, '\0');
    }
    return file;
}

// Glyph AGlyph's bytes in 'glyf', through 'loca' of either format.
std::pair<qsizetype, qsizetype> GlyphRange(const TTables& ATables, quint32 AGlyph)
{
    // In 'head', indexToLocFormat at offset 50 chooses the 'loca' format: 1 means 32-bit offsets,
    // 0 means 16-bit offsets stored halved. Both need an entry for AGlyph + 1.
    const QByteArray& loca = ATables.at("loca");
    if (U16(ATables.at("head"), 50) == 1)
        return {U32(loca, 4 * AGlyph), U32(loca, 4 * AGlyph + 4)};
    return {2 * U16(loca, 2 * AGlyph), 2 * U16(loca, 2 * AGlyph + 2)};
}

QByteArray GlyphBytes(const TTables& ATables, quint32 AGlyph)
{
    const auto [start, end] = GlyphRange(ATables, AGlyph);
    return ATables.at("glyf").mid(start, end - start);
}

// One glyph id per character of AText, in order; repeated letters repeat their id.
std::vector<quint32> Glyphs(const QRawFont& AFont, const QString& AText)
{
    std::vector<quint32> glyphs;
    for (const quint32 glyph : AFont.glyphIndexesForString(AText))
        glyphs.push_back(glyph);
    return glyphs;
}

// Same outline: what a viewer draws from the subset is what the font draws.
void ExpectSamePath(const QRawFont& AExpected, const QRawFont& AActual, quint32 AGlyph)
{
    // Compares element count and bounding rectangle, not every point. Requiring a non-empty
    // expected path keeps a blank glyph from passing trivially.
    const QPainterPath expected = AExpected.pathForGlyph(AGlyph), actual = AActual.pathForGlyph(AGlyph);
    EXPECT_FALSE(expected.isEmpty()) << "glyph " << AGlyph;
    EXPECT_EQ(actual.elementCount(), expected.elementCount()) << "glyph " << AGlyph;
    EXPECT_EQ(actual.boundingRect(), expected.boundingRect()) << "glyph " << AGlyph;
}

// File is relative to KFonts; Family is the family name fc-scan must report for the subset.
struct TFontCase {
    const char* File;
    const char* Family;
};

const TFontCase KFontCases[] = {
    {"liberation/LiberationSans-Regular.ttf", "Liberation Sans"},
    {"liberation/LiberationSerif-Italic.ttf", "Liberation Serif"},
    {"liberation/LiberationMono-Regular.ttf", "Liberation Mono"},
    {"dejavu/DejaVuSans.ttf", "DejaVu Sans"},
};

TEST(TrueTypeSubset, KeepsUsedGlyphsAndEmptiesTheRest)
{
    for (const TFontCase& c : KFontCases) {
        SCOPED_TRACE(c.File);
        const QByteArray fontFile = ReadFile(KFonts + c.File);
        ASSERT_FALSE(fontFile.isEmpty());
        const QRawFont font(fontFile, 12);
        ASSERT_TRUE(font.isValid());
        const std::vector<quint32> used = Glyphs(font, "Hello");
        // "Z" is not in "Hello", so its glyph must be left out of the subset.
        const quint32 dropped = Glyphs(font, "Z")[0];

        const QByteArray subset = BuildTrueTypeSubset(font, used);
        ASSERT_FALSE(subset.isEmpty());
        // The subset must be under a quarter of the original file's size.
        EXPECT_LT(subset.size() * 4, fontFile.size()) << subset.size();

        const QRawFont loaded(subset, 12);
        ASSERT_TRUE(loaded.isValid());
        for (const quint32 glyph : used)
            ExpectSamePath(font, loaded, glyph);
        // The original draws this glyph, so an empty path in the subset shows the glyph was
        // dropped rather than never having had an outline.
        EXPECT_FALSE(font.pathForGlyph(dropped).isEmpty());
        EXPECT_TRUE(loaded.pathForGlyph(dropped).isEmpty());

        // Byte for byte: kept glyphs unchanged, dropped ones zero-length, ids in place.
        const TTables original = ReadTables(fontFile);
        const TTables tables = SplitFont(subset);
        // Tables the subset must carry over.
        for (const char* tag : {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp",
                                "name", "post", "prep"})
            EXPECT_TRUE(tables.count(tag)) << tag;
        // Layout, kerning and gasp tables must all be left out.
        for (const char* tag : {"GPOS", "GSUB", "kern", "gasp"})
            EXPECT_FALSE(tables.count(tag)) << tag;
        // The subset always writes long (32-bit) 'loca' offsets, whatever format the source font
        // used.
        EXPECT_EQ(U16(tables.at("head"), 50), 1);
        const quint32 numGlyphs = U16(tables.at("maxp"), 4);
        // Keeping the glyph count keeps every glyph id valid without renumbering.
        EXPECT_EQ(numGlyphs, U16(original.at("maxp"), 4));
        EXPECT_EQ(tables.at("loca").size(), 4 * (numGlyphs + 1));
        // The end of the last glyph must be exactly the end of 'glyf'.
        EXPECT_EQ(GlyphRange(tables, numGlyphs - 1).second, tables.at("glyf").size());
        // Metrics are copied whole, dropped glyphs included.
        EXPECT_EQ(tables.at("hmtx"), original.at("hmtx"));
        quint32 keptGlyphs = 0;
        for (quint32 g = 0; g < numGlyphs; ++g) {
            const auto [start, end] = GlyphRange(tables, g);
            ASSERT_LE(start, end);
            if (end == start)
                continue;
            ++keptGlyphs;
            // Every glyph that is kept starts on a 4-byte boundary in 'glyf'.
            EXPECT_EQ(start % 4, 0);
            EXPECT_EQ(GlyphBytes(tables, g), GlyphBytes(original, g)) << "glyph " << g;
        }
        // "Hello" is four distinct letters, plus glyph 0.
        EXPECT_EQ(keptGlyphs, 5u);
        // Glyph 0 (.notdef) is always kept with its outline.
        EXPECT_FALSE(GlyphBytes(tables, 0).isEmpty());
    }
}

TEST(TrueTypeSubset, CompositesKeepTheirComponentsToAnyDepth)
{
    const QString path = KFonts + "dejavu/DejaVuSans.ttf";
    const QRawFont font(path, 12);
    ASSERT_TRUE(font.isValid());
    const TTables original = ReadTables(ReadFile(path));
    // "é" is e + acute; "ǻ" is aring + acute, and aring is itself a + ring.
    const struct {
        const char16_t* Text;
        const char* Base;
    } cases[] = {{u"é", "e"}, {u"ǻ", "a"}};
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        SCOPED_TRACE(text.toStdString());
        const quint32 glyph = Glyphs(font, text)[0];
        // A negative numberOfContours, the first int16 of a glyph, marks a composite glyph.
        ASSERT_LT(qint16(U16(GlyphBytes(original, glyph), 0)), 0) << "expected a composite glyph";

        const QRawFont loaded(BuildTrueTypeSubset(font, {glyph}), 12);
        ASSERT_TRUE(loaded.isValid());
        ExpectSamePath(font, loaded, glyph);
        // For "ǻ" the base "a" is two levels down, so this checks that components are followed
        // recursively.
        EXPECT_FALSE(loaded.pathForGlyph(Glyphs(font, c.Base)[0]).isEmpty());
        EXPECT_TRUE(loaded.pathForGlyph(Glyphs(font, "Z")[0]).isEmpty());
    }
}

// Writes the subset of "Hello é" of a font into ADir; returns the file's path.
QString WriteSubset(const QTemporaryDir& ADir, const QString& AFontFile)
{
    // Returns an empty path if the subset is empty or the write fails. The file name is fixed, so
    // each call overwrites the previous file in ADir.
    const QRawFont font(KFonts + AFontFile, 12);
    const QByteArray subset = BuildTrueTypeSubset(font, Glyphs(font, QString::fromUtf16(u"Hello é")));
    const QString path = ADir.filePath("subset.ttf");
    QFile file(path);
    if (subset.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(subset) != subset.size())
        return {};
    return path;
}

TEST(TrueTypeSubset, FontconfigReadsTheSubset)
{
    if (!testsupport::HaveTool("fc-scan"))
        GTEST_SKIP() << "fc-scan (fontconfig) is not installed";
    QTemporaryDir dir;
    for (const TFontCase& c : KFontCases) {
        SCOPED_TRACE(c.File);
        const QString path = WriteSubset(dir, c.File);
        ASSERT_FALSE(path.isEmpty());
        int exitCode = -1;
        // Prints family, font format and charset separated by '|'; only the first two fields are
        // checked.
        const QByteArray out =
            testsupport::RunTool("fc-scan", {"--format", "%{family}|%{fontformat}|%{charset}", path}, &exitCode);
        EXPECT_EQ(exitCode, 0);
        EXPECT_TRUE(out.startsWith(QByteArray(c.Family) + "|TrueType|")) << out.toStdString();
    }
}

TEST(TrueTypeSubset, FontToolsDecompilesEveryTable)
{
    if (!testsupport::HaveTool("ttx"))
        GTEST_SKIP() << "ttx (fonttools) is not installed";
    QTemporaryDir dir;
    const QString path = WriteSubset(dir, "liberation/LiberationSans-Regular.ttf");
    ASSERT_FALSE(path.isEmpty());
    int exitCode = -1;
    // "-o -" sends the XML dump to standard output.
    const QString xml = QString::fromUtf8(testsupport::RunTool("ttx", {"-q", "-o", "-", path}, &exitCode));
    EXPECT_EQ(exitCode, 0);
    // fonttools names the XML elements 'OS_2' and 'cvt' for the tags 'OS/2' and 'cvt '.
    for (const char* table : {"<OS_2>", "<cmap>", "<cvt>", "<fpgm>", "<glyf>", "<head>", "<hhea>", "<hmtx>",
                              "<loca>", "<maxp>", "<name>", "<post>", "<prep>"})
        EXPECT_TRUE(xml.contains(table)) << table;
    // The glyph names come from the 'post' table the subset keeps. "H" must still have contours,
    // and "eacute" must still be a composite.
    EXPECT_TRUE(xml.contains(QRegularExpression(R"(<TTGlyph name="H"[^/>]*>\s*<contour>)")));
    EXPECT_TRUE(xml.contains(QRegularExpression(R"(<TTGlyph name="eacute"[^/>]*>\s*<component)")));
    // A dropped glyph stays in the font as an empty, self-closing entry.
    EXPECT_TRUE(xml.contains(QRegularExpression(R"(<TTGlyph name="Z"/>)")));
}

TEST(TrueTypeSubset, FactsForTheFontDescriptor)
{
    // Values as fonttools reads them from these files.
    const struct {
        const char* File;
        int CapHeightUnits, AscentUnits, DescentUnits;
        std::array<int, 4> BoxUnits;
        double ItalicAngleDegrees;
        bool FixedPitch, Serif, Bold, Italic;
        const char* PostScriptName;
    } cases[] = {
        {"liberation/LiberationMono-Regular.ttf", 1349, 1705, -615, {-50, -615, 1247, 1705}, 0, true, true, false,
         false, "LiberationMono"},
        {"liberation/LiberationSans-Bold.ttf", 1409, 1854, -434, {-377, -621, 2175, 2116}, 0, false, false, true,
         false, "LiberationSans-Bold"},
        {"liberation/LiberationSerif-Italic.ttf", 1341, 1825, -443, {-362, -621, 2228, 2009}, -16.3330078125,
         false, true, false, true, "LiberationSerif-Italic"},
        // OS/2 version 1 has no cap height: the ascent stands in.
        {"dejavu/DejaVuSans.ttf", 1901, 1901, -483, {-2090, -948, 3673, 2524}, 0, false, false, false, false,
         "DejaVuSans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const QRawFont font(KFonts + c.File, 12);
        TTrueTypeFacts facts;
        ASSERT_TRUE(ReadTrueTypeFacts(font, facts));
        // Every case here has 2048 units per em.
        EXPECT_EQ(facts.UnitsPerEm, 2048);
        EXPECT_EQ(facts.CapHeightUnits, c.CapHeightUnits);
        EXPECT_EQ(facts.AscentUnits, c.AscentUnits);
        EXPECT_EQ(facts.DescentUnits, c.DescentUnits);
        EXPECT_EQ((std::array<int, 4>{facts.XMinUnits, facts.YMinUnits, facts.XMaxUnits, facts.YMaxUnits}),
                  c.BoxUnits);
        // The angle is compared as a double, since the fractional value read from the font is
        // exact in binary.
        EXPECT_DOUBLE_EQ(facts.ItalicAngleDegrees, c.ItalicAngleDegrees);
        EXPECT_EQ(facts.FixedPitch, c.FixedPitch);
        EXPECT_EQ(facts.Serif, c.Serif);
        EXPECT_EQ(facts.Bold, c.Bold);
        EXPECT_EQ(facts.Italic, c.Italic);
        EXPECT_EQ(facts.PostScriptName, c.PostScriptName);
    }
}

TEST(TrueTypeSubset, FontsWithoutTrueTypeOutlinesAreRefused)
{
    // CFF outlines; the package comes with the WMF reader the tests use.
    const QString path = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
    if (!QFile::exists(path))
        GTEST_SKIP() << "no CFF font installed (fonts-urw-base35)";
    const QRawFont font(path, 12);
    ASSERT_TRUE(font.isValid());
    // Confirms the font really has CFF outlines, so the refusals below come from the outline kind
    // and not from a load failure.
    ASSERT_FALSE(font.fontTable("CFF ").isEmpty());
    TTrueTypeFacts facts;
    EXPECT_FALSE(ReadTrueTypeFacts(font, facts));
    EXPECT_TRUE(BuildTrueTypeSubset(font, Glyphs(font, "Hello")).isEmpty());
}

TEST(TrueTypeSubset, AdvancesInFontUnits)
{
    const QRawFont mono(KFonts + "liberation/LiberationMono-Regular.ttf", 12);
    const quint32 numGlyphs = U16(mono.fontTable("maxp"), 4);
    // numberOfHMetrics sits at offset 34 of 'hhea'; the case needs glyphs past it.
    ASSERT_GT(numGlyphs, U16(mono.fontTable("hhea"), 34)) << "expected glyphs past the last long metric";
    // The last glyph lies past numberOfHMetrics; one past the last is no glyph.
    EXPECT_EQ(TrueTypeAdvanceUnits(mono, {Glyphs(mono, "M")[0], 0, numGlyphs - 1, numGlyphs, 0xFFFFFFFF}),
              (std::vector<int>{1229, 1229, 1229, 0, 0}));

    // Every glyph against the loader's unhinted advances at one pixel per unit.
    for (const char* file : {"liberation/LiberationSans-Regular.ttf", "dejavu/DejaVuSans.ttf"}) {
        SCOPED_TRACE(file);
        // A pixel size of 2048 with no hinting makes one pixel one font unit for fonts with 2048
        // units per em.
        const QRawFont design(KFonts + file, 2048, QFont::PreferNoHinting);
        std::vector<quint32> glyphs(U16(design.fontTable("maxp"), 4));
        QList<quint32> ids;
        for (quint32 g = 0; g < glyphs.size(); ++g) {
            glyphs[g] = g;
            ids.append(g);
        }
        const QList<QPointF> expected = design.advancesForGlyphIndexes(ids, QRawFont::UseDesignMetrics);
        const std::vector<int> advances = TrueTypeAdvanceUnits(design, glyphs);
        ASSERT_EQ(advances.size(), size_t(expected.size()));
        int mismatches = 0;
        for (size_t g = 0; g < advances.size(); ++g)
            mismatches += advances[g] != qRound(expected[g].x());
        EXPECT_EQ(mismatches, 0);
    }
}

// Checks a subset as a strict reader and the font loader would.
void ExpectValidFont(const QByteArray& AFile)
{
    // The returned tables are discarded; SplitFont's own expectations do the checking.
    SplitFont(AFile);
    EXPECT_TRUE(QRawFont(AFile, 12).isValid());
}

// Runs everything that reads a font over it; no crash, no read out of bounds.
QByteArray ReadEverything(const QRawFont& AFont, const std::vector<quint32>& AGlyphs)
{
    // The facts and advances are ignored; they are computed only so their code runs over the
    // damaged input.
    TTrueTypeFacts facts;
    ReadTrueTypeFacts(AFont, facts);
    TrueTypeAdvanceUnits(AFont, AGlyphs);
    return BuildTrueTypeSubset(AFont, AGlyphs);
}

struct THostileFont {
    TTables Tables;
    // Both ids are taken from the ground's "Hello ǻ" glyphs: first and last.
    quint32 Plain = 0, Composite = 0; // "H" and "ǻ" (aring + acute)
    std::vector<quint32> Used;
};

// A real subset with a nested composite, the ground for the damage below.
THostileFont HostileGround()
{
    const QRawFont font(KFonts + "dejavu/DejaVuSans.ttf", 12);
    THostileFont ground;
    ground.Used = Glyphs(font, QString::fromUtf16(u"Hello ǻ"));
    ground.Plain = ground.Used[0];
    ground.Composite = ground.Used.back();
    // The ground is the subset, not the original font, so its 'loca' uses 32-bit offsets; the
    // PutU32 damage below relies on that.
    ground.Tables = ReadTables(BuildTrueTypeSubset(font, ground.Used));
    return ground;
}

TEST(TrueTypeSubset, DamagedTablesGiveNoSubsetOrAValidOne)
{
    const THostileFont ground = HostileGround();
    ASSERT_FALSE(ground.Tables.empty());
    // Offset of the composite glyph in 'glyf'. After its 10-byte header, the first component's
    // flags are at +10 and its glyph index at +12.
    const qsizetype compositeStart = GlyphRange(ground.Tables, ground.Composite).first;
    std::vector<quint32> odd;
    // Odd glyph ids 1 to 99, the ones the overlap case below points at all of 'glyf'.
    for (quint32 g = 1; g < 100; g += 2)
        odd.push_back(g);

    // Empty means the builder must return nothing; Valid means it must return a subset that passes
    // ExpectValidFont.
    enum TOutcome { Empty, Valid };
    const struct {
        const char* Name;
        std::function<void(TTables&)> Damage;
        TOutcome Outcome;
        std::vector<quint32> Glyphs = {}; // empty: "Hello ǻ"
    } cases[] = {
        {"loca points past glyf", [&](TTables& t) { PutU32(t["loca"], 4 * (ground.Plain + 1), 0x7FFFFFF0); }, Empty},
        {"loca runs backwards",
         [&](TTables& t) { PutU32(t["loca"], 4 * ground.Plain, U32(t["loca"], 4 * ground.Plain + 4) + 4); }, Empty},
        {"loca shorter than the glyph count", [](TTables& t) { t["loca"].truncate(t["loca"].size() / 2); }, Empty},
        {"glyph count beyond loca", [](TTables& t) { PutU16(t["maxp"], 4, 0xFFFF); }, Empty},
        {"glyf cut short", [](TTables& t) { t["glyf"].truncate(16); }, Empty},
        {"hmtx shorter than its long metrics", [](TTables& t) { PutU16(t["hhea"], 34, 0xFFFF); }, Empty},
        // Every odd glyph spans all of glyf: copying each would multiply the file.
        {"loca ranges overlap",
         [](TTables& t) {
             QByteArray& loca = t["loca"];
             const quint32 all = quint32(t["glyf"].size());
             // From entry 1 on, odd entries become 0 and even ones the 'glyf' size. Entry 0 is
             // untouched, so glyph 3, for example, runs from loca[3] = 0 to loca[4] = all.
             for (qsizetype i = 1; i < loca.size() / 4; ++i)
                 PutU32(loca, 4 * i, i % 2 ? 0 : all);
         },
         Empty, odd},
        {"composite contains itself",
         [&](TTables& t) { PutU16(t["glyf"], compositeStart + 12, quint16(ground.Composite)); }, Valid},
        {"component beyond the glyph count", [&](TTables& t) { PutU16(t["glyf"], compositeStart + 12, 0xFFFF); },
         Valid},
        // Word arguments, a scale and more components on every record: the walk runs off the glyph.
        {"composite flags all set", [&](TTables& t) { PutU16(t["glyf"], compositeStart + 10, 0xFFFF); }, Valid},
        {"name strings outside the table",
         [](TTables& t) {
             QByteArray& name = t["name"];
             for (int i = 0; i < U16(name, 2); ++i)
                 PutU16(name, 6 + 12 * i + 10, 0xFFF0);
         },
         Valid},
        // A blank .notdef and blank glyphs used (spaces): nothing to copy, still a font.
        {"every glyph blank",
         [](TTables& t) { t["loca"].fill('\0'); }, Valid},
        {"OS/2 and post cut short",
         [](TTables& t) {
             t["OS/2"].truncate(40);
             t["post"].truncate(10);
         },
         Valid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTables tables = ground.Tables;
        c.Damage(tables);
        const QRawFont font(JoinFont(tables), 12);
        // Damage the loader refuses would never reach the subsetter.
        ASSERT_TRUE(font.isValid()) << "the loader refused the damaged font: the case tests nothing";
        // An empty Glyphs list in a case means the ground's glyphs.
        const QByteArray subset = ReadEverything(font, c.Glyphs.empty() ? ground.Used : c.Glyphs);
        if (c.Outcome == Empty) {
            EXPECT_TRUE(subset.isEmpty());
        } else {
            ASSERT_FALSE(subset.isEmpty());
            ExpectValidFont(subset);
        }
    }
}

TEST(TrueTypeSubset, GarbledBytesNeverReadOutOfBounds)
{
    const THostileFont ground = HostileGround();
    ASSERT_FALSE(ground.Tables.empty());
    // The tables whose bytes are garbled at random.
    const char* const targets[] = {"loca", "glyf", "head", "maxp", "hhea", "hmtx", "name", "OS/2", "post"};
    // A fixed seed makes every round repeatable.
    std::mt19937 random(20240611);
    int loaded = 0, subsets = 0;
    for (int round = 0; round < 400; ++round) {
        TTables tables = ground.Tables;
        QByteArray& table = tables[targets[random() % std::size(targets)]];
        // Overwrites 1 to 8 random bytes, skipping a table that is already empty.
        for (int n = 1 + random() % 8; n > 0 && !table.isEmpty(); --n)
            table[random() % table.size()] = char(random());
        const QRawFont font(JoinFont(tables), 12);
        if (!font.isValid())
            continue;
        ++loaded;
        const QByteArray subset = ReadEverything(font, ground.Used);
        if (subset.isEmpty())
            continue;
        ++subsets;
        SCOPED_TRACE(round);
        // Any subset that is produced must pass the strict directory and checksum checks.
        SplitFont(subset);
    }
    // Most damage leaves a loadable font, and much of it a usable subset.
    EXPECT_GT(loaded, 200);
    EXPECT_GT(subsets, 100);
}

} // namespace
