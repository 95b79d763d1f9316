/*
 * Reads RTF bytes into a QTextDocument in one pass. ReadNext sends braces to PushGroup and
 * PopGroup, backslashes to control words or symbols, and other bytes to the current destination:
 * text, font table, colour table or picture. The group state (character, paragraph, destination)
 * is copied onto FStack at each '{' and restored at '}'. Text collects in a run that is inserted
 * with one character format whenever that format changes. Paragraphs, cells, rows and nested
 * tables open only when content arrives, footnotes are read again at the end, and pictures are
 * decoded, scaled to a byte budget and cached for the whole process.
 */
#include "platform/richtext/RtfCodePages.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfReader_p.h"
#include "platform/object/Warnings.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QTextBlockFormat>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace printvane {

namespace detail {

namespace {

// Each control word the reader acts on, reached through Words(); aliases such as ul and uld share
// one value, and HandleWord switches on it first by destination, then by meaning.
enum class TWord {
    Unknown,
    // destinations
    FontTable, ColorTable, Pict, SkipDestination, Ignorable,
    // document
    Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont, UnicodeSkip, Unicode, Bin,
    FontCharset, FontCodePage, Red, Green, Blue,
    // characters
    Plain, Bold, Italic, Underline, UnderlineNone, Strike, Font, FontSize, Foreground,
    Background, Hidden, Super, Sub, NoSuperSub,
    // paragraphs
    Pard, AlignLeft, AlignRight, AlignCenter, AlignJustify, LeftIndent, RightIndent,
    FirstIndent, SpaceBefore, SpaceAfter, LineSpacing, LineMultiple, InTable,
    // breaks and symbols
    Par, Line, Tab, Page, Sect, Cell, Row, NestCell, NestRow, RowDefaults, CellX,
    DefaultTab,
    // notes and shapes
    Footnote, FootnoteMark, Shape, ShapeText, ShapeResult,
    // tables and tab stops
    TableDepth, RowGap, RowLeft, CellShading, CellTop, CellMiddle, CellBottom, CellBorderTop, CellBorderLeft, CellBorderBottom, CellBorderRight,
    OtherBorder, BorderNone, BorderSingle, BorderDouble, BorderDotted, BorderDashed, BorderWidth,
    BorderColour, TabPosition, TabBar, TabCenter, TabRight, TabDecimal, LeaderDot, LeaderHyphen,
    LeaderUnderline, LeaderThick, LeaderEqual,
    EmDash, EnDash, EmSpace, EnSpace, QmSpace, Bullet, LQuote, RQuote, LDblQuote, RDblQuote,
    Zwj, Zwnj, LtrMark, RtlMark,
    // pictures
    PngBlip, JpegBlip, OtherBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY,
};

// Built once on first use as a function-local static and only read afterwards; keys are the raw
// ASCII letters as ReadWord returns them, at most 32 of them.
const QHash<QByteArray, TWord>& Words()
{
    static const QHash<QByteArray, TWord> words = [] {
        QHash<QByteArray, TWord> w;
        w.insert("fonttbl", TWord::FontTable);
        w.insert("colortbl", TWord::ColorTable);
        w.insert("pict", TWord::Pict);
        // These groups hold nothing that is laid out here: HandleWord skips each whole group,
        // braces and \bin data included, through SkipGroup.
        for (const char* name :
             {"stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer",
              "footerl", "footerr", "footerf", "annotation", "fldinst", "pn",
              "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl", "xmlnstbl",
              "template", "private", "txe", "xe", "tc", "nonshppict", "bkmkstart", "bkmkend",
              "objdata", "objclass", "themedata", "colorschememapping", "latentstyles",
              "datastore", "generator", "atnid", "atnauthor", "do", "fldtype", "comment",
              "author", "operator", "title", "subject", "keywords", "doccomm", "buptim",
              "creatim", "revtim", "printim", "nonesttables", "sp"})
            w.insert(name, TWord::SkipDestination);
        // Groups whose content is ordinary text for this reader.
        for (const char* name : {"shppict", "field", "fldrslt", "object", "result", "pntext", "listtext", "rtf"})
            w.insert(name, TWord::Ignorable);
        w.insert("ansi", TWord::Ansi);
        w.insert("mac", TWord::Mac);
        w.insert("pc", TWord::Pc);
        w.insert("pca", TWord::Pca);
        w.insert("ansicpg", TWord::AnsiCodePage);
        w.insert("deff", TWord::DefaultFont);
        w.insert("uc", TWord::UnicodeSkip);
        w.insert("u", TWord::Unicode);
        w.insert("bin", TWord::Bin);
        w.insert("fcharset", TWord::FontCharset);
        w.insert("cpg", TWord::FontCodePage);
        w.insert("red", TWord::Red);
        w.insert("green", TWord::Green);
        w.insert("blue", TWord::Blue);
        w.insert("plain", TWord::Plain);
        // b, i and strike take an optional 0 to switch off, because HandleWord's 'on' is true for
        // no parameter or any nonzero one.
        w.insert("b", TWord::Bold);
        w.insert("i", TWord::Italic);
        // Every underline variant is drawn as a plain single underline.
        for (const char* name : {"ul", "uld", "uldb", "ulw", "ulth", "uldash", "uldashd",
                                 "uldashdd", "ulwave", "ulhwave", "ululdbwave", "ulldash",
                                 "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash"})
            w.insert(name, TWord::Underline);
        w.insert("ulnone", TWord::UnderlineNone);
        w.insert("strike", TWord::Strike);
        w.insert("striked", TWord::Strike);
        w.insert("f", TWord::Font);
        w.insert("fs", TWord::FontSize);
        w.insert("cf", TWord::Foreground);
        w.insert("cb", TWord::Background);
        // highlight and chcbpat also land on Background, so whichever of cb, highlight and chcbpat
        // comes last in a group wins.
        w.insert("highlight", TWord::Background);
        w.insert("chcbpat", TWord::Background);
        w.insert("v", TWord::Hidden);
        w.insert("super", TWord::Super);
        w.insert("sub", TWord::Sub);
        w.insert("nosupersub", TWord::NoSuperSub);
        w.insert("pard", TWord::Pard);
        w.insert("ql", TWord::AlignLeft);
        w.insert("qr", TWord::AlignRight);
        w.insert("qc", TWord::AlignCenter);
        w.insert("qj", TWord::AlignJustify);
        w.insert("li", TWord::LeftIndent);
        w.insert("lin", TWord::LeftIndent);
        w.insert("ri", TWord::RightIndent);
        w.insert("rin", TWord::RightIndent);
        w.insert("fi", TWord::FirstIndent);
        w.insert("sb", TWord::SpaceBefore);
        w.insert("sa", TWord::SpaceAfter);
        w.insert("sl", TWord::LineSpacing);
        w.insert("slmult", TWord::LineMultiple);
        w.insert("intbl", TWord::InTable);
        w.insert("par", TWord::Par);
        w.insert("line", TWord::Line);
        w.insert("tab", TWord::Tab);
        w.insert("page", TWord::Page);
        w.insert("sect", TWord::Sect);
        w.insert("cell", TWord::Cell);
        w.insert("row", TWord::Row);
        w.insert("nestcell", TWord::NestCell);
        w.insert("nestrow", TWord::NestRow);
        w.insert("deftab", TWord::DefaultTab);
        w.insert("footnote", TWord::Footnote);
        w.insert("chftn", TWord::FootnoteMark);
        w.insert("shp", TWord::Shape);
        w.insert("shptxt", TWord::ShapeText);
        w.insert("shprslt", TWord::ShapeResult);
        w.insert("itap", TWord::TableDepth);
        w.insert("clcbpat", TWord::CellShading);
        w.insert("clvertalt", TWord::CellTop);
        w.insert("clvertalc", TWord::CellMiddle);
        w.insert("clvertalb", TWord::CellBottom);
        w.insert("trgaph", TWord::RowGap);
        w.insert("trleft", TWord::RowLeft);
        w.insert("clbrdrt", TWord::CellBorderTop);
        w.insert("clbrdrl", TWord::CellBorderLeft);
        w.insert("clbrdrb", TWord::CellBorderBottom);
        w.insert("clbrdrr", TWord::CellBorderRight);
        // Borders of rows and paragraphs: their style words must not reach a cell.
        for (const char* name : {"trbrdrt", "trbrdrl", "trbrdrb", "trbrdrr", "trbrdrh", "trbrdrv",
                                 "brdrt", "brdrl", "brdrb", "brdrr", "brdrbtw", "brdrbar", "box",
                                 "chbrdr", "pgbrdrt", "pgbrdrl", "pgbrdrb", "pgbrdrr"})
            w.insert(name, TWord::OtherBorder);
        w.insert("brdrnone", TWord::BorderNone);
        w.insert("brdrnil", TWord::BorderNone);
        w.insert("brdrtbl", TWord::BorderNone);
        // All these styles are drawn as one solid line; ApplyRowDef knows only none, solid,
        // double, dotted and dashed.
        for (const char* name : {"brdrs", "brdrth", "brdrsh", "brdrhair", "brdrtriple", "brdrengrave",
                                 "brdremboss", "brdrinset", "brdroutset", "brdrwavy", "brdrwavydb",
                                 "brdrtnthsg", "brdrthtnsg", "brdrtnthtnsg", "brdrtnthmg", "brdrthtnmg",
                                 "brdrtnthtnmg", "brdrtnthlg", "brdrthtnlg", "brdrtnthtnlg",
                                 "brdrdashsm", "brdrdashdd", "brdrframe"})
            w.insert(name, TWord::BorderSingle);
        w.insert("brdrdb", TWord::BorderDouble);
        w.insert("brdrdot", TWord::BorderDotted);
        w.insert("brdrdash", TWord::BorderDashed);
        w.insert("brdrdashd", TWord::BorderDashed);
        w.insert("brdrw", TWord::BorderWidth);
        w.insert("brdrcf", TWord::BorderColour);
        // Only tx commits a stop; tqc, tqr, tqdec and the leader words before it set pending
        // values that the next tx consumes and clears.
        w.insert("tx", TWord::TabPosition);
        w.insert("tb", TWord::TabBar);
        w.insert("tqc", TWord::TabCenter);
        w.insert("tqr", TWord::TabRight);
        w.insert("tqdec", TWord::TabDecimal);
        w.insert("tldot", TWord::LeaderDot);
        w.insert("tlmdot", TWord::LeaderDot);
        w.insert("tlhyph", TWord::LeaderHyphen);
        w.insert("tlul", TWord::LeaderUnderline);
        w.insert("tlth", TWord::LeaderThick);
        w.insert("tleq", TWord::LeaderEqual);
        w.insert("trowd", TWord::RowDefaults);
        w.insert("cellx", TWord::CellX);
        w.insert("emdash", TWord::EmDash);
        w.insert("endash", TWord::EnDash);
        w.insert("emspace", TWord::EmSpace);
        w.insert("enspace", TWord::EnSpace);
        w.insert("qmspace", TWord::QmSpace);
        w.insert("bullet", TWord::Bullet);
        w.insert("lquote", TWord::LQuote);
        w.insert("rquote", TWord::RQuote);
        w.insert("ldblquote", TWord::LDblQuote);
        w.insert("rdblquote", TWord::RDblQuote);
        w.insert("zwj", TWord::Zwj);
        w.insert("zwnj", TWord::Zwnj);
        w.insert("ltrmark", TWord::LtrMark);
        w.insert("rtlmark", TWord::RtlMark);
        w.insert("pngblip", TWord::PngBlip);
        w.insert("jpegblip", TWord::JpegBlip);
        // Formats other than PNG and JPEG are still recognised, so FinishPicture can count them as
        // not drawn.
        for (const char* name : {"emfblip", "wmetafile", "dibitmap", "wbitmap", "macpict",
                                 "pmmetafile", "wbitmap"})
            w.insert(name, TWord::OtherBlip);
        w.insert("picw", TWord::PicW);
        w.insert("pich", TWord::PicH);
        w.insert("picwgoal", TWord::PicWGoal);
        w.insert("pichgoal", TWord::PicHGoal);
        w.insert("picscalex", TWord::PicScaleX);
        w.insert("picscaley", TWord::PicScaleY);
        return w;
    }();
    return words;
}

// Letters of a control word are ASCII only, whatever the locale.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Returns -1 for a non-hex byte, which ends a \'xx escape early and makes PictureByte ignore the
// byte.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A control word at APos (just after the backslash, on its first letter).
struct TControlWord {
    // A view into the parser's data, cut to 32 letters; it owns nothing.
    QByteArrayView Word;
    // Param means something only when HasParam is set; each caller supplies its own default
    // otherwise.
    bool HasParam = false;
    int Param = 0;
};

// Reads letters, an optional signed number and the space that may end the word.
// Words and numbers of any length are consumed; only 32 letters and 10 digits count.
TControlWord ReadWord(QByteArrayView AData, qsizetype& APos)
{
    TControlWord result;
    const qsizetype start = APos;
    while (APos < AData.size() && IsLetter(AData[APos]))
        ++APos;
    // Letters past the 32nd are consumed but cut from the word; no entry of Words() is that long,
    // so an overlong word matches nothing.
    result.Word = AData.sliced(start, std::min<qsizetype>(APos - start, 32));
    // A minus counts only when a digit follows it, so in '\b-' the word is b and '-' is left as
    // text.
    bool negative = false;
    if (APos < AData.size() && AData[APos] == '-' && APos + 1 < AData.size() &&
        AData[APos + 1] >= '0' && AData[APos + 1] <= '9') {
        negative = true;
        ++APos;
    }
    long long value = 0;
    int digits = 0;
    while (APos < AData.size() && AData[APos] >= '0' && AData[APos] <= '9') {
        // Digits past the tenth are read but not added; ten digits fit a long long, and the value
        // is then clamped to int: \li99999999999 keeps 9999999999 and becomes 2147483647.
        if (digits < 10)
            value = value * 10 + (AData[APos] - '0');
        ++digits;
        ++APos;
    }
    if (digits > 0) {
        result.HasParam = true;
        value = negative ? -value : value;
        value = std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max());
        result.Param = int(value);
    }
    // One space ends the word and belongs to it; a second space is text.
    if (APos < AData.size() && AData[APos] == ' ')
        ++APos;
    return result;
}

constexpr int kMaxIndentTwips = 31680; // 22 inches, the largest page a writer offers

// Used for indents, which may be negative; spacing is clamped to 0..kMaxIndentTwips on its own.
int ClampTwips(int AValue)
{
    return std::clamp(AValue, -kMaxIndentTwips, kMaxIndentTwips);
}

// Layout units at 96 per inch: 1440 twips per inch over 96 is 15, so 720 twips (half an inch) is
// 48.
double TwipsToPixels96(int ATwips)
{
    return ATwips / 15.0;
}

// Rich text is read again for every measuring and drawing pass: each picture
// is decoded and scaled once, and kept while pictures of the process stay
// within one document's budget (the oldest go first).
class TPictureCache {
public:
    // A single cache for the whole process, shared by every parser and guarded by FMutex.
    static TPictureCache& Instance()
    {
        static TPictureCache cache;
        return cache;
    }

