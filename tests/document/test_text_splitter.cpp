// Word wrap and page parts of plain text, on characters 10 pixels wide and
// lines 20 pixels high.
#include "document/NQXPlainTextSplitter.h"

#include "../support/TestSupport.h"

#include <gtest/gtest.h>

using namespace printvane;

namespace {

// Line height given to every splitter in this file, so each page height below can be read as a
// number of these 20-pixel lines.
constexpr int kLine = 20;
constexpr int kTall = 1000; // room for 49 lines

// Defaults give a 1000-pixel line and pages of kTall on both the first and later parts, so a case
// only sets the fields it tests.
struct TSplitInput {
    QStringList Lines;
    int Width = 1000;
    int FirstHeight = kTall;
    int NextHeight = kTall;
    bool Reflow = false;
    TNQXTextAlignment Align = laLeft;
    int TabSize = 8;
};

// Builds the settings from AIn, measures every character as 10 pixels, and splits with the first
// page height and then the next one for all later parts; when AMeasures is non-null it receives
// the splitter's measure count, read only after Split has run.
std::vector<QStringList> Split(const TSplitInput& AIn, qsizetype* AMeasures = nullptr)
{
    TNQXLineBreakSettings settings;
    settings.WidthPixels = AIn.Width;
    settings.LineHeightPixels = kLine;
    settings.ReflowText = AIn.Reflow;
    settings.Align = AIn.Align;
    settings.TabSize = AIn.TabSize;
    // Every QChar measures 10, tabs included, so a run of n characters is 10 × n pixels wide and
    // the widths in the cases are character counts times ten.
    TNQXPlainTextSplitter splitter(AIn.Lines, settings, [](QChar) { return 10; });
    auto parts = splitter.Split(AIn.FirstHeight, AIn.NextHeight);
    if (AMeasures)
        *AMeasures = splitter.MeasureCount();
    return parts;
}

// Joins the parts in order into one list of lines, so checks on the whole text can ignore where
// the page breaks fell.
QStringList AllLines(const std::vector<QStringList>& AParts)
{
    QStringList all;
    for (const QStringList& part : AParts)
        all += part;
    return all;
}

struct TWrapCase {
    const char* Name;
    TSplitInput In;
    QStringList Expected; // the lines of the only part
};

class WrapCases : public ::testing::TestWithParam<TWrapCase> {
};

// Each case fits in one kTall page, so any second part means a wrap or break went wrong.
TEST_P(WrapCases, LinesAsExpected)
{
    const auto parts = Split(GetParam().In);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0], GetParam().Expected);
}

TSplitInput Text(QStringList ALines, int AWidth)
{
    TSplitInput in;
    in.Lines = std::move(ALines);
    in.Width = AWidth;
    return in;
}

// Takes its input by value, lets AChange edit that copy and returns it, so a case can change one
// field of a Text() result inline.
TSplitInput With(TSplitInput AIn, auto AChange)
{
    AChange(AIn);
    return AIn;
}

