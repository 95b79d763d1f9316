#include "platform/RtfCodePages.h"
#include "platform/RtfReader.h"
#include "platform/RtfReader_p.h"
#include "platform/Warnings.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace RtfDetail {

namespace {

// Control words this reader acts on, grouped by what they affect; every other word maps to
// Unknown, which HandleWord ignores.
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
    Par, Line, Tab, Page, Sect, Cell, Row, NestCell, RowDefaults, CellX,
    EmDash, EnDash, EmSpace, EnSpace, QmSpace, Bullet, LQuote, RQuote, LDblQuote, RDblQuote,
    Zwj, Zwnj, LtrMark, RtlMark,
    // pictures
    PngBlip, JpegBlip, OtherBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY,
};

// Built on first call as a function-local static, so its initialisation is thread-safe, and it is
// only read afterwards. Several spellings can share one TWord, as the underline styles and the
// three background words do.
const QHash<QByteArray, TWord>& Words()
{
    static const QHash<QByteArray, TWord> words = [] {
        QHash<QByteArray, TWord> w;
        w.insert("fonttbl", TWord::FontTable);
        w.insert("colortbl", TWord::ColorTable);
        w.insert("pict", TWord::Pict);
        // Destinations whose whole group, nested groups included, is passed over by SkipGroup, so
        // none of their text reaches the document.
        for (const char* name :
             {"stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer",
              "footerl", "footerr", "footerf", "footnote", "annotation", "fldinst", "pn",
              "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl", "xmlnstbl",
              "template", "private", "txe", "xe", "tc", "nonshppict", "bkmkstart", "bkmkend",
              "objdata", "objclass", "themedata", "colorschememapping", "latentstyles",
              "datastore", "generator", "atnid", "atnauthor", "do", "fldtype", "comment",
              "author", "operator", "title", "subject", "keywords", "doccomm", "buptim",
              "creatim", "revtim", "printim"})
            w.insert(name, TWord::SkipDestination);
        // Groups whose content is ordinary text for this reader.
        for (const char* name : {"shppict", "field", "fldrslt", "object", "result", "shp",
                                 "shprslt", "pntext", "listtext", "rtf"})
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
        w.insert("b", TWord::Bold);
        w.insert("i", TWord::Italic);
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
        // Formats this reader cannot draw: their data is still collected, then counted in
        // FPicturesNotDrawn instead of being decoded.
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

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Returns -1 for any byte that is not a hex digit; callers use this to stop reading \'hh and to
// pass over whitespace between picture hex digits.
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
    // At most 32 letters; a slice of the data being read, not a copy.
    QByteArrayView Word;
    bool HasParam = false;
    // Meaningful only when HasParam is set.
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
    // A 40-letter word is fully consumed, but only its first 32 letters are used for the lookup.
    result.Word = AData.sliced(start, std::min<qsizetype>(APos - start, 32));
    bool negative = false;
    // A minus counts only when a digit follows it, so in \word- the '-' is left for the next read.
    if (APos < AData.size() && AData[APos] == '-' && APos + 1 < AData.size() &&
        AData[APos + 1] >= '0' && AData[APos + 1] <= '9') {
        negative = true;
        ++APos;
    }
    long long value = 0;
    int digits = 0;
    while (APos < AData.size() && AData[APos] >= '0' && AData[APos] <= '9') {
        // Digits past the tenth are consumed but dropped. Ten digits always fit in long long, so
        // the clamp below sees the true value: \fs99999999999 reads 9999999999 and is clamped to
        // 2147483647.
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
    // One space after the word is its delimiter and belongs to it; a second space is read as text.
    if (APos < AData.size() && AData[APos] == ' ')
        ++APos;
    return result;
}

// Also the upper bound for space before and after, line spacing and picture frame sides, so later
// arithmetic stays far from int limits.
constexpr int kMaxIndentTwips = 31680; // 22 inches, the largest page a writer offers

// Indents can be negative (a hanging first line, or text pulled into the margin), so the range is
// symmetric.
int ClampTwips(int AValue)
{
    return std::clamp(AValue, -kMaxIndentTwips, kMaxIndentTwips);
}

// Converts twips to pixels of a 96-dpi device, since 1440 twips per inch / 96 = 15; \li720 becomes
// a 48-pixel margin.
double TwipsToPixels96(int ATwips)
{
    return ATwips / 15.0;
}

// Rich text is read again for every measuring and drawing pass: each picture
// is decoded and scaled once, and kept while pictures of the process stay
// within one document's budget (the oldest go first).
class TPictureCache {
public:
    // There is one cache for every parser in the process; the mutex in Find and Add is what lets
    // parsers on several threads share it.
    static TPictureCache& Instance()
    {
        static TPictureCache cache;
        return cache;
    }

    // Returns a null QImage when these bytes were never kept at this size; the same data kept at
    // two sizes makes two entries.
    QImage Find(const QByteArray& AData, QSize AKept)
    {
        QMutexLocker lock(&FMutex);
        return FImages.value(TKey{AData, AKept});
    }

    // FinishPicture passes an image already scaled to its kept size, so this key matches a later
    // Find with that size. A key already present is left as it is and its bytes are not counted
    // twice. Eviction is first in, first out: while the total is over budget the oldest entry
    // goes, and an image larger than the whole budget ends up evicting itself as well.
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
    // The whole picture data is part of the key, so identical bytes from different documents or
    // passes share one entry.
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
    std::deque<TKey> FOrder;
    // Sum of sizeInBytes over the images in FImages, kept in step with FOrder.
    qint64 FBytes = 0;
};

} // namespace

// FCursor starts at the document's beginning, and every insertion the parse makes goes through it.
TRtfParser::TRtfParser(QByteArrayView AData, QTextDocument& ADocument)
    : FData(AData), FDocument(ADocument), FCursor(&ADocument)
{
}

// Runs until the input ends or the outermost group closes, which sets FDone.
void TRtfParser::Run()
{
    FStack.reserve(64);
    while (!AtEnd() && !FDone) {
        const char c = FData[FPos++];
        switch (c) {
        case '{': PushGroup(); break;
        case '}': PopGroup(); break;
        case '\\': ReadControl(); break;
        // Raw line breaks and NUL bytes are not text in rich text; a paragraph ends only with \par
        // or an escaped line break.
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
    // Input that ends without closing its outer group is still finished, so any buffered text
    // reaches the document.
    if (!FDone)
        Finish();
    // The warning is built after the text is complete, so it sums every picture of this parse.
    ReportPictures();
}

void TRtfParser::PushGroup()
{
    // A lead byte cannot pair across a brace, so it is shown as U+FFFD first.
    EndLeadByte();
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
    if (FOverflowDepth > 0) {
        --FOverflowDepth;
        return;
    }
    // While inside the outermost group the stack holds one entry, so that group's '}', or a stray
    // '}' with nothing saved, ends the parse instead of restoring a state.
    if (FStack.size() <= 1) {
        Finish();
        FDone = true;
        return;
    }
    // A font name that has no closing ';' is stored before the font-table state is dropped.
    if (FState.Destination == TDestination::FontTable && !FFontName.isEmpty())
        FontTableText(';');
    FState = FStack.back();
    FStack.pop_back();
    // FPictureDepth is the stack size inside the \pict group, so a smaller stack means that group
    // has closed. The picture is placed after the state is restored, so the enclosing group's
    // destination and hidden flag decide whether it is drawn.
    if (FPictureDepth >= 0 && qsizetype(FStack.size()) < FPictureDepth) {
        FPictureDepth = -1;
        FinishPicture();
    }
}

bool TRtfParser::ConsumeSkip()
{
    if (FUnicodeSkip <= 0)
        return false;
    --FUnicodeSkip;
    return true;
}

void TRtfParser::ReadControl()
{
    // A backslash as the very last byte is dropped.
    if (AtEnd())
        return;
    const char c = FData[FPos];
    // A letter starts a control word; any other byte is a one-character control symbol and is
    // consumed here.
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
    case '\'': {
        int value = 0;
        int digits = 0;
        while (digits < 2 && !AtEnd() && HexValue(FData[FPos]) >= 0) {
            value = value * 16 + HexValue(FData[FPos++]);
            ++digits;
        }
        if (digits < 2 || ConsumeSkip())
            return;
        if (FState.Destination != TDestination::Picture)
            RouteByte(static_cast<unsigned char>(value));
        return;
    }
    case '*': {
        // An optional destination: kept only when this reader knows it.
        qsizetype pos = FPos;
        // Looks ahead past whitespace without moving FPos. Only \*\shppict is entered, by moving
        // FPos past that word so the group's content is read like any other group.
        while (pos < FData.size() && (FData[pos] == ' ' || FData[pos] == '\r' || FData[pos] == '\n'))
            ++pos;
        if (pos + 1 < FData.size() && FData[pos] == '\\' && IsLetter(FData[pos + 1])) {
            ++pos;
            const TControlWord word = ReadWord(FData, pos);
            if (word.Word == "shppict") {
                FPos = pos;
                return;
            }
        }
        // Every other \* group is skipped up to its closing brace; with nothing saved on the
        // stack, no skip is tried.
        if (!FStack.empty())
            SkipGroup();
        return;
    }
    // An escaped line break ends a paragraph, as \par does.
    case '\r':
    case '\n':
        if (!ConsumeSkip())
            EndParagraph(false);
        return;
    default: break;
    }
    if (ConsumeSkip())
        return;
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
    // \~ gives a non-breaking space, \- a soft hyphen and \_ a non-breaking hyphen, so line
    // breaking in the document follows the source.
    case '~': AddChar(u'\u00A0'); break;
    case '-': AddChar(u'\u00AD'); break;
    case '_': AddChar(u'\u2011'); break;
    case '\t': AddChar(u'\t'); break;
    default: break; // \| \: and unknown symbols have no text of their own
    }
}

void TRtfParser::HandleWord(QByteArrayView AWord, bool AHasParam, int AParam)
{
    if (ConsumeSkip())
        return;
    EndLeadByte();
    const auto it = Words().constFind(QByteArray::fromRawData(AWord.data(), AWord.size()));
    const TWord word = it == Words().cend() ? TWord::Unknown : it.value();
    // Without a parameter, a word means 1 for values and on for toggles: \b and \b1 set bold,
    // while \b0 clears it.
    const int param = AHasParam ? AParam : 1;
    const bool on = !AHasParam || AParam != 0;
    TCharState& ch = FState.Char;
    TParaState& para = FState.Para;

    // Inside a picture only picture properties, \bin data and skipped destinations matter;
    // character and paragraph words there change nothing.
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
        // \binN data inside a picture is raw bytes and is appended as it is, not as hex.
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
    case TWord::Unknown:
    case TWord::Ignorable: return;
    case TWord::SkipDestination:
        if (!FStack.empty())
            SkipGroup();
        return;
    case TWord::FontTable: FState.Destination = TDestination::FontTable; return;
    case TWord::ColorTable:
        FState.Destination = TDestination::ColorTable;
        // A new color table restarts FColors, so color indexes refer to the latest table read.
        FColors.clear();
        FColorSet = false;
        FRed = FGreen = FBlue = 0;
        return;
    case TWord::Pict:
        FState.Destination = TDestination::Picture;
        FPicture = TPicture();
        // Records the stack size with the \pict group on it; PopGroup compares against this to
        // know when that group has closed.
        FPictureDepth = int(FStack.size());
        return;
    case TWord::Ansi: FAnsiCodePage = 1252; return;
    case TWord::Mac: FAnsiCodePage = 10000; return;
    case TWord::Pc: FAnsiCodePage = 437; return;
    case TWord::Pca: FAnsiCodePage = 850; return;
    case TWord::AnsiCodePage:
        // A code page this reader does not know leaves the previous ANSI page in place.
        if (AHasParam && Rtf::IsKnownCodePage(AParam))
            FAnsiCodePage = AParam;
        return;
    case TWord::DefaultFont: FDefaultFont = AParam; return;
    case TWord::UnicodeSkip: FState.SkipAfterUnicode = std::clamp(AParam, 0, 16); return;
    case TWord::Unicode: {
        int code = AParam;
        if (code < 0)
            code += 65536;
        if (AHasParam && code >= 0 && code <= 0xFFFF && FState.Destination == TDestination::Text)
            AddChar(char16_t(code));
        FUnicodeSkip = FState.SkipAfterUnicode;
        return;
    }
    case TWord::Bin: ReadBinary(AParam); return;
    default: break;
    }

    if (FState.Destination == TDestination::FontTable) {
        switch (word) {
        case TWord::Font:
            if (!FFontName.isEmpty())
                FontTableText(';');
            FFontNumber = AParam;
            // \fN in the font table opens entry N, replacing any earlier entry with that number;
            // the name bytes that follow belong to it.
            FFonts[FFontNumber] = TFontEntry{QString(), 0};
            return;
        case TWord::FontCharset:
            // Charsets that mean the document's ANSI page give 0 here, and 0 falls back to
            // FAnsiCodePage when the font's names and text are decoded.
            FFonts[FFontNumber].CodePage = Rtf::CodePageOfCharset(AParam, 0);
            return;
        case TWord::FontCodePage:
            // \cpgN takes precedence over the charset when a font has both.
            if (Rtf::IsKnownCodePage(AParam))
                FFonts[FFontNumber].CpgCodePage = AParam;
            return;
        default: return;
        }
    }
    if (FState.Destination == TDestination::ColorTable) {
        // Components outside 0..255 are clamped, so \red300 gives 255.
        const int component = std::clamp(AParam, 0, 255);
        switch (word) {
        case TWord::Red: FRed = component; FColorSet = true; return;
        case TWord::Green: FGreen = component; FColorSet = true; return;
        case TWord::Blue: FBlue = component; FColorSet = true; return;
        default: return;
        }
    }

    switch (word) {
    // \plain resets all character properties, font and size included.
    case TWord::Plain: ch = TCharState(); break;
    case TWord::Bold: ch.Bold = on; break;
    case TWord::Italic: ch.Italic = on; break;
    case TWord::Underline: ch.Underline = on; break;
    case TWord::UnderlineNone: ch.Underline = false; break;
    case TWord::Strike: ch.Strike = on; break;
    // \f without a number clears the font, which then falls back to \deffN.
    case TWord::Font: ch.Font = AHasParam ? AParam : -1; break;
    // Sizes are in half-points, so \fs24 is 12 pt. \fs, \fs0 or a negative value restores 24; any
    // other value is held to 2..3276.
    case TWord::FontSize: ch.HalfPoints = AHasParam && AParam > 0 ? std::clamp(AParam, 2, 3276) : 24; break;
    // Index 0 means the automatic color; CharFormat ignores indexes that are missing from the
    // table.
    case TWord::Foreground: ch.Foreground = std::max(0, AParam); break;
    case TWord::Background: ch.Background = std::max(0, AParam); break;
    case TWord::Hidden: ch.Hidden = on; break;
    // VAlign is 0 for the baseline, 1 for superscript and 2 for subscript; \super0 and \sub0
    // return to the baseline.
    case TWord::Super: ch.VAlign = on ? 1 : 0; break;
    case TWord::Sub: ch.VAlign = on ? 2 : 0; break;
    case TWord::NoSuperSub: ch.VAlign = 0; break;
    case TWord::Pard: para = TParaState(); break;
    // Align values index kAlign in BlockFormat: 0 left, 1 right, 2 center, 3 justify.
    case TWord::AlignLeft: para.Align = 0; break;
    case TWord::AlignRight: para.Align = 1; break;
    case TWord::AlignCenter: para.Align = 2; break;
    case TWord::AlignJustify: para.Align = 3; break;
    case TWord::LeftIndent: para.LeftTwips = ClampTwips(AParam); break;
    case TWord::RightIndent: para.RightTwips = ClampTwips(AParam); break;
    case TWord::FirstIndent: para.FirstTwips = ClampTwips(AParam); break;
    case TWord::SpaceBefore: para.BeforeTwips = std::clamp(AParam, 0, kMaxIndentTwips); break;
    case TWord::SpaceAfter: para.AfterTwips = std::clamp(AParam, 0, kMaxIndentTwips); break;
    // \sl alone means automatic spacing (0); negative values are exact heights, as BlockFormat
    // shows.
    case TWord::LineSpacing: para.LineTwips = AHasParam ? ClampTwips(AParam) : 0; break;
    case TWord::LineMultiple: para.LineMultiple = on; break;
    // \intbl has no off form here; only \pard clears it.
    case TWord::InTable: para.InTable = true; break;
    case TWord::Par: EndParagraph(false); break;
    // Sections are not modelled: \sect only ends a paragraph, as \par does.
    case TWord::Sect: EndParagraph(false); break;
    case TWord::Page: EndParagraph(true); break;
    // U+2028 breaks the line inside the same block, so no paragraph spacing is added.
    case TWord::Line: AddChar(u'\u2028'); break;
    case TWord::Tab:
    // Nested tables are flattened: a nested cell end becomes a tab.
    case TWord::NestCell: AddChar(u'\t'); break;
    case TWord::Cell: EndCell(); break;
    case TWord::Row: EndRow(); break;
    // \trowd starts a row definition, and each \cellx adds one column up to kMaxTableColumns; that
    // count sizes the next table or row.
    case TWord::RowDefaults: FRowDefinitionCells = 0; break;
    case TWord::CellX: FRowDefinitionCells = std::min(FRowDefinitionCells + 1, kMaxTableColumns); break;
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

// Consumes the rest of a group whose '{' was already pushed, then pops it as its '}' would.
// Escaped bytes are stepped over so \{ and \} leave the depth alone, and \binN data is jumped over
// so braces inside binary bytes are not counted. If the input ends first, the group stays open and
// Run stops.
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
                if (word.Word == "bin" && word.HasParam && word.Param > 0)
                    FPos += std::min<qsizetype>(word.Param, FData.size() - FPos);
            } else {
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

// \binN is followed by N raw bytes, clamped to what remains of the input. Outside a picture they
// are consumed unseen, so they are never read as text or control characters. A zero or negative N
// reads nothing.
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
    // The code page comes from the current font's \cpg first, then its \fcharset page, then the
    // document's ANSI page; a font number absent from the table uses the ANSI page.
    const int font = FState.Char.Font >= 0 ? FState.Char.Font : FDefaultFont;
    const auto it = FFonts.constFind(font);
    if (it == FFonts.cend())
        return FAnsiCodePage;
    if (it->CpgCodePage != 0)
        return it->CpgCodePage;
    return it->CodePage != 0 ? it->CodePage : FAnsiCodePage;
}

// Turns one text byte into a character in the current font's code page. In double-byte pages a
// lead byte waits in FLeadByte, and the next byte completes the pair through Rtf::DecodePair.
void TRtfParser::AddByte(unsigned char AByte)
{
    const int codePage = CurrentCodePage();
    if (!Rtf::IsDoubleByteCodePage(codePage)) {
        AddChar(Rtf::DecodeByte(codePage, AByte));
        return;
    }
    if (FLeadByte >= 0) {
        const auto lead = static_cast<unsigned char>(FLeadByte);
        // FLeadByte is cleared before AddChar, which would otherwise show the lead byte as U+FFFD.
        FLeadByte = -1;
        const char16_t c = Rtf::DecodePair(codePage, lead, AByte);
        AddChar(c);
        // A lead byte before plain ASCII was a stray one; the ASCII stays.
        if (c != u'\uFFFD' || AByte >= 0x80)
            return;
    }
    // Reached directly, or after a stray lead byte with an ASCII trail; in that case the ASCII
    // byte is read on its own, so a lead byte followed by 'A' gives U+FFFD and then A.
    if (Rtf::IsLeadByte(codePage, AByte)) {
        FLeadByte = AByte;
        return;
    }
    // In code page 932 the single bytes 0xA1..0xDF map in order from U+FF61, so 0xB1 gives U+FF71.
    if (codePage == 932 && AByte >= 0xA1 && AByte <= 0xDF) {
        AddChar(char16_t(0xFF61 + AByte - 0xA1)); // half-width katakana
        return;
    }
    // Any other high byte that starts no pair cannot be read.
    AddChar(AByte < 0x80 ? char16_t(AByte) : u'\uFFFD');
}

// A lead byte whose trail never came shows as the replacement character.
void TRtfParser::EndLeadByte()
{
    if (FLeadByte < 0)
        return;
    // Cleared before AddChar, because AddChar calls EndLeadByte itself and would otherwise emit a
    // second U+FFFD.
    FLeadByte = -1;
    AddChar(u'\uFFFD');
}

// Every character reaches the document through this method. Characters outside text, hidden ones
// (\v) and control characters below 0x20 other than tab are dropped.
void TRtfParser::AddChar(char16_t AChar)
{
    EndLeadByte();
    if (FState.Destination != TDestination::Text || FState.Char.Hidden)
        return;
    if (AChar < 0x20 && AChar != u'\t')
        return;
    // A pending paragraph or table cell is opened first, so the content lands where the previous
    // \par, \cell or \row left off.
    EnsureContent();
    // A run holds characters of one TCharState only; when the state changes, the run is written
    // out with the old format first.
    if (!FRun.isEmpty() && !(FRunState == FState.Char))
        Flush();
    if (FRun.isEmpty())
        FRunState = FState.Char;
    FRun.append(QChar(AChar));
}

void TRtfParser::RouteByte(unsigned char AByte)
{
    // Text bytes are decoded in the current code page, while font-table and color-table bytes are
    // collected raw.
    switch (FState.Destination) {
    case TDestination::Text: AddByte(AByte); break;
    case TDestination::FontTable: FontTableText(AByte); break;
    case TDestination::ColorTable: ColorTableText(AByte); break;
    case TDestination::Picture: PictureByte(AByte); break;
    }
}

void TRtfParser::Flush()
{
    // Structure changes call Flush first, so buffered text is never written into the wrong block
    // or cell.
    if (FRun.isEmpty())
        return;
    FCursor.insertText(FRun, CharFormat(FRunState));
    FRun.clear();
}

QTextCharFormat TRtfParser::CharFormat(const TCharState& AState) const
{
    QTextCharFormat format;
    const int font = AState.Font >= 0 ? AState.Font : FDefaultFont;
    const auto it = FFonts.constFind(font);
    // A font missing from the table, or one without a name, falls back to Times New Roman.
    QString family = it != FFonts.cend() ? it->Name : QString();
    if (family.isEmpty())
        family = QStringLiteral("Times New Roman");
    format.setFontFamilies({family});
    // An odd size keeps its half point: HalfPoints 23 gives 11.5 pt.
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
    // Index 0, indexes past the table and entries written as a bare ';' all give an invalid color,
    // which leaves the document's default.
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
    // The & 3 keeps the index inside kAlign.
    format.setAlignment(kAlign[AState.Align & 3]);
    // Zero values are not set, so the block keeps its defaults.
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
    // With \slmult1, \sl is a multiple of 240 twips, one line: \sl360\slmult1 is 150 percent.
    // Without it, a positive \sl is a minimum height and a negative one an exact height, both in
    // 96-dpi pixels, so \sl-360 fixes lines at 24 pixels.
    if (AState.LineMultiple && AState.LineTwips > 0)
        format.setLineHeight(AState.LineTwips * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (!AState.LineMultiple && AState.LineTwips > 0)
        format.setLineHeight(TwipsToPixels96(AState.LineTwips), QTextBlockFormat::MinimumHeight);
    else if (!AState.LineMultiple && AState.LineTwips < 0)
        format.setLineHeight(TwipsToPixels96(-AState.LineTwips), QTextBlockFormat::FixedHeight);
    return format;
}

// ---- structure -----------------------------------------------------------

void TRtfParser::EnsureContent()
{
    // Table handling runs first, so a pending paragraph is inserted inside the cell the content
    // belongs to.
    if (FState.Para.InTable || FTable)
        EnterTableCell();
    // Deferred from EndParagraph: the block is created only when content follows it, and a \page
    // break moves to the new block through FBlockPageBreak.
    if (FPendingParagraph) {
        Flush();
        FCursor.insertBlock();
        FPendingParagraph = false;
        FBlockPageBreak = FPendingPageBreak;
        FPendingPageBreak = false;
    }
}

void TRtfParser::EnterTableCell()
{
    // With no table yet, only \intbl content starts one. Once a table exists: after \row, more
    // \intbl content opens a new row and any other content leaves the table; after \cell, the next
    // cell is entered.
    if (!FTable) {
        if (FState.Para.InTable)
            StartTable();
        return;
    }
    if (FRowEnded) {
        if (FState.Para.InTable)
            NewRow();
        else
            ExitTable();
    } else if (FCellEnded) {
        NextCell();
    }
}

void TRtfParser::NewRow()
{
    Flush();
    FTable->appendRows(1);
    ++FRow;
    FColumn = 0;
    const int wanted = std::min(FRowDefinitionCells, kMaxTableColumns);
    // Columns only grow: a row that defines more cells widens the whole table, and one that
    // defines fewer leaves its extra cells empty.
    if (wanted > FTable->columns())
        FTable->appendColumns(wanted - FTable->columns());
    EnterCell();
}

void TRtfParser::NextCell()
{
    Flush();
    // Moves right; past the last column, a new column is added while the table is under
    // kMaxTableColumns.
    if (FColumn + 1 < FTable->columns()) {
        ++FColumn;
    } else if (FTable->columns() < kMaxTableColumns) {
        FTable->appendColumns(1);
        ++FColumn;
    } else {
        // A row of too many cells: the surplus goes into the last cell.
        FCursor = FTable->cellAt(FRow, FColumn).lastCursorPosition();
        FCellEnded = false;
        // The surplus text starts a new paragraph inside the last cell.
        FPendingParagraph = true;
        return;
    }
    EnterCell();
}

void TRtfParser::EnterCell()
{
    // Every pending paragraph and page break flag is cleared, because a cell starts with its own
    // empty block.
    FRowEnded = false;
    FCellEnded = false;
    FPendingParagraph = false;
    FPendingPageBreak = false;
    FBlockPageBreak = false;
    FCursor = FTable->cellAt(FRow, FColumn).firstCursorPosition();
}

void TRtfParser::StartTable()
{
    Flush();
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QBrush(Qt::black));
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setBorderCollapse(true);
    format.setAlignment(Qt::AlignLeft);
    // Uses the \cellx count of the last row definition, and at least one column when none
    // preceded; NextCell adds more columns as cells arrive.
    const int columns = std::clamp(FRowDefinitionCells, 1, kMaxTableColumns);
    FTable = FCursor.insertTable(1, columns, format);
    FRow = 0;
    FColumn = 0;
    EnterCell();
}

void TRtfParser::ExitTable()
{
    Flush();
    // The cursor moves to the block after the table, where the following text continues.
    FCursor = FTable->lastCursorPosition();
    FCursor.movePosition(QTextCursor::NextBlock);
    // Clearing FTable is what stops EnsureContent from routing content into cells.
    FTable = nullptr;
    FRowEnded = false;
    FCellEnded = false;
    FPendingParagraph = false;
    FBlockPageBreak = false;
}

void TRtfParser::ApplyBlockFormat()
{
    // The paragraph state in force now formats the block under the cursor, which is why this runs
    // when a paragraph ends rather than when it starts.
    QTextBlockFormat format = BlockFormat(FState.Para);
    if (FBlockPageBreak)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    FCursor.setBlockFormat(format);
}

void TRtfParser::EndParagraph(bool APageBreak)
{
    if (FState.Destination != TDestination::Text)
        return;
    EnsureContent();
    Flush();
    ApplyBlockFormat();
    // The new block is only requested here; EnsureContent inserts it before the next content.
    FPendingParagraph = true;
    FPendingPageBreak = APageBreak;
}

void TRtfParser::EndCell()
{
    if (FState.Destination != TDestination::Text)
        return;
    // A cell is a cell even without \intbl.
    if (!FTable)
        StartTable();
    else if (FRowEnded)
        NewRow();
    else if (FCellEnded)
        NextCell();
    // A \par right before \cell, in the same cell, becomes an empty last paragraph of that cell; a
    // move to another cell has already cleared the flag.
    if (FPendingParagraph) {
        Flush();
        FCursor.insertBlock();
        FPendingParagraph = false;
    }
    Flush();
    ApplyBlockFormat();
    // Marks the cell as ended, so the next content or \cell moves to the following cell.
    FCellEnded = true;
}

void TRtfParser::EndRow()
{
    // A \row with no table open is ignored.
    if (FState.Destination != TDestination::Text || !FTable)
        return;
    // Content of a last cell that no \cell closed is formatted here.
    if (!FCellEnded && !FRowEnded) {
        Flush();
        ApplyBlockFormat();
    }
    // The row end already closes its paragraph, so no new block is pending.
    FPendingParagraph = false;
    FCellEnded = false;
    FRowEnded = true;
}

void TRtfParser::Finish()
{
    // Input cut off inside a destination: close it as its group end would.
    if (FState.Destination != TDestination::Text) {
        // Takes the innermost saved text state, or a default TGroupState if none was saved.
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
    // Formats the last block unless a \par, \cell or \row already did.
    if (!FPendingParagraph && !FRowEnded && !FCellEnded)
        ApplyBlockFormat();
}

// ---- destinations ----------------------------------------------------------

void TRtfParser::FontTableText(unsigned char AByte)
{
    // Collects a font name byte by byte until ';'. Bytes past the first 256 are dropped. At ';',
    // the name is decoded with the font's own code page, so names in other scripts come out right,
    // and surrounding spaces are trimmed.
    if (AByte != ';') {
        if (FFontName.size() < 256)
            FFontName.append(char(AByte));
        return;
    }
    if (FFontName.isEmpty())
        return;
    TFontEntry& entry = FFonts[FFontNumber];
    const int codePage = entry.CpgCodePage != 0 ? entry.CpgCodePage
                         : entry.CodePage != 0  ? entry.CodePage
                                                : FAnsiCodePage;
    entry.Name = Rtf::DecodeBytes(codePage, FFontName).trimmed();
    FFontName.clear();
}

void TRtfParser::ColorTableText(unsigned char AByte)
{
    // Each ';' closes one entry; other bytes are ignored, since components come only from \red,
    // \green and \blue. An entry with none of them, such as a leading ';', is the automatic color.
    if (AByte != ';')
        return;
    FColors.push_back(FColorSet ? QColor(FRed, FGreen, FBlue) : QColor());
    FColorSet = false;
    FRed = FGreen = FBlue = 0;
}

void TRtfParser::PictureByte(unsigned char AByte)
{
    // Two hex digits make one byte, high nibble first; non-hex bytes, spaces included, are skipped
    // without breaking a pending pair.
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
    // The picture is moved out and reset first, so no return below leaves picture state behind.
    const TPicture picture = std::move(FPicture);
    FPicture = TPicture();
    // Empty data and pictures in hidden or non-text groups are dropped without being counted.
    if (picture.Data.isEmpty() || FState.Char.Hidden || FState.Destination != TDestination::Text)
        return;
    if (picture.Kind == TPicture::Other) {
        ++FPicturesNotDrawn;
        return;
    }

    QBuffer buffer;
    buffer.setData(picture.Data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, picture.Kind == TPicture::Png ? "png" : "jpeg");
    // Only the header is read to get the size; a size that cannot be determined counts as
    // unreadable.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        ++FPicturesUnreadable;
        return;
    }
    // Frame side in twips: the goal size, or else the pixel size at 96 dpi (15 twips a pixel),
    // times the scale percent held to 1..1000, then held to 15..kMaxIndentTwips. Example:
    // \picwgoal2880\picscalex50 gives 1440 twips, one inch.
    auto frameTwips = [](int AGoalTwips, int AScale, int APixels) {
        const double twips = AGoalTwips > 0 ? double(AGoalTwips) : APixels * 15.0;
        const double scaled = twips * std::clamp(AScale, 1, 1000) / 100.0;
        return std::clamp(scaled, 15.0, double(kMaxIndentTwips));
    };
    const double widthTwips = frameTwips(picture.GoalWidthTwips, picture.ScaleX, size.width());
    const double heightTwips = frameTwips(picture.GoalHeightTwips, picture.ScaleY, size.height());
    // Pixels for the frame at a given resolution, rounded up and never more than the source has: a
    // one-inch side at 300 dpi keeps 300 pixels of a 1000-pixel source, but all of a 200-pixel
    // one.
    auto sizeAt = [&](double ADotsPerInch) {
        auto side = [ADotsPerInch](double ATwips, int APixels) {
            return std::clamp(int(std::ceil(ATwips / 1440.0 * ADotsPerInch)), 1, APixels);
        };
        return QSize(side(widthTwips, size.width()), side(heightTwips, size.height()));
    };
    auto bytesOf = [](QSize ASize) { return qint64(ASize.width()) * ASize.height() * 4; };

    // The budget is per parse: FPictureBytes sums every picture already placed.
    QSize kept = sizeAt(kPictureDotsPerInch);
    const qint64 room = kPictureBudgetBytes - FPictureBytes;
    bool squeezed = false;
    if (bytesOf(kept) > room) {
        // Bytes grow with the square of the resolution, so scaling the dpi by the square root of
        // room over need aims straight at the room: needing four times the room halves the dpi.
        // Rounding up can still overshoot, hence the 5 percent steps.
        double dotsPerInch = kPictureDotsPerInch * std::sqrt(double(std::max<qint64>(room, 0)) / bytesOf(kept));
        kept = sizeAt(dotsPerInch);
        while (bytesOf(kept) > room && dotsPerInch >= kMinPictureDotsPerInch) {
            dotsPerInch *= 0.95;
            kept = sizeAt(dotsPerInch);
        }
        // A picture that fits only below kMinPictureDotsPerInch is left out and counted.
        if (dotsPerInch < kMinPictureDotsPerInch || bytesOf(kept) > room) {
            ++FPicturesOverBudget;
            return;
        }
        squeezed = true;
    }
    // JPEG decodes straight to a half, quarter or eighth of its size when
    // that is still as large as kept; others decode whole first.
    int divisor = 1;
    while (picture.Kind == TPicture::Jpeg && divisor < 8 && size.width() / (divisor * 2) >= kept.width() &&
           size.height() / (divisor * 2) >= kept.height())
        divisor *= 2;
    // Example: a 4000x3000 JPEG kept at 900x675 doubles the divisor to 4 and decodes to 1000x750;
    // a divisor of 8 would give only 500 pixels of width, less than kept.
    const QSize decoded((size.width() + divisor - 1) / divisor, (size.height() + divisor - 1) / divisor);
    // The decoded size is checked, not the kept one, because pictures other than JPEG are decoded
    // whole before scaling.
    if (decoded.width() > kMaxDecodedSidePixels || decoded.height() > kMaxDecodedSidePixels ||
        qint64(decoded.width()) * decoded.height() > kMaxDecodedPixels) {
        ++FPicturesTooLarge;
        return;
    }
    // Repeated parses of the same document find the scaled image here and skip decoding.
    QImage image = TPictureCache::Instance().Find(picture.Data, kept);
    if (image.isNull()) {
        if (kept != size)
            reader.setScaledSize(kept);
        image = reader.read();
        if (image.isNull()) {
            ++FPicturesUnreadable;
            return;
        }
        // A reader may return a size other than the one requested, so the image is scaled to
        // exactly kept, which keeps cache keys consistent.
        if (image.size() != kept)
            image = image.scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        TPictureCache::Instance().Add(picture.Data, image);
    }
    // The image's actual bytes are counted whether cached or not, so each repeat of a picture in
    // one document uses budget.
    FPictureBytes += image.sizeInBytes();
    if (kept != size) {
        ++FPicturesScaled;
        FPicturesSqueezed += squeezed ? 1 : 0;
    }

    QTextImageFormat format;
    // Each picture gets a fresh resource name within this parse, so equal pictures are added as
    // separate resources.
    const QString name = QStringLiteral("rtfimage:%1").arg(++FImageCount);
    FDocument.addResource(QTextDocument::ImageResource, QUrl(name), image);
    format.setName(name);
    // The display size is the frame at 96 dpi, whatever number of pixels was kept.
    format.setWidth(widthTwips / 15.0);
    format.setHeight(heightTwips / 15.0);
    // The picture goes into the pending paragraph or cell, as text would.
    EnsureContent();
    Flush();
    FCursor.insertImage(format);
}

// One line for the whole document, said once however often it is read.
void TRtfParser::ReportPictures() const
{
    // Parts appear in a fixed order, each only when its counter is non-zero; no warning is raised
    // when no picture was scaled or left out.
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
        NQXWarnings::WarnOnce(QStringLiteral("rich text pictures: ") + parts.join(QStringLiteral("; ")), qHash(FData));
}

} // namespace RtfDetail