    // Gives a null QImage when nothing is kept for these bytes at this size; FinishPicture then
    // decodes.
    QImage Find(const QByteArray& AData, QSize AKept)
    {
        QMutexLocker lock(&FMutex);
        return FImages.value(TKey{AData, AKept});
    }

    // The key uses the image's real size, which FinishPicture makes equal to the kept size, so a
    // later Find with that size hits. A key already present is left alone so its bytes are not
    // counted twice, and the oldest entries go first until the total is within
    // kPictureBudgetBytes.
    void Add(const QByteArray& AData, const QImage& AImage)
    {
        QMutexLocker lock(&FMutex);
        const TKey key{AData, AImage.size()};
        if (FImages.contains(key))
            return;
        FImages.insert(key, AImage);
        FOrder.push_back(key);
        FBytes += AImage.sizeInBytes();
        while (FBytes > kPictureBudgetBytes && !FOrder.empty()) {
            FBytes -= FImages.take(FOrder.front()).sizeInBytes();
            FOrder.pop_front();
        }
    }

private:
    // The whole encoded picture plus the size it was decoded to: one picture kept at two
    // resolutions makes two entries.
    struct TKey {
        QByteArray Data;
        QSize Kept;
        bool operator==(const TKey&) const = default;
        friend size_t qHash(const TKey& AKey, size_t ASeed)
        {
            return qHashMulti(ASeed, AKey.Data, AKey.Kept.width(), AKey.Kept.height());
        }
    };
    QMutex FMutex;
    QHash<TKey, QImage> FImages;
    // Keys in insertion order, for first-in first-out eviction.
    std::deque<TKey> FOrder;
    qint64 FBytes = 0;
};

} // namespace

// Stores references only: the data and the document must outlive the parser, and FCursor starts at
// the document's start.
TRtfParser::TRtfParser(QByteArrayView AData, QTextDocument& ADocument)
    : FData(AData), FDocument(ADocument), FCursor(&ADocument)
{
}

// Sets the distance between default stops for the whole document, in 96-per-inch units.
void TRtfParser::SetDefaultTab(int ATwips)
{
    QTextOption option = FDocument.defaultTextOption();
    option.setTabStopDistance(TwipsToPixels96(ATwips));
    FDocument.setDefaultTextOption(option);
}

// One byte of the stream: a group edge, a control word, or text.
void TRtfParser::ReadNext()
{
    // FPos moves past the byte before dispatch, so ReadControl starts on the byte after the
    // backslash.
    const char c = FData[FPos++];
    switch (c) {
    case '{': PushGroup(); break;
    case '}': PopGroup(); break;
    case '\\': ReadControl(); break;
    // Raw line breaks and NUL are formatting of the file, not text; only an escaped CR or LF ends
    // a paragraph.
    case '\r':
    case '\n':
    case '\0': break;
    default:
        if (FState.Destination == TDestination::Picture) {
            PictureByte(static_cast<unsigned char>(c));
            break;
        }
        if (ConsumeSkip())
            break;
        if (c == '\t')
            AddChar(u'\t');
        else
            RouteByte(static_cast<unsigned char>(c));
    }
}

void TRtfParser::Run()
{
    // Without \deftab, stops are every half inch.
    SetDefaultTab(720);
    // Room for common nesting so pushes rarely reallocate.
    FStack.reserve(64);
    // FDone is set when the outermost group closes, and bytes after that are not read.
    while (!AtEnd() && !FDone)
        ReadNext();
    // Input that ended before its last '}' is closed here instead.
    if (!FDone)
        Finish();
    ReportPictures();
    ReportTableDepth();
}

void TRtfParser::PushGroup()
{
    // A lead byte cannot pair across a brace, so it is ended as U+FFFD first.
    EndLeadByte();
    // Past kMaxSavedDepth a group is only counted and nothing is saved; PopGroup then lowers the
    // count and FState stays as that group left it.
    if (FStack.size() >= kMaxSavedDepth) {
        ++FOverflowDepth;
        return;
    }
    FStack.push_back(FState);
    FUnicodeSkip = 0;
}

void TRtfParser::PopGroup()
{
    EndLeadByte();
    FUnicodeSkip = 0;
    // Closes one of the groups PushGroup only counted.
    if (FOverflowDepth > 0) {
        --FOverflowDepth;
        return;
    }
    // When only the outermost group's entry is left, its end is the end of the document.
    if (FStack.size() <= 1) {
        Finish();
        FDone = true;
        return;
    }
    // A font entry whose name had no closing ';' is committed as its group ends.
    if (FState.Destination == TDestination::FontTable && !FFontName.isEmpty())
        FontTableText(';');
    FState = FStack.back();
    FStack.pop_back();
    // FPictureDepth is the stack size when \pict was read, so popping below it closes the picture
    // group. The picture is then placed with the restored state, so the enclosing group's hidden
    // flag and destination decide. Example: '{\pict' pushes the stack to 4 and records 4; its '}'
    // brings the stack back to 3.
    if (FPictureDepth >= 0 && qsizetype(FStack.size()) < FPictureDepth) {
        FPictureDepth = -1;
        FinishPicture();
    }
}