// The last argument turns each case's Name into the test name, so every Name must be unique and
// usable as a gtest identifier.
INSTANTIATE_TEST_SUITE_P(
    Splitter, WrapCases,
    ::testing::Values(
        // "hello wo" reaches 80 beyond 75: cut at the space, which is skipped.
        TWrapCase{"SpaceSkippedPastOverflow", Text({"hello world"}, 75), {"hello", "world", ""}},
        // Exactly 80 at 80: cut at the space, nothing skipped.
        TWrapCase{"CutExactlyAtWidthKeepsSpace", Text({"hello world"}, 80), {"hello", " world", ""}},
        TWrapCase{"CommaStartsNextLine", Text({"alpha,beta"}, 80), {"alpha", ",beta", ""}},
        // No break character: a line keeps the character that reached the width.
        TWrapCase{"LongWordCutAfterReachingWidth", Text({"abcdefghij"}, 35), {"abcd", "efgh", "ij", ""}},
        TWrapCase{"TrailingBreakGivesEmptyLine", Text({"abc"}, 1000), {"abc", ""}},
        TWrapCase{"LineBreaksEndLines", Text({"ab", "cd"}, 1000), {"ab", "cd", ""}},
        TWrapCase{"ReflowJoinsLines", With(Text({"ab", "cd"}, 1000), [](TSplitInput& i) { i.Reflow = true; }),
                  {"abcd", ""}},
        // Reflow carries the running width on (50 after "ab cd"); a break
        // position is only looked for within the segment being scanned.
        TWrapCase{"ReflowWrapsAcrossBreaks",
                  With(Text({"ab cd", "ef"}, 60), [](TSplitInput& i) { i.Reflow = true; }),
                  {"ab cde", "f", ""}},
        TWrapCase{"EmbeddedCrLfIsOneBreak", Text({"ab\r\ncd"}, 1000), {"ab", "cd", ""}},
        TWrapCase{"FormFeedBreaks", Text({"ab\fcd"}, 1000), {"ab", "cd", ""}},
        // laLeft: TAB after 5 characters, tab size 4, counts 3 spaces: 90 > 80.
        TWrapCase{"TabToNextStopWhenLeftAligned",
                  With(Text({"abcde\tx"}, 80), [](TSplitInput& i) { i.TabSize = 4; }),
                  {"abcde", "\tx", ""}},
        // Other alignments measure the TAB's own width (10): 70 fits.
        TWrapCase{"TabOwnWidthOtherwise", With(Text({"abcde\tx"}, 80), [](TSplitInput& i) {
                      // With laRight the tab is measured like any other character, so "abcde\tx"
                      // is 7 × 10 = 70 pixels, which fits in 80.
                      i.TabSize = 4;
                      i.Align = laRight;
                  }),
                  {"abcde\tx", ""}},
        TWrapCase{"EmptyLinesStay", Text({"", "a", ""}, 1000), {"", "a", "", ""}}),
    [](const ::testing::TestParamInfo<TWrapCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(Splitter, MaxLinesRoundsTiesToEven)
{
    struct {
        int Height;
        int Lines;
    } cases[] = {{0, 0}, {19, 0}, {20, 0}, {30, 0}, {31, 1}, {50, 2}, {70, 2}, {90, 4}, {kTall, 49}};
    // Streaming the height names the failing row, because all rows share one test.
    for (const auto& c : cases)
        EXPECT_EQ(TNQXPlainTextSplitter::MaxLines(c.Height, kLine), c.Lines) << c.Height;
}

TEST(Splitter, PartsFollowPageHeights)
{
    TSplitInput in = Text({"l1", "l2", "l3", "l4", "l5"}, 1000);
    in.FirstHeight = 50; // two lines
    in.NextHeight = 70;  // 2.5 -> two lines
    // Five source lines with two lines per part give l1 l2 | l3 l4 | l5; the empty line after l5
    // still fits in that third part.
    const auto parts = Split(in);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], QStringList({"l1", "l2"}));
    EXPECT_EQ(parts[1], QStringList({"l3", "l4"}));
    // The last line's break leaves an empty line where there is room.
    EXPECT_EQ(parts[2], QStringList({"l5", ""}));
}

TEST(Splitter, EmptyLineOnlyWhenThePartHasRoom)
{
    TSplitInput in = Text({"abc"}, 1000);
    // A height of 40 gives (40 − 20) / 20 = 1 line, so "abc" fills the part and the empty line
    // after it is dropped rather than opening a second part.
    in.FirstHeight = 40; // one line
    EXPECT_EQ(Split(in), std::vector<QStringList>{QStringList{"abc"}});
}

TEST(Splitter, FirstPageTooShortStartsTextOnNextPart)
{
    // By the MaxLines rule all four heights give zero lines, so the first part stays empty and the
    // whole text goes to the next part, which uses kTall.
    for (int first : {0, 10, 25, 30}) {
        TSplitInput in = Text({"abc"}, 1000);
        in.FirstHeight = first;
        const auto parts = Split(in);
        ASSERT_EQ(parts.size(), 2u) << first;
        EXPECT_TRUE(parts[0].isEmpty());
        EXPECT_EQ(parts[1], QStringList({"abc", ""}));
    }
}

TEST(Splitter, EmptyTextHasNoParts)
{
    // An empty source gives no parts at all, not one empty part.
    EXPECT_TRUE(Split(Text({}, 1000)).empty());
}