// Each call uses up one fallback unit; a whole control word or \'xx escape counts as one.
bool TRtfParser::ConsumeSkip()
{
    if (FUnicodeSkip <= 0)
        return false;
    --FUnicodeSkip;
    return true;
}

void TRtfParser::ReadControl()
{
    // A backslash at the very end of the data is dropped.
    if (AtEnd())
        return;
    const char c = FData[FPos];
    // A letter starts a control word; anything else is a control symbol of one character.
    if (IsLetter(c)) {
        const TControlWord word = ReadWord(FData, FPos);
        HandleWord(word.Word, word.HasParam, word.Param);
        return;
    }
    ++FPos;
    HandleSymbol(c);
}

void TRtfParser::HandleSymbol(char ASymbol)
{
    switch (ASymbol) {
    // A hex escape takes at most two hex digits and yields nothing with fewer. The digits are read
    // before the fallback check, so a skipped escape still consumes them.
    case '\'': {
        int value = 0;
        int digits = 0;
        while (digits < 2 && !AtEnd() && HexValue(FData[FPos]) >= 0) {
            value = value * 16 + HexValue(FData[FPos++]);
            ++digits;
        }
        if (digits < 2 || ConsumeSkip())
            return;
        // In the picture destination an escaped byte is not picture data.
        if (FState.Destination != TDestination::Picture)
            RouteByte(static_cast<unsigned char>(value));
        return;
    }
    case '*': {
        // An optional destination: kept only when this reader knows it.
        qsizetype pos = FPos;
        // Spaces and line breaks between \* and its word are allowed.
        while (pos < FData.size() && (FData[pos] == ' ' || FData[pos] == '\r' || FData[pos] == '\n'))
            ++pos;
        if (pos + 1 < FData.size() && FData[pos] == '\\' && IsLetter(FData[pos + 1])) {
            ++pos;
            const TControlWord word = ReadWord(FData, pos);
            // Reading just continues inside the group, so its picture comes through the usual
            // \pict path.
            if (word.Word == "shppict") {
                FPos = pos;
                return;
            }
            if (word.Word == "shpinst") {
                // A shape's properties are skipped group by group; its text is read.
                FPos = pos;
                return;
            }
            // Treated as an unstarred \footnote, so the note is deferred to the end.
            if (word.Word == "footnote") {
                FPos = pos;
                HandleWord("footnote", false, 0);
                return;
            }
            // The group is read normally, with NestedRowProps set in its state until it closes and
            // FState is restored.
            if (word.Word == "nesttableprops") {
                FPos = pos;
                FState.NestedRowProps = true;
                return;
            }
        }
        // Any other starred destination is skipped with its whole group, unless no group is open
        // yet.
        if (!FStack.empty())
            SkipGroup();
        return;
    }
    // A backslash before a raw line break acts as \par.
    case '\r':
    case '\n':
        if (!ConsumeSkip())
            EndParagraph(false);
        return;
    default: break;
    }
    // Every other symbol counts as one fallback unit.
    if (ConsumeSkip())
        return;
    // Outside text, only the font table keeps symbols, as bytes of a font name; nonbreaking
    // spaces, hyphens and the like stay out of names.
    if (FState.Destination != TDestination::Text) {
        if (FState.Destination == TDestination::FontTable && ASymbol != '~' && ASymbol != '-' &&
            ASymbol != '_' && ASymbol != ':' && ASymbol != '|')
            FontTableText(static_cast<unsigned char>(ASymbol));
        return;
    }
    switch (ASymbol) {
    case '\\':
    case '{':
    case '}':
        // Escaped, these bytes are also trail bytes of double-byte pages.
        if (FLeadByte >= 0)
            AddByte(static_cast<unsigned char>(ASymbol));
        else
            AddChar(char16_t(ASymbol));
        break;
    // '~' gives a nonbreaking space, '-' a soft hyphen and '_' a nonbreaking hyphen.
    case '~': AddChar(u'\u00A0'); break;
    case '-': AddChar(u'\u00AD'); break;
    case '_': AddChar(u'\u2011'); break;
    case '\t': AddChar(u'\t'); break;
    default: break; // \| \: and unknown symbols have no text of their own
    }
}

void TRtfParser::HandleWord(QByteArrayView AWord, bool AHasParam, int AParam)
{
    // A word inside fallback text is skipped whole, before it can change any state.
    if (ConsumeSkip())
        return;
    // Any control word ends a pending lead byte.
    EndLeadByte();
    // fromRawData wraps the bytes without copying them, only for the lookup.
    const auto it = Words().constFind(QByteArray::fromRawData(AWord.data(), AWord.size()));
    const TWord word = it == Words().cend() ? TWord::Unknown : it.value();
    // param stands in as 1 for a missing number (the picture words use it). 'on' is false only for
    // an explicit 0, so \b and \b1 set bold and \b0 clears it.
    const int param = AHasParam ? AParam : 1;
    const bool on = !AHasParam || AParam != 0;
    TCharState& ch = FState.Char;
    TParaState& para = FState.Para;

    // Inside a picture only its own words and \bin act; a skipped destination inside it is still
    // skipped, so its text is not read as hex.
    if (FState.Destination == TDestination::Picture) {
        switch (word) {
        case TWord::PngBlip: FPicture.Kind = TPicture::Png; break;
        case TWord::JpegBlip: FPicture.Kind = TPicture::Jpeg; break;
        case TWord::OtherBlip: FPicture.Kind = TPicture::Other; break;
        case TWord::PicW: FPicture.WidthPixels = param; break;
        case TWord::PicH: FPicture.HeightPixels = param; break;
        case TWord::PicWGoal: FPicture.GoalWidthTwips = param; break;
        case TWord::PicHGoal: FPicture.GoalHeightTwips = param; break;
        case TWord::PicScaleX: FPicture.ScaleX = param; break;
        case TWord::PicScaleY: FPicture.ScaleY = param; break;
        // Binary picture data follows \binN directly, and ReadBinary appends it.
        case TWord::Bin: ReadBinary(AParam); break;
        case TWord::SkipDestination:
            if (!FStack.empty())
                SkipGroup();
            break;
        default: break;
        }
        return;
    }

    switch (word) {
    // Unknown words, and words of groups read as plain text, change nothing.
    case TWord::Unknown:
    case TWord::Ignorable: return;
    case TWord::SkipDestination:
        if (!FStack.empty())
            SkipGroup();
        return;
    case TWord::FontTable: FState.Destination = TDestination::FontTable; return;
    // A new colour table starts from an empty list; ColorTableText adds an entry at each ';'.
    case TWord::ColorTable:
        FState.Destination = TDestination::ColorTable;
        FColors.clear();
        FColorSet = false;
        FRed = FGreen = FBlue = 0;
        return;
    // The picture group's stack size is recorded so PopGroup knows when it closes.
    case TWord::Pict:
        FState.Destination = TDestination::Picture;
        FPicture = TPicture();
        FPictureDepth = int(FStack.size());
        return;
    // These words choose the page that plain bytes use; \ansicpg replaces it only with a page the
    // decoders know.
    case TWord::Ansi: FAnsiCodePage = 1252; return;
    case TWord::Mac: FAnsiCodePage = 10000; return;
    case TWord::Pc: FAnsiCodePage = 437; return;
    case TWord::Pca: FAnsiCodePage = 850; return;
    case TWord::AnsiCodePage:
        if (AHasParam && detail::IsKnownCodePage(AParam))
            FAnsiCodePage = AParam;
        return;
    // The font used by runs without \f; CurrentCodePage and CharFormat then look it up.
    case TWord::DefaultFont: FDefaultFont = AParam; return;
    case TWord::UnicodeSkip: FState.SkipAfterUnicode = std::clamp(AParam, 0, 16); return;
    case TWord::Unicode: {
        int code = AParam;
        if (code < 0)
            code += 65536;
        if (AHasParam && code >= 0 && code <= 0xFFFF && FState.Destination == TDestination::Text)
            AddChar(char16_t(code));
        // The next N fallback units (text bytes, escapes or words) are dropped.
        FUnicodeSkip = FState.SkipAfterUnicode;
        return;
    }
    case TWord::Bin: ReadBinary(AParam); return;
    default: break;
    }

    // In the font table only \f, \fcharset and \cpg act; other words, such as family or pitch, are
    // ignored.
    if (FState.Destination == TDestination::FontTable) {
        switch (word) {
        case TWord::Font:
            // \f starts a new entry, so a name still being collected for the previous one is
            // committed first.
            if (!FFontName.isEmpty())
                FontTableText(';');
            FFontNumber = AParam;
            FFonts[FFontNumber] = TFontEntry{QString(), 0};
            return;
        case TWord::FontCharset:
            // Passing 0 as the document's page leaves CodePage at 0 for the default charset, and
            // lookups then read 0 as the document's page.
            FFonts[FFontNumber].CodePage = detail::CodePageOfCharset(AParam, 0);
            return;
        // \cpg wins over \fcharset when both are given, as CurrentCodePage reads them.
        case TWord::FontCodePage:
            if (detail::IsKnownCodePage(AParam))
                FFonts[FFontNumber].CpgCodePage = AParam;
            return;
        default: return;
        }
    }
    if (FState.Destination == TDestination::ColorTable) {
        // Components are clamped to 0..255 and marked as set; the entry is stored at the next ';'.
        const int component = std::clamp(AParam, 0, 255);
        switch (word) {
        case TWord::Red: FRed = component; FColorSet = true; return;
        case TWord::Green: FGreen = component; FColorSet = true; return;
        case TWord::Blue: FBlue = component; FColorSet = true; return;
        default: return;
        }
    }

    switch (word) {
    // \plain returns to the default character state, and \pard below does the same for the
    // paragraph.
    case TWord::Plain: ch = TCharState(); break;
    case TWord::Bold: ch.Bold = on; break;
    case TWord::Italic: ch.Italic = on; break;
    case TWord::Underline: ch.Underline = on; break;
    case TWord::UnderlineNone: ch.Underline = false; break;
    case TWord::Strike: ch.Strike = on; break;
    // A \f without a number means the default font.
    case TWord::Font: ch.Font = AHasParam ? AParam : -1; break;
    // A bare \fs or \fs0 gives 24 half-points (12 pt); other sizes are held to 2..3276
    // half-points, 1 to 1638 pt.
    case TWord::FontSize: ch.HalfPoints = AHasParam && AParam > 0 ? std::clamp(AParam, 2, 3276) : 24; break;
    // Colour indexes below 0 become 0, which CharFormat reads as no colour.
    case TWord::Foreground: ch.Foreground = std::max(0, AParam); break;
    case TWord::Background: ch.Background = std::max(0, AParam); break;
    case TWord::Hidden: ch.Hidden = on; break;
    case TWord::Super: ch.VAlign = on ? 1 : 0; break;
    case TWord::Sub: ch.VAlign = on ? 2 : 0; break;
    case TWord::NoSuperSub: ch.VAlign = 0; break;
    case TWord::Pard: para = TParaState(); break;
    case TWord::AlignLeft: para.Align = 0; break;
    case TWord::AlignRight: para.Align = 1; break;
    case TWord::AlignCenter: para.Align = 2; break;
    case TWord::AlignJustify: para.Align = 3; break;
    // Indents keep their sign: a negative first-line indent gives a hanging paragraph.
    case TWord::LeftIndent: para.LeftTwips = ClampTwips(AParam); break;
    case TWord::RightIndent: para.RightTwips = ClampTwips(AParam); break;
    case TWord::FirstIndent: para.FirstTwips = ClampTwips(AParam); break;
    case TWord::SpaceBefore: para.BeforeTwips = std::clamp(AParam, 0, kMaxIndentTwips); break;
    case TWord::SpaceAfter: para.AfterTwips = std::clamp(AParam, 0, kMaxIndentTwips); break;
    // A bare \sl means automatic line height; a negative one is an exact height, as BlockFormat
    // applies it.
    case TWord::LineSpacing: para.LineTwips = AHasParam ? ClampTwips(AParam) : 0; break;
    case TWord::LineMultiple: para.LineMultiple = on; break;
    case TWord::InTable: para.InTable = true; break;
    case TWord::Par: EndParagraph(false); break;
    // \sect ends a paragraph like \par and has no other effect here.
    case TWord::Sect: EndParagraph(false); break;
    case TWord::Page: EndParagraph(true); break;
    // A line break inside the paragraph, U+2028, at which the layout breaks the line.
    case TWord::Line: AddChar(u'\u2028'); break;
    case TWord::Tab: AddChar(u'\t'); break;
    // A nested cell is at depth 2 or more, even when no \itap came before it.
    case TWord::NestCell: EndCell(std::max(2, ParagraphDepth())); break;
    case TWord::Footnote:
        // Notes print after the text, numbered as their marks.
        if (!FStack.empty() && FDeferredNotes.size() < 10000) {
            TGroupState state = FState;
            state.Para = TParaState();
            FDeferredNotes.push_back({FPos, FFootnoteCount, std::move(state)});
        }
        // The note's group is skipped here and read again by ReadDeferredNotes.
        if (!FStack.empty())
            SkipGroup();
        break;
    case TWord::FootnoteMark:
        // In the main text each mark takes the next number; inside a deferred note FNoteNumber is
        // set, so its mark repeats that note's number. Example: the second \chftn prints 2, and
        // the \footnote right after it is stored with 2.
        for (QChar c : QString::number(FNoteNumber > 0 ? FNoteNumber : ++FFootnoteCount))
            AddChar(c.unicode());
        break;
    // Each shape starts with no text seen, and \shptxt records that it has some.
    case TWord::Shape: FShapeHadText = false; break;
    case TWord::ShapeText: FShapeHadText = true; break;
    case TWord::ShapeResult:
        // What a writer leaves for readers without shapes repeats the shape's text.
        if (FShapeHadText && !FStack.empty())
            SkipGroup();
        break;
    case TWord::DefaultTab:
        // A zero or negative \deftab is ignored; larger ones are held to 22 inches.
        if (AHasParam && AParam > 0)
            SetDefaultTab(std::min(AParam, kMaxIndentTwips));
        break;
    case TWord::Cell: EndCell(1); break;
    case TWord::Row: EndRow(1); break;
    // A nested row closes the innermost open table, at depth 2 or more.
    case TWord::NestRow: EndRow(std::max(2, int(FTables.size()))); break;
    case TWord::TableDepth:
        // Deeper \itap values are read at the limit and flagged for ReportTableDepth.
        para.TableDepth = std::clamp(AParam, 0, kMaxTableDepth);
        FTablesTooDeep = FTablesTooDeep || AParam > kMaxTableDepth;
        break;
    // Starts a new row definition; its cells come from the \cellx words that follow.
    case TWord::RowDefaults: CurrentRowDef() = TRowDef(); FState.BorderTarget = -1; break;
    case TWord::RowGap: CurrentRowDef().GapTwips = std::clamp(AParam, 0, kMaxIndentTwips); break;
    case TWord::RowLeft: CurrentRowDef().LeftTwips = ClampTwips(AParam); break;
    case TWord::CellX: {
        // \cellx closes the pending cell: its right edge is set and it joins the row definition.
        // Cells past kMaxTableColumns are dropped, but the pending definition is reset anyway so
        // the next cell starts clean.
        TRowDef& def = CurrentRowDef();
        if (int(def.Cells.size()) < kMaxTableColumns) {
            def.Pending.RightTwips = ClampTwips(AParam);
            def.Cells.push_back(def.Pending);
        }
        def.Pending = TCellDef();
        FState.BorderTarget = -1;
        break;
    }
    case TWord::CellShading: CurrentRowDef().Pending.Shading = std::max(0, AParam); break;
    case TWord::CellTop: CurrentRowDef().Pending.VAlign = 0; break;
    case TWord::CellMiddle: CurrentRowDef().Pending.VAlign = 1; break;
    case TWord::CellBottom: CurrentRowDef().Pending.VAlign = 2; break;
    // The border style, width and colour words that follow go to this side of the pending cell.
    case TWord::CellBorderTop: FState.BorderTarget = 0; break;
    case TWord::CellBorderLeft: FState.BorderTarget = 1; break;
    case TWord::CellBorderBottom: FState.BorderTarget = 2; break;
    case TWord::CellBorderRight: FState.BorderTarget = 3; break;
    // Row, paragraph and page borders only turn the style words away from cells.
    case TWord::OtherBorder: FState.BorderTarget = -1; break;
    case TWord::BorderNone:
    case TWord::BorderSingle:
    case TWord::BorderDouble:
    case TWord::BorderDotted:
    case TWord::BorderDashed:
    case TWord::BorderWidth:
    case TWord::BorderColour: {
        // With no cell side selected the border word belongs to something else and is dropped.
        if (FState.BorderTarget < 0)
            break;
        TBorder& border = CurrentRowDef().Pending.Borders[FState.BorderTarget];
        switch (word) {
        case TWord::BorderNone: border.Style = 0; break;
        case TWord::BorderSingle: border.Style = 1; break;
        case TWord::BorderDouble: border.Style = 2; break;
        case TWord::BorderDotted: border.Style = 3; break;
        case TWord::BorderDashed: border.Style = 4; break;
        // Width in twips, at most 255.
        case TWord::BorderWidth: border.WidthTwips = std::clamp(AParam, 0, 255); break;
        default: border.Colour = std::max(0, AParam); break;
        }
        break;
    }
    case TWord::TabCenter: para.PendingTabKind = 1; break;
    case TWord::TabRight: para.PendingTabKind = 2; break;
    case TWord::TabDecimal: para.PendingTabKind = 3; break;
    case TWord::LeaderDot: para.PendingLeader = DotLeader; break;
    case TWord::LeaderHyphen: para.PendingLeader = HyphenLeader; break;
    case TWord::LeaderUnderline: para.PendingLeader = UnderlineLeader; break;
    case TWord::LeaderThick: para.PendingLeader = ThickLeader; break;
    case TWord::LeaderEqual: para.PendingLeader = EqualLeader; break;
    case TWord::TabBar:
        // A bar tab draws a line, it is no stop for text.
        para.PendingTabKind = 0;
        para.PendingLeader = NoLeader;
        break;
    case TWord::TabPosition:
        // At most 64 stops; \tx0 and negative ones are dropped, but the pending kind and leader
        // are cleared either way.
        if (para.Tabs.size() < 64 && AParam > 0) {
            static constexpr QTextOption::TabType kTypes[] = {QTextOption::LeftTab, QTextOption::CenterTab,
                                                              QTextOption::RightTab, QTextOption::DelimiterTab};
            const int twips = std::min(AParam, kMaxIndentTwips);
            // The pending kind picks the Qt tab type (left, center, right, decimal), and a decimal
            // stop aligns on '.'.
            QTextOption::Tab tab(TwipsToPixels96(twips), kTypes[para.PendingTabKind & 3],
                                 para.PendingTabKind == 3 ? QChar(u'.') : QChar());
            // Kept in order: a layout looks for the first stop past the pen.
            auto at = std::upper_bound(para.Tabs.begin(), para.Tabs.end(), tab,
                                       [](const QTextOption::Tab& A, const QTextOption::Tab& B) {
                                           return A.position < B.position;
                                       });
            // The leader goes in at the same index, so TabLeaders stays parallel to Tabs.
            // upper_bound puts a stop after equal ones, so \tx1440\tx720 gives stops at 48 then
            // 96.
            para.TabLeaders.insert(para.TabLeaders.begin() + (at - para.Tabs.begin()), para.PendingLeader);
            para.Tabs.insert(at, tab);
        }
        para.PendingTabKind = 0;
        para.PendingLeader = NoLeader;
        break;
    case TWord::EmDash: AddChar(u'\u2014'); break;
    case TWord::EnDash: AddChar(u'\u2013'); break;
    case TWord::EmSpace: AddChar(u'\u2003'); break;
    case TWord::EnSpace: AddChar(u'\u2002'); break;
    case TWord::QmSpace: AddChar(u'\u2005'); break;
    case TWord::Bullet: AddChar(u'\u2022'); break;
    case TWord::LQuote: AddChar(u'\u2018'); break;
    case TWord::RQuote: AddChar(u'\u2019'); break;
    case TWord::LDblQuote: AddChar(u'\u201C'); break;
    case TWord::RDblQuote: AddChar(u'\u201D'); break;
    case TWord::Zwj: AddChar(u'\u200D'); break;
    case TWord::Zwnj: AddChar(u'\u200C'); break;
    case TWord::LtrMark: AddChar(u'\u200E'); break;
    case TWord::RtlMark: AddChar(u'\u200F'); break;
    default: break;
    }
}