TEST(Splitter, EachDistinctCharacterMeasuredOncePerPart)
{
    TSplitInput in = Text({"abab", "baba", "ab"}, 1000);
    // With one line per part the three source lines land in three parts, and the trailing empty
    // line is dropped for lack of room.
    in.FirstHeight = in.NextHeight = 40; // one line per part
    qsizetype measures = 0;
    const auto parts = Split(in, &measures);
    ASSERT_EQ(parts.size(), 3u);
    // Nine measures, three per part, shows that measured widths are kept within a part and
    // measured again in the next one.
    EXPECT_EQ(measures, 3 * 3); // space, a and b in each part
}

TEST(Splitter, WholeSourceLinesAreShared)
{
    const QStringList lines{"first line", "second"};
    TNQXLineBreakSettings settings;
    settings.WidthPixels = 1000;
    settings.LineHeightPixels = kLine;
    TNQXPlainTextSplitter splitter(lines, settings, [](QChar) { return 10; });
    const auto parts = splitter.Split(kTall, kTall);
    ASSERT_EQ(parts.size(), 1u);
    // When a source line fits whole, the part holds the same QString data and no copy.
    EXPECT_TRUE(parts[0][0].isSharedWith(lines[0]));
    EXPECT_TRUE(parts[0][1].isSharedWith(lines[1]));
}

// A text held once (TStringList::SetText) is cut into parts that are spans
// of it, with the same lines as the parts of the same lines one by one.
TEST(Splitter, PartsOfASharedTextAreItsSpansWithTheSameLines)
{
    // The texts mix CRLF, a lone CR, a form feed, tabs, a 300-character run with no break, 50
    // spaces in a row and non-ASCII Latin-1 letters, so all three ways of holding the text are
    // compared on each kind of break.
    const QString texts[] = {
        QStringLiteral("hello world, alpha,beta\r\nabcdefghij\n\nlast"),
        QStringLiteral("a\tb\tc\rde f\fgh\n"),
        QString(300, u'x') + QStringLiteral("\n") + QString(50, u' ') + QStringLiteral("y"),
        QStringLiteral("caf\u00E9 cr\u00E8me, br\u00FBl\u00E9e\r\n\r\n\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF"),
    };
    // Each text is split both without and with reflow.
    for (const bool reflow : {false, true})
        for (const QString& text : texts) {
            TNQXLineBreakSettings settings;
            // At 75 pixels a line takes about seven characters, and a part height of 100 gives
            // (100 − 20) / 20 = 4 lines, so most texts need several parts.
            settings.WidthPixels = 75;
            settings.LineHeightPixels = kLine;
            settings.ReflowText = reflow;
            TStringList shared;
            shared.SetText(text);
            ASSERT_TRUE(shared.HoldsSpans());
            // The splitter over separately held lines gives the reference parts that the span and
            // byte holders must match.
            const QStringList lines = SplitLines(text);
            TNQXPlainTextSplitter byLines(lines, settings, [](QChar) { return 10; });
            TNQXPlainTextSplitter bySpans(shared, settings, [](QChar) { return 10; });
            // The same text held as Latin-1 bytes.
            TStringList narrow;
            narrow.SetLatin1Text(text.toLatin1());
            ASSERT_TRUE(narrow.HoldsLatin1());
            TNQXPlainTextSplitter byBytes(narrow, settings, [](QChar) { return 10; });
            int parts = 0;
            while (!byLines.AtEnd()) {
                ASSERT_FALSE(bySpans.AtEnd());
                // All three splitters receive the same height and the same flag, which is false
                // only for the first part, so they stay in step part by part.
                const QStringList expected = byLines.BreakPart(100, parts > 0);
                TStringList part;
                bySpans.BreakPartInto(100, parts > 0, part);
                EXPECT_EQ(part.ToStringList(), expected) << "part " << parts << (reflow ? " reflowed" : "");
                TStringList narrowPart;
                byBytes.BreakPartInto(100, parts > 0, narrowPart);
                EXPECT_EQ(narrowPart.ToStringList(), expected) << "part " << parts << (reflow ? " reflowed" : "");
                // After each part the byte holder and the span holder must stand at the same
                // cursor, not just produce the same lines.
                EXPECT_EQ(byBytes.Cursor(), bySpans.Cursor());
                // Only without reflow must the parts point into the source buffers themselves; a
                // reflowed line can join text from different source lines.
                if (!reflow) {
                    EXPECT_TRUE(part.HoldsSpans());
                    EXPECT_EQ(part.SharedText().constData(), text.constData());
                    EXPECT_TRUE(narrowPart.HoldsLatin1());
                    EXPECT_EQ(narrowPart.SharedLatin1().constData(), narrow.SharedLatin1().constData());
                }
                ++parts;
            }
            EXPECT_TRUE(bySpans.AtEnd());
            EXPECT_TRUE(byBytes.AtEnd());
            // More than one part for every text means the state carried from one part to the next
            // is exercised.
            EXPECT_GT(parts, 1);
        }
}