// Scans raw bytes to the '}' that closes the group already opened, counting nested braces. The
// closing brace goes through PopGroup, so the state saved at its '{' is restored as for any other
// group.
void TRtfParser::SkipGroup()
{
    int depth = 0;
    while (!AtEnd()) {
        const char c = FData[FPos++];
        if (c == '\\') {
            if (AtEnd())
                break;
            if (IsLetter(FData[FPos])) {
                const TControlWord word = ReadWord(FData, FPos);
                // Binary data may hold brace bytes, so it is jumped over, no further than the end
                // of the data.
                if (word.Word == "bin" && word.HasParam && word.Param > 0)
                    FPos += std::min<qsizetype>(word.Param, FData.size() - FPos);
            } else {
                // A control symbol is one byte, so \{ and \} do not change the depth.
                ++FPos;
            }
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (depth == 0) {
                PopGroup();
                return;
            }
            --depth;
        }
    }
}

// Consumes N raw bytes, fewer when the data ends first; only a picture keeps them, and elsewhere
// they are dropped.
void TRtfParser::ReadBinary(int ACount)
{
    if (ACount <= 0)
        return;
    const qsizetype count = std::min<qsizetype>(ACount, FData.size() - FPos);
    if (FState.Destination == TDestination::Picture)
        FPicture.Data.append(FData.sliced(FPos, count));
    FPos += count;
}

// ---- text ----------------------------------------------------------------

int TRtfParser::CurrentCodePage() const
{
    // Looks at \cpg of the run's font first, then its \fcharset page, then the document's page; a
    // font missing from the table uses the document's page.
    const int font = FState.Char.Font >= 0 ? FState.Char.Font : FDefaultFont;
    const auto it = FFonts.constFind(font);
    if (it == FFonts.cend())
        return FAnsiCodePage;
    if (it->CpgCodePage != 0)
        return it->CpgCodePage;
    return it->CodePage != 0 ? it->CodePage : FAnsiCodePage;
}

void TRtfParser::AddByte(unsigned char AByte)
{
    const int codePage = CurrentCodePage();
    // Single-byte pages turn one byte into one character.
    if (!detail::IsDoubleByteCodePage(codePage)) {
        AddChar(detail::DecodeByte(codePage, AByte));
        return;
    }
    // A pending lead byte pairs with this byte, whatever its value.
    if (FLeadByte >= 0) {
        const auto lead = static_cast<unsigned char>(FLeadByte);
        FLeadByte = -1;
        // When the pair means nothing and the trail is ASCII, the U+FFFD added stands for the
        // lead, and the trail is read again below as a character of its own.
        const char16_t c = detail::DecodePair(codePage, lead, AByte);
        AddChar(c);
        // A lead byte before plain ASCII was a stray one; the ASCII stays.
        if (c != u'\uFFFD' || AByte >= 0x80)
            return;
    }
    // A lead byte waits for its trail; EndLeadByte shows it as U+FFFD if anything else comes
    // first.
    if (detail::IsLeadByte(codePage, AByte)) {
        FLeadByte = AByte;
        return;
    }
    // Single bytes 0xA1..0xDF of page 932 are half-width katakana in one block: 0xB1 becomes
    // U+FF71.
    if (codePage == 932 && AByte >= 0xA1 && AByte <= 0xDF) {
        AddChar(char16_t(0xFF61 + AByte - 0xA1)); // half-width katakana
        return;
    }
    // Other single bytes stay as they are when ASCII, and become U+FFFD when high.
    AddChar(AByte < 0x80 ? char16_t(AByte) : u'\uFFFD');
}

// A lead byte whose trail never came shows as the replacement character.
void TRtfParser::EndLeadByte()
{
    if (FLeadByte < 0)
        return;
    FLeadByte = -1;
    AddChar(u'\uFFFD');
}

void TRtfParser::AddChar(char16_t AChar)
{
    // Any character but a trail byte ends a pending lead byte first.
    EndLeadByte();
    // Hidden text and characters of other destinations leave no trace.
    if (FState.Destination != TDestination::Text || FState.Char.Hidden)
        return;
    // Control characters other than tab are dropped.
    if (AChar < 0x20 && AChar != u'\t')
        return;
    // Opens the pending paragraph or the right table cell before the first character goes in.
    EnsureContent();
    // A run holds characters of one format, so a change in any character property flushes what was
    // collected first.
    if (!FRun.isEmpty() && !(FRunState == FState.Char))
        Flush();
    if (FRun.isEmpty())
        FRunState = FState.Char;
    FRun.append(QChar(AChar));
}

void TRtfParser::RouteByte(unsigned char AByte)
{
    switch (FState.Destination) {
    case TDestination::Text: AddByte(AByte); break;
    // In the font table, bytes are collected raw and decoded only when the entry closes.
    case TDestination::FontTable: FontTableText(AByte); break;
    case TDestination::ColorTable: ColorTableText(AByte); break;
    case TDestination::Picture: PictureByte(AByte); break;
    }
}

// Inserts the collected run at FCursor in one call; anything that moves the cursor or inserts
// structure calls this first, so the text lands where it was read.
void TRtfParser::Flush()
{
    if (FRun.isEmpty())
        return;
    FCursor.insertText(FRun, CharFormat(FRunState));
    FRun.clear();
}

QTextCharFormat TRtfParser::CharFormat(const TCharState& AState) const
{
    QTextCharFormat format;
    // A run without \f uses \deff; a font missing from the table, or without a name, is set as
    // Times New Roman.
    const int font = AState.Font >= 0 ? AState.Font : FDefaultFont;
    const auto it = FFonts.constFind(font);
    QString family = it != FFonts.cend() ? it->Name : QString();
    if (family.isEmpty())
        family = QStringLiteral("Times New Roman");
    format.setFontFamilies({family});
    format.setFontPointSize(AState.HalfPoints / 2.0);
    if (AState.Bold)
        format.setFontWeight(QFont::Bold);
    if (AState.Italic)
        format.setFontItalic(true);
    if (AState.Underline)
        format.setFontUnderline(true);
    if (AState.Strike)
        format.setFontStrikeOut(true);
    if (AState.VAlign == 1)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (AState.VAlign == 2)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // Index 0, indexes out of range and entries without components give an invalid colour, so no
    // colour is set and the default applies.
    auto color = [this](int AIndex) {
        return AIndex > 0 && AIndex < int(FColors.size()) ? FColors[AIndex] : QColor();
    };
    if (const QColor fg = color(AState.Foreground); fg.isValid())
        format.setForeground(fg);
    if (const QColor bg = color(AState.Background); bg.isValid())
        format.setBackground(bg);
    return format;
}

QTextBlockFormat TRtfParser::BlockFormat(const TParaState& AState) const
{
    QTextBlockFormat format;
    static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                               Qt::AlignJustify};
    // The index follows the Align values HandleWord sets: 0 left, 1 right, 2 center, 3 justify.
    format.setAlignment(kAlign[AState.Align & 3]);
    if (AState.LeftTwips)
        format.setLeftMargin(TwipsToPixels96(AState.LeftTwips));
    if (AState.RightTwips)
        format.setRightMargin(TwipsToPixels96(AState.RightTwips));
    if (AState.FirstTwips)
        format.setTextIndent(TwipsToPixels96(AState.FirstTwips));
    if (AState.BeforeTwips)
        format.setTopMargin(TwipsToPixels96(AState.BeforeTwips));
    if (AState.AfterTwips)
        format.setBottomMargin(TwipsToPixels96(AState.AfterTwips));
    // With \slmult1, \sl is in 240ths of a line, so \sl360\slmult1 is 150%. Otherwise a positive
    // \sl is a least height and a negative one an exact height: \sl-360 is exactly 24 units.
    if (AState.LineMultiple && AState.LineTwips > 0)
        format.setLineHeight(AState.LineTwips * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (!AState.LineMultiple && AState.LineTwips > 0)
        format.setLineHeight(TwipsToPixels96(AState.LineTwips), QTextBlockFormat::MinimumHeight);
    else if (!AState.LineMultiple && AState.LineTwips < 0)
        format.setLineHeight(TwipsToPixels96(-AState.LineTwips), QTextBlockFormat::FixedHeight);
    // Leaders go in a custom block property, set only when some stop has one.
    if (!AState.Tabs.empty()) {
        format.setTabPositions(QList<QTextOption::Tab>(AState.Tabs.begin(), AState.Tabs.end()));
        if (std::any_of(AState.TabLeaders.begin(), AState.TabLeaders.end(), [](auto A) { return A != NoLeader; })) {
            QList<int> leaders(AState.TabLeaders.begin(), AState.TabLeaders.end());
            format.setProperty(TRtfReader::TabLeadersProperty, QVariant::fromValue(leaders));
        }
    }
    return format;
}

// ---- structure -----------------------------------------------------------

int TRtfParser::ParagraphDepth() const
{
    const TParaState& para = FState.Para;
    // \intbl alone means depth 1, and \itap gives the depth; both are capped at kMaxTableDepth.
    return std::min(std::max(para.InTable ? 1 : 0, para.TableDepth), kMaxTableDepth);
}

void TRtfParser::EnsureContent()
{
    // The table structure is brought to the paragraph's depth first; then a paragraph ended
    // earlier gets its new block, and the page break asked for with that end moves to this block,
    // where ApplyBlockFormat uses it.
    EnsureDepth(ParagraphDepth());
    if (FPendingParagraph) {
        Flush();
        FCursor.insertBlock();
        FPendingParagraph = false;
        FBlockPageBreak = FPendingPageBreak;
        FPendingPageBreak = false;
    }
}

// Brings the open tables to ADepth levels, the innermost ready for text. A
// table whose row is still open keeps the text that comes without \intbl.
void TRtfParser::EnsureDepth(int ADepth)
{
    while (int(FTables.size()) > ADepth && FTables.back().RowEnded)
        ExitTable();
    // The innermost remaining table moves to its next cell or row when \cell or \row came last.
    PrepareTopCell();
    // Missing levels open as new tables, each in the current cell of the one above.
    while (int(FTables.size()) < ADepth)
        StartTable();
}

void TRtfParser::PrepareTopCell()
{
    if (FTables.empty())
        return;
    const TTableLevel& level = FTables.back();
    if (level.RowEnded)
        NewRow();
    else if (level.CellEnded)
        NextCell();
}

void TRtfParser::NewRow()
{
    // Flushes before the cursor moves to the new row's first cell. Only the outermost table widens
    // to the cells of the row definition; nested tables grow one column at a time in NextCell.
    Flush();
    TTableLevel& level = FTables.back();
    level.Table->appendRows(1);
    ++level.Row;
    level.Column = 0;
    if (FTables.size() == 1) {
        const int wanted = std::min(int(FRowDef.Cells.size()), kMaxTableColumns);
        if (wanted > level.Table->columns())
            level.Table->appendColumns(wanted - level.Table->columns());
    }
    EnterCell();
}

void TRtfParser::NextCell()
{
    Flush();
    TTableLevel& level = FTables.back();
    // Past the last column a column is added, up to kMaxTableColumns.
    if (level.Column + 1 < level.Table->columns()) {
        ++level.Column;
    } else if (level.Table->columns() < kMaxTableColumns) {
        level.Table->appendColumns(1);
        ++level.Column;
    } else {
        // A row of too many cells: the surplus goes into the last cell.
        FCursor = level.Table->cellAt(level.Row, level.Column).lastCursorPosition();
        // The cell stays current with a paragraph pending, so the surplus text opens a new
        // paragraph at the end of the last cell.
        level.CellEnded = false;
        FPendingParagraph = true;
        return;
    }
    EnterCell();
}

void TRtfParser::EnterCell()
{
    // The cursor goes to the cell's start, and the paragraph and page-break flags are cleared so
    // no empty block or break is carried into the cell.
    TTableLevel& level = FTables.back();
    level.RowEnded = false;
    level.CellEnded = false;
    FPendingParagraph = false;
    FPendingPageBreak = false;
    FBlockPageBreak = false;
    FCursor = level.Table->cellAt(level.Row, level.Column).firstCursorPosition();
}

void TRtfParser::StartTable()
{
    Flush();
    if (!FTables.empty()) {
        // A nested table follows what its cell holds so far.
        TTableLevel& parent = FTables.back();
        // The parent first moves to its next row or cell, so the new table lands in the cell its
        // text belongs to.
        if (parent.RowEnded)
            NewRow();
        else if (parent.CellEnded)
            NextCell();
        // A paragraph already ended in the cell gets its block now, which keeps it above the
        // table.
        if (FPendingParagraph) {
            FCursor.insertBlock();
            FPendingParagraph = false;
        }
    }
    QTextTableFormat format;
    // Cells draw the borders their definition gives, no others.
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    format.setCellSpacing(0);
    // Two units of padding, which ApplyRowDef replaces on left and right with the \trgaph gap.
    format.setCellPadding(2);
    format.setBorderCollapse(true);
    format.setAlignment(Qt::AlignLeft);
    // The outermost table starts with the columns of the current row definition, at least one; a
    // nested table starts with one and grows cell by cell.
    const int columns = FTables.empty() ? std::clamp(int(FRowDef.Cells.size()), 1, kMaxTableColumns) : 1;
    TTableLevel level;
    level.Table = FCursor.insertTable(1, columns, format);
    FTables.push_back(std::move(level));
    EnterCell();
}