// Inputs that would never finish without forced progress: every character
// must still be placed once (spaces skipped at an overflow aside).
struct THostileCase {
    const char* Name;
    TSplitInput In;
};

class HostileCases : public ::testing::TestWithParam<THostileCase> {
};

// Spaces are removed from both sides before comparing, because a space can be dropped where a line
// overflows; all other characters must come out once each and in order.
TEST_P(HostileCases, SplitEndsWithEveryCharacterPlaced)
{
    const TSplitInput& in = GetParam().In;
    const auto parts = Split(in);
    QString placed = AllLines(parts).join(QString());
    QString source = in.Lines.join(QString());
    placed.remove(QLatin1Char(' '));
    source.remove(QLatin1Char(' '));
    EXPECT_EQ(placed.size(), source.size());
    EXPECT_TRUE(placed == source);
    // The first part may be empty when the first page has no room, but any later empty part would
    // mean the split made no progress.
    for (size_t j = 1; j < parts.size(); ++j)
        EXPECT_FALSE(parts[j].isEmpty()) << "part " << j;
}

INSTANTIATE_TEST_SUITE_P(
    Splitter, HostileCases,
    ::testing::Values(THostileCase{"WidthZero", Text({"abc", "de f"}, 0)},
                      THostileCase{"NegativeWidth", Text({"abc"}, -50)},
                      THostileCase{"WidthBelowOneCharacter", Text({"a,b,c", "x y"}, 5)},
                      THostileCase{"BreakCharacterWiderThanWidth", Text({",,,,", "----"}, 10)},
                      THostileCase{"PageShorterThanALine", With(Text({"one two", "three"}, 1000), [](TSplitInput& i) {
                                       // A 10-pixel page rounds to no lines, yet the split must
                                       // still end and place every character.
                                       i.FirstHeight = 10;
                                       i.NextHeight = 10;
                                   })},
                      THostileCase{"PageOfOneAndAHalfLines", With(Text({"a", "b", "c"}, 1000), [](TSplitInput& i) {
                                       // By the MaxLines rule a page of 30 also rounds to no
                                       // lines.
                                       i.FirstHeight = 30;
                                       i.NextHeight = 30;
                                   })},
                      THostileCase{"NoRoomAndNoWidth", With(Text({"abc", "", "d"}, 0), [](TSplitInput& i) {
                                       i.FirstHeight = 0;
                                       // A zero first height, a negative next height, zero width
                                       // and reflow are combined in one case.
                                       i.NextHeight = -5;
                                       i.Reflow = true;
                                   })},
                      THostileCase{"TabsWiderThanWidth", With(Text({"\t\t\tx"}, 20), [](TSplitInput& i) {
                                       // Left-aligned, a tab at column 0 with tab size 4 counts
                                       // four spaces, 40 pixels, which is twice the 20-pixel
                                       // width.
                                       i.TabSize = 4;
                                   })}),
    [](const ::testing::TestParamInfo<THostileCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(Splitter, MegabyteWithoutBreakCharacter)
{
    const QString text(1'000'000, QLatin1Char('x'));
    // 4500 / 10 = 450 characters reach the width, so each full line holds 450 of them.
    TSplitInput in = Text({text}, 4500); // 450 characters reach the width
    const auto parts = Split(in);
    const QStringList lines = AllLines(parts);
    // 1,000,000 / 450 is 2222 full lines with 100 characters left over (1,000,000 − 999,900),
    // giving 2223 text lines plus the empty line after the final break.
    ASSERT_EQ(lines.size(), 2223 + 1); // 2222 full lines, the rest, the empty last line
    EXPECT_EQ(lines.front().size(), 450);
    EXPECT_EQ(lines[2222].size(), 1'000'000 - 2222 * 450);
    EXPECT_TRUE(lines.back().isEmpty());
    // 2224 lines at 49 per kTall part need ceil(2224 / 49) = 46 parts.
    EXPECT_EQ(parts.size(), 46u); // 49 lines a part
}

} // namespace