// Rows of different cell edges (a heading cell across the table, a row of
// wider cells) share one grid of all their edges: a cell spans the columns
// between its edges, its text and borders moved to the first of them.
void TRtfParser::AlignRowsToOneGrid(TTableLevel& ALevel)
{
    // Edges less than 30 twips (1/48 inch) apart count as one column edge.
    constexpr int kSameEdgeTwips = 30;
    QTextTable* table = ALevel.Table;
    // Only a table in which every row recorded its edges in ApplyRowDef is aligned.
    if (int(ALevel.RowEdges.size()) != table->rows())
        return;
    std::vector<int> grid;
    int left = kMaxIndentTwips;
    for (const auto& [rowLeft, rights] : ALevel.RowEdges) {
        if (rights.empty())
            return; // a row without a definition: nothing to align it by
        left = std::min(left, rowLeft);
        grid.insert(grid.end(), rights.begin(), rights.end());
    }
    std::sort(grid.begin(), grid.end());
    // Example: row 1 ends cells at 4000 and 8000, row 2 (a heading) at 8000 only; the grid is
    // 4000, 8000.
    std::vector<int> edges;
    for (int x : grid)
        if (edges.empty() || x > edges.back() + kSameEdgeTwips)
            edges.push_back(x);
    if (edges.empty() || int(edges.size()) > kMaxTableColumns || int(edges.size()) < table->columns())
        return;
    auto column = [&](int AEdge) {
        int best = 0;
        for (int i = 1; i < int(edges.size()); ++i)
            if (std::abs(edges[i] - AEdge) < std::abs(edges[best] - AEdge))
                best = i;
        return best;
    };
    // Rows that already have one cell per grid column, in order, need no change. In the example
    // row 2 has one edge for two columns, so the table is not regular.
    bool regular = true;
    for (const auto& [rowLeft, rights] : ALevel.RowEdges) {
        regular = regular && rights.size() == edges.size();
        for (size_t c = 0; regular && c < rights.size(); ++c)
            regular = column(rights[c]) == int(c);
    }
    if (!regular) {
        if (int(edges.size()) > table->columns())
            table->appendColumns(int(edges.size()) - table->columns());
        for (int r = 0; r < table->rows(); ++r) {
            const std::vector<int>& rights = ALevel.RowEdges[r].second;
            // first and last are the grid columns a cell covers: row 2's only cell covers columns
            // 0 to 1.
            std::vector<int> first(rights.size()), last(rights.size());
            bool ordered = true;
            for (size_t c = 0; c < rights.size(); ++c) {
                first[c] = c == 0 ? 0 : last[c - 1] + 1;
                last[c] = column(rights[c]);
                // A cell that covers no column, or starts before its own index, leaves the whole
                // row as it is.
                ordered = ordered && first[c] <= last[c] && first[c] >= int(c);
            }
            if (!ordered)
                continue; // edges out of order: the row keeps one cell per column
            // Works from the last cell back: each cell moves right to its first grid column, and
            // the cell already there has moved on before.
            for (int c = int(rights.size()) - 1; c >= 0; --c) {
                if (first[c] == c)
                    continue;
                QTextTableCell from = table->cellAt(r, c);
                QTextTableCell to = table->cellAt(r, first[c]);
                QTextCursor cursor = from.firstCursorPosition();
                cursor.setPosition(from.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                const QTextDocumentFragment text = cursor.selection();
                cursor.removeSelectedText();
                to.setFormat(from.format());
                from.setFormat(QTextTableCellFormat());
                to.firstCursorPosition().insertFragment(text);
            }
            // Each cell is then merged over its columns, so row 2 becomes one cell two columns
            // wide.
            for (size_t c = 0; c < rights.size(); ++c)
                if (last[c] > first[c])
                    table->mergeCells(r, first[c], 1, last[c] - first[c] + 1);
        }
    }
    // Column widths are the gaps between grid edges, the first measured from the leftmost row
    // start: edges 4000 and 8000 with \trleft0 give 4000 and 4000.
    ALevel.ColumnTwips.assign(edges.size(), 0);
    for (size_t i = 0; i < edges.size(); ++i)
        ALevel.ColumnTwips[i] = std::max(0, edges[i] - (i == 0 ? left : edges[i - 1]));
}

void TRtfParser::ExitTable()
{
    Flush();
    TTableLevel& level = FTables.back();
    // Rows join one grid before widths are taken from it.
    AlignRowsToOneGrid(level);
    QTextTableFormat format = level.Table->format();
    // Columns follow the widths the rows define; a column none defines takes what is left.
    // A nested table shares its cell's width in the proportions of its columns:
    // writers count its \cellx from different origins.
    const bool nested = FTables.size() > 1;
    int totalTwips = 0;
    for (int c = 0; c < level.Table->columns() && c < int(level.ColumnTwips.size()); ++c)
        totalTwips += std::max(0, level.ColumnTwips[c]);
    bool anyWidth = false;
    QList<QTextLength> widths;
    for (int c = 0; c < level.Table->columns(); ++c) {
        if (c < int(level.ColumnTwips.size()) && level.ColumnTwips[c] > 0) {
            // A nested column takes its share, so columns of 1000 and 3000 twips get 25% and 75%;
            // an outer column is fixed, 1440 twips giving 96 units.
            widths.append(nested ? QTextLength(QTextLength::PercentageLength, level.ColumnTwips[c] * 100.0 / totalTwips)
                                 : QTextLength(QTextLength::FixedLength, TwipsToPixels96(level.ColumnTwips[c])));
            anyWidth = true;
        } else {
            // Columns without a width share what is left.
            widths.append(QTextLength(QTextLength::VariableLength, 0));
        }
    }
    // With no width at all the default constraints stay.
    if (anyWidth) {
        format.setColumnWidthConstraints(widths);
        level.Table->setFormat(format);
    }
    // The cursor moves to the block after the table, where the text that follows goes.
    FCursor = level.Table->lastCursorPosition();
    FCursor.movePosition(QTextCursor::NextBlock);
    FTables.pop_back();
    // The parent cell takes text again without moving to another cell.
    if (!FTables.empty()) {
        FTables.back().CellEnded = false;
        FTables.back().RowEnded = false;
    }
    FPendingParagraph = false;
    FBlockPageBreak = false;
}

void TRtfParser::ApplyRowDef(TTableLevel& ALevel, const TRowDef& ADef)
{
    // Records the row's left edge and cell right edges for AlignRowsToOneGrid, fills in column
    // widths not yet known, and sets each cell's borders, shading, vertical alignment and padding;
    // definition cells beyond the table's columns are ignored.
    QTextTable* table = ALevel.Table;
    const int cells = std::min<int>(int(ADef.Cells.size()), table->columns());
    if (int(ALevel.RowEdges.size()) <= ALevel.Row)
        ALevel.RowEdges.resize(ALevel.Row + 1);
    auto& edges = ALevel.RowEdges[ALevel.Row];
    edges.first = ADef.LeftTwips;
    edges.second.clear();
    for (int c = 0; c < cells; ++c)
        edges.second.push_back(ADef.Cells[c].RightTwips);
    int left = ADef.LeftTwips;
    for (int c = 0; c < cells; ++c) {
        const TCellDef& def = ADef.Cells[c];
        // A cell's width is its right edge minus the previous edge, starting at \trleft; edges out
        // of order give 0.
        const int width = std::clamp(def.RightTwips - left, 0, kMaxIndentTwips);
        left = def.RightTwips;
        if (int(ALevel.ColumnTwips.size()) <= c)
            ALevel.ColumnTwips.resize(c + 1, 0);
        // The first row that gives a column a positive width decides it.
        if (ALevel.ColumnTwips[c] <= 0)
            ALevel.ColumnTwips[c] = width;

        QTextTableCell cell = table->cellAt(ALevel.Row, c);
        // A position covered by a merged cell belongs to another cell and is left alone.
        if (cell.row() != ALevel.Row || cell.column() != c)
            continue;
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        static constexpr QTextFrameFormat::BorderStyle kStyles[] = {
            QTextFrameFormat::BorderStyle_None, QTextFrameFormat::BorderStyle_Solid,
            QTextFrameFormat::BorderStyle_Double, QTextFrameFormat::BorderStyle_Dotted,
            QTextFrameFormat::BorderStyle_Dashed};
        for (int side = 0; side < 4; ++side) {
            const TBorder& border = def.Borders[side];
            // A styled side is at least one unit wide: \brdrw15 gives 1, \brdrw30 gives 2, and a
            // double \brdrw15 becomes 3.
            const auto style = kStyles[border.Style % 5];
            // A double line needs room for two strokes and the gap between.
            double width = border.Style == 0 ? 0.0 : std::max(1.0, TwipsToPixels96(border.WidthTwips));
            if (border.Style == 2)
                width = std::max(width * 3, 3.0);
            // Colour index 0 or an unset entry draws black.
            const QColor colour = border.Colour > 0 && border.Colour < int(FColors.size()) && FColors[border.Colour].isValid()
                ? FColors[border.Colour] : QColor(Qt::black);
            switch (side) {
            case 0: format.setTopBorder(width); format.setTopBorderStyle(style); format.setTopBorderBrush(colour); break;
            case 1: format.setLeftBorder(width); format.setLeftBorderStyle(style); format.setLeftBorderBrush(colour); break;
            case 2: format.setBottomBorder(width); format.setBottomBorderStyle(style); format.setBottomBorderBrush(colour); break;
            default: format.setRightBorder(width); format.setRightBorderStyle(style); format.setRightBorderBrush(colour); break;
            }
        }
        static constexpr QTextCharFormat::VerticalAlignment kVAlign[] = {
            QTextCharFormat::AlignTop, QTextCharFormat::AlignMiddle, QTextCharFormat::AlignBottom};
        // Top is the default and is left unset.
        if (def.VAlign != 0)
            format.setVerticalAlignment(kVAlign[def.VAlign % 3]);
        if (def.Shading > 0 && def.Shading < int(FColors.size()) && FColors[def.Shading].isValid())
            format.setBackground(FColors[def.Shading]);
        // \trgaph pads both sides of the cell, but no more than half the cell's width: a 108-twip
        // gap in a 150-twip cell pads 75 twips, 5 units.
        if (ADef.GapTwips >= 0) {
            const double gap = TwipsToPixels96(std::min(ADef.GapTwips, width / 2));
            format.setLeftPadding(gap);
            format.setRightPadding(gap);
        }
        cell.setFormat(format);
    }
}

void TRtfParser::ApplyBlockFormat()
{
    // The block under the cursor takes the current paragraph state, plus a page break before it
    // when EnsureContent carried one in.
    QTextBlockFormat format = BlockFormat(FState.Para);
    if (FBlockPageBreak)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    FCursor.setBlockFormat(format);
}

void TRtfParser::EndParagraph(bool APageBreak)
{
    // The block under the cursor is formatted now and the next one opens only when content
    // follows, so a final \par leaves no empty paragraph; \page carries its break to that next
    // block.
    if (FState.Destination != TDestination::Text)
        return;
    EnsureContent();
    Flush();
    ApplyBlockFormat();
    FPendingParagraph = true;
    FPendingPageBreak = APageBreak;
}

// Ends the open cell of the table at ADepth (1 = outermost); deeper tables
// left open end with it. A cell is a cell even without \intbl.
void TRtfParser::EndCell(int ADepth)
{
    if (FState.Destination != TDestination::Text)
        return;
    // Deeper tables end first, because the cell that holds them ends.
    while (int(FTables.size()) > ADepth)
        ExitTable();
    PrepareTopCell();
    while (int(FTables.size()) < ADepth)
        StartTable();
    // A \par just before \cell opens the block it announced, so the cell ends with that empty
    // paragraph, which takes the format below.
    if (FPendingParagraph) {
        Flush();
        FCursor.insertBlock();
        FPendingParagraph = false;
    }
    Flush();
    ApplyBlockFormat();
    // Next content moves to the next cell through PrepareTopCell.
    FTables.back().CellEnded = true;
}

void TRtfParser::EndRow(int ADepth)
{
    // A \row with no table at that depth is ignored.
    if (FState.Destination != TDestination::Text || int(FTables.size()) < ADepth)
        return;
    while (int(FTables.size()) > ADepth)
        ExitTable();
    TTableLevel& level = FTables.back();
    // A row whose last cell had no \cell still gets that paragraph's format.
    if (!level.CellEnded && !level.RowEnded) {
        Flush();
        ApplyBlockFormat();
    }
    // No paragraph stays pending across a row end, so the next row starts without an empty block.
    FPendingParagraph = false;
    level.CellEnded = false;
    level.RowEnded = true;
    // Depths above 1 use the nested row definition.
    ApplyRowDef(level, ADepth > 1 ? FNestedRowDef : FRowDef);
}

void TRtfParser::Finish()
{
    // Input cut off inside a destination: close it as its group end would.
    if (FState.Destination != TDestination::Text) {
        // Falls back to the innermost saved text state, or to a default-constructed one when none
        // is saved.
        TGroupState text;
        for (auto it = FStack.rbegin(); it != FStack.rend(); ++it)
            if (it->Destination == TDestination::Text) {
                text = *it;
                break;
            }
        FState = text;
        if (FPictureDepth >= 0) {
            FPictureDepth = -1;
            FinishPicture();
        }
    }
    Flush();
    // The last paragraph gets its format unless \par, \cell or \row already gave it one.
    const bool open = FTables.empty() || (!FTables.back().RowEnded && !FTables.back().CellEnded);
    if (!FPendingParagraph && open)
        ApplyBlockFormat();
    // Column widths are set as tables close; the cursor stays where the text ended.
    const QTextCursor cursor = FCursor;
    while (!FTables.empty())
        ExitTable();
    FCursor = cursor;
    // Notes go after everything else, tables included.
    ReadDeferredNotes();
}

void TRtfParser::ReadDeferredNotes()
{
    std::vector<TDeferredNote> notes;
    // Taken out first, so notes met while reading notes do not extend this loop.
    notes.swap(FDeferredNotes);
    if (notes.empty())
        return;
    FCursor.movePosition(QTextCursor::End);
    const std::vector<TGroupState> stack = FStack;
    for (TDeferredNote& note : notes) {
        // Each note is a group of its own, read as if it stood at the end.
        FStack.assign(2, note.State);
        FState = note.State;
        FOverflowDepth = 0;
        FUnicodeSkip = 0;
        FPos = note.Position;
        // Numbered at least 1, for a note that came before any mark.
        FNoteNumber = std::max(1, note.Number);
        // Each note starts on a paragraph of its own.
        FPendingParagraph = true;
        FPendingPageBreak = false;
        while (!AtEnd() && FStack.size() >= 2)
            ReadNext();
        Flush();
        // Tables opened inside the note close with it.
        while (!FTables.empty())
            ExitTable();
        if (FPictureDepth >= 0) {
            FPictureDepth = -1;
            FinishPicture();
        }
        FState = note.State;
        ApplyBlockFormat();
    }
    FNoteNumber = 0;
    // The stack saved before the notes is put back.
    FStack = stack;
}

// ---- destinations ----------------------------------------------------------

void TRtfParser::FontTableText(unsigned char AByte)
{
    if (AByte != ';') {
        // Names are collected as bytes, up to 256, and decoded only at ';', when the font's
        // \fcharset or \cpg is known.
        if (FFontName.size() < 256)
            FFontName.append(char(AByte));
        return;
    }
    if (FFontName.isEmpty())
        return;
    TFontEntry& entry = FFonts[FFontNumber];
    // Same order as CurrentCodePage: \cpg, then \fcharset, then the document's page.
    const int codePage = entry.CpgCodePage != 0 ? entry.CpgCodePage
                         : entry.CodePage != 0  ? entry.CodePage
                                                : FAnsiCodePage;
    entry.Name = detail::DecodeBytes(codePage, FFontName).trimmed();
    FFontName.clear();
}

void TRtfParser::ColorTableText(unsigned char AByte)
{
    // Only ';' ends an entry: \red0\green0\blue0; is black, and a bare ';' is an unset colour that
    // CharFormat leaves alone.
    if (AByte != ';')
        return;
    FColors.push_back(FColorSet ? QColor(FRed, FGreen, FBlue) : QColor());
    FColorSet = false;
    FRed = FGreen = FBlue = 0;
}

void TRtfParser::PictureByte(unsigned char AByte)
{
    // Hex digits only, so spaces and line breaks between them are skipped; two digits make one
    // byte, the high one first.
    const int nibble = HexValue(char(AByte));
    if (nibble < 0)
        return;
    if (FPicture.PendingNibble < 0) {
        FPicture.PendingNibble = nibble;
        return;
    }
    FPicture.Data.append(char(FPicture.PendingNibble * 16 + nibble));
    FPicture.PendingNibble = -1;
}

void TRtfParser::FinishPicture()
{
    // The picture state is taken out, so the next \pict starts empty.
    const TPicture picture = std::move(FPicture);
    FPicture = TPicture();
    // Empty and hidden pictures, and those outside text, are dropped without being counted.
    if (picture.Data.isEmpty() || FState.Char.Hidden || FState.Destination != TDestination::Text)
        return;
    if (picture.Kind == TPicture::Other) {
        ++FPicturesNotDrawn;
        return;
    }

    QBuffer buffer;
    buffer.setData(picture.Data);
    buffer.open(QIODevice::ReadOnly);
    // The reader is told the format from \pngblip or \jpegblip rather than guessing it from the
    // bytes.
    QImageReader reader(&buffer, picture.Kind == TPicture::Png ? "png" : "jpeg");
    // Only the header is read here, to get the size.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        ++FPicturesUnreadable;
        return;
    }
    // The printed size in twips is \picwgoal when given, else the pixels at 15 twips each; the
    // \picscale percent (1..1000) applies, and the result is held to 15..31680. Example: 200
    // pixels, no goal, scale 100 gives 3000 twips.
    auto frameTwips = [](int AGoalTwips, int AScale, int APixels) {
        const double twips = AGoalTwips > 0 ? double(AGoalTwips) : APixels * 15.0;
        const double scaled = twips * std::clamp(AScale, 1, 1000) / 100.0;
        return std::clamp(scaled, 15.0, double(kMaxIndentTwips));
    };
    const double widthTwips = frameTwips(picture.GoalWidthTwips, picture.ScaleX, size.width());
    const double heightTwips = frameTwips(picture.GoalHeightTwips, picture.ScaleY, size.height());
    auto sizeAt = [&](double ADotsPerInch) {
        // The pixels needed at a resolution, never more than the source has: 3000 twips at 300 dpi
        // is 625, cut to 200 for a 200-pixel picture.
        auto side = [ADotsPerInch](double ATwips, int APixels) {
            return std::clamp(int(std::ceil(ATwips / 1440.0 * ADotsPerInch)), 1, APixels);
        };
        return QSize(side(widthTwips, size.width()), side(heightTwips, size.height()));
    };
    // Four bytes per pixel, as for a 32-bit image.
    auto bytesOf = [](QSize ASize) { return qint64(ASize.width()) * ASize.height() * 4; };

    QSize kept = sizeAt(kPictureDotsPerInch);
    // What earlier pictures of this document left of the budget.
    const qint64 room = kPictureBudgetBytes - FPictureBytes;
    bool squeezed = false;
    if (bytesOf(kept) > room) {
        // Bytes grow with the square of the resolution, so the first guess scales the resolution
        // by the square root of room over need: a picture needing four times the room starts at
        // half. Rounding up may still overshoot, so 5% steps follow until it fits or drops below
        // the minimum.
        double dotsPerInch = kPictureDotsPerInch * std::sqrt(double(std::max<qint64>(room, 0)) / bytesOf(kept));
        kept = sizeAt(dotsPerInch);
        while (bytesOf(kept) > room && dotsPerInch >= kMinPictureDotsPerInch) {
            dotsPerInch *= 0.95;
            kept = sizeAt(dotsPerInch);
        }
        // No resolution above the minimum fits, so the picture is left out.
        if (dotsPerInch < kMinPictureDotsPerInch || bytesOf(kept) > room) {
            ++FPicturesOverBudget;
            return;
        }
        squeezed = true;
    }
    // JPEG decodes straight to a half, quarter or eighth of its size when
    // that is still as large as kept; others decode whole first.
    int divisor = 1;
    // Example: a JPEG 4000 pixels wide kept at 900 reaches divisor 4 and decodes 1000 wide.
    while (picture.Kind == TPicture::Jpeg && divisor < 8 && size.width() / (divisor * 2) >= kept.width() &&
           size.height() / (divisor * 2) >= kept.height())
        divisor *= 2;
    const QSize decoded((size.width() + divisor - 1) / divisor, (size.height() + divisor - 1) / divisor);
    // The limits apply to the size the decoder produces, before any scaling.
    if (decoded.width() > kMaxDecodedSidePixels || decoded.height() > kMaxDecodedSidePixels ||
        qint64(decoded.width()) * decoded.height() > kMaxDecodedPixels) {
        ++FPicturesTooLarge;
        return;
    }
    // The same bytes kept at the same size come from the cache without decoding.
    QImage image = TPictureCache::Instance().Find(picture.Data, kept);
    if (image.isNull()) {
        // setScaledSize lets the reader decode straight to the kept size; an image that still
        // comes out at another size is scaled afterwards.
        if (kept != size)
            reader.setScaledSize(kept);
        image = reader.read();
        if (image.isNull()) {
            ++FPicturesUnreadable;
            return;
        }
        if (image.size() != kept)
            image = image.scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        TPictureCache::Instance().Add(picture.Data, image);
    }
    // Counted against this document's budget even when it came from the cache.
    FPictureBytes += image.sizeInBytes();
    if (kept != size) {
        ++FPicturesScaled;
        FPicturesSqueezed += squeezed ? 1 : 0;
    }

    QTextImageFormat format;
    // Each picture gets its own resource name within the document.
    const QString name = QStringLiteral("rtfimage:%1").arg(++FImageCount);
    FDocument.addResource(QTextDocument::ImageResource, QUrl(name), image);
    format.setName(name);
    // Shown at its printed size in 96-per-inch units, whatever pixels were kept: 3000 twips is
    // 200.
    format.setWidth(widthTwips / 15.0);
    format.setHeight(heightTwips / 15.0);
    // Opens the pending paragraph or cell and flushes text, so the picture follows what came
    // before it.
    EnsureContent();
    Flush();
    FCursor.insertImage(format);
}

// One line for the whole document, said once however often it is read.
void TRtfParser::ReportTableDepth() const
{
    // The key passed along is a hash of the document's whole data.
    if (FTablesTooDeep)
        detail::WarnOnce(QStringLiteral("rich text: tables nested more than %1 deep; what is deeper is kept in the "
                                        "tables %1 deep")
                             .arg(kMaxTableDepth),
                         qHash(FData));
}

// One line for the whole document, said once however often it is read.
void TRtfParser::ReportPictures() const
{
    // Each nonzero counter adds one clause, and nothing is reported when all are zero.
    QStringList parts;
    if (FPicturesScaled > 0) {
        QString part = QStringLiteral("%1 kept at the resolution they print at (%2 dpi)")
                           .arg(FPicturesScaled)
                           .arg(kPictureDotsPerInch);
        if (FPicturesSqueezed > 0)
            part += QStringLiteral(", %1 of them at less to keep the document's pictures within %2 MB")
                        .arg(FPicturesSqueezed)
                        .arg(kPictureBudgetBytes >> 20);
        parts << part;
    }
    // Budgets print in whole megabytes: the bytes shifted right by 20, rounded down.
    if (FPicturesOverBudget > 0)
        parts << QStringLiteral("%1 left out: the document's pictures passed %2 MB")
                     .arg(FPicturesOverBudget)
                     .arg(kPictureBudgetBytes >> 20);
    if (FPicturesTooLarge > 0)
        parts << QStringLiteral("%1 left out: too large to decode (over %2 megapixels or 16384 pixels a side)")
                     .arg(FPicturesTooLarge)
                     .arg(kMaxDecodedPixels / 1'000'000);
    if (FPicturesUnreadable > 0)
        parts << QStringLiteral("%1 left out: not readable").arg(FPicturesUnreadable);
    if (FPicturesNotDrawn > 0)
        parts << QStringLiteral("%1 left out: only PNG and JPEG pictures are drawn").arg(FPicturesNotDrawn);
    if (!parts.isEmpty())
        detail::WarnOnce(QStringLiteral("rich text pictures: ") + parts.join(QStringLiteral("; ")), qHash(FData));
}

} // namespace detail

} // namespace printvane
