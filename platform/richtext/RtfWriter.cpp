/*
 * Serializes a QTextDocument as RTF in code page 1252. TWriter first walks every block to fill the
 * font and colour tables, then writes the body into FOut from the root frame down. It prepends the
 * header only after that, because StateOf can still add fonts or colours while the body is
 * written. FCurrent holds the character state last written, so each run emits only the words that
 * changed. FNeedSpace records that a control word was just written, so the next plain character
 * gets a delimiting space. Lengths go from 96-per-inch pixels to twips.
 */
#include "platform/richtext/RtfWriter.h"

#include "platform/richtext/RtfCodePages.h"
#include "platform/richtext/RtfReader.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <cstdint>
#include <vector>

namespace printvane {

namespace {

// Non-ASCII characters are encoded against this page, matching the \ansicpg1252 the header
// declares.
constexpr int kCodePage = 1252;
// The text width of an A4 page with 2 cm margins; shares of it size tables
// whose columns carry no width.
constexpr int kTableWidthTwips = 9638;

// A twip is 1/1440 inch and a pixel here 1/96, so one pixel is 15 twips: 10 px gives 150.
int PixelsToTwips(double APixels96)
{
    return int(std::nearbyint(APixels96 * 15.0));
}

// -1 in Font and HalfPoints matches no state StateOf returns, so the first run always writes \f
// and \fs.
struct TRunState {
    int Font = -1;
    int HalfPoints = -1;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    int VAlign = 0;
    int Foreground = 0;
    int Background = 0;

    bool operator==(const TRunState&) const = default;
};

class TWriter {
public:
    explicit TWriter(const QTextDocument& ADocument) : FDocument(ADocument) {}
    QByteArray Run();

private:
    void CollectTables();
    int FontIndex(const QTextCharFormat& AFormat);
    int ColorIndex(const QBrush& ABrush);
    TRunState StateOf(const QTextCharFormat& AFormat);
    void WriteHeader(QByteArray& AOut) const;
    void WriteFrame(QTextFrame* AFrame);
    void WriteTable(QTextTable* ATable);
    void CollectBlocks(QTextFrame::iterator ABegin, QTextFrame::iterator AEnd,
                       std::vector<QTextBlock>& ABlocks) const;
    void WriteParagraph(const QTextBlock& ABlock, bool AInTable);
    void WriteRunState(const TRunState& AState);
    void WriteText(QStringView AText);
    void WriteImage(const QTextImageFormat& AFormat);
    void Word(const char* AWord);
    void Word(const char* AWord, int AValue);

    const QTextDocument& FDocument;
    QByteArray FOut;
    QStringList FFonts;
    QList<QColor> FColors; // index 0 is colour table entry 1
    TRunState FCurrent;
    bool FNeedSpace = false;
};

QByteArray TWriter::Run()
{
    CollectTables();
    // This is an estimate of one byte per character plus room for control words.
    FOut.reserve(FDocument.characterCount() + 256);
    FOut += "\\viewkind4\\uc1";
    WriteFrame(FDocument.rootFrame());
    // Closes the group that the header opens with "{\rtf1".
    FOut += "}\r\n";
    QByteArray result;
    result.reserve(FOut.size() + 512);
    // The header goes first in the output but is built last, so fonts and colours found while
    // writing the body are included.
    WriteHeader(result);
    result += FOut;
    return result;
}

void TWriter::CollectTables()
{
    for (QTextBlock block = FDocument.begin(); block.isValid(); block = block.next()) {
        // An empty block has no fragments, but WriteParagraph still writes its block character
        // format, so its font is registered here.
        if (block.begin().atEnd())
            FontIndex(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Image fragments are written as pictures, not runs, so their formats add nothing to
            // the tables.
            if (format.isImageFormat())
                continue;
            FontIndex(format);
            ColorIndex(format.foreground());
            ColorIndex(format.background());
        }
    }
    // With no fonts collected, \deff0 still needs an entry 0.
    if (FFonts.isEmpty())
        FFonts.append(FDocument.defaultFont().family());
}

int TWriter::FontIndex(const QTextCharFormat& AFormat)
{
    // The first listed family names the font. No family falls back to the document's default font,
    // and an empty name to the reader's default, so the name stored is never empty.
    const QStringList families = AFormat.fontFamilies().toStringList();
    QString family = families.isEmpty() ? FDocument.defaultFont().family() : families.first();
    if (family.isEmpty())
        family = TRtfReader::DefaultFontFamily();
    // The index is the family's position in FFonts, so one family always maps to one \fN and is
    // never added twice.
    qsizetype index = FFonts.indexOf(family);
    if (index < 0) {
        FFonts.append(family);
        index = FFonts.size() - 1;
    }
    return int(index);
}

int TWriter::ColorIndex(const QBrush& ABrush)
{
    // 0 is the automatic colour, returned for no brush or an invalid colour.
    if (ABrush.style() == Qt::NoBrush || !ABrush.color().isValid())
        return 0;
    const QColor color = ABrush.color().toRgb();
    // \colortbl has no alpha, so colours that differ only in alpha share one entry.
    const QColor opaque(color.red(), color.green(), color.blue());
    qsizetype index = FColors.indexOf(opaque);
    if (index < 0) {
        FColors.append(opaque);
        index = FColors.size() - 1;
    }
    // The result is +1 because entry 0 of the written table is the empty automatic entry.
    return int(index) + 1;
}

TRunState TWriter::StateOf(const QTextCharFormat& AFormat)
{
    TRunState state;
    state.Font = FontIndex(AFormat);
    // The size falls back from the format to the document font to 12 points. For example, 10.5 pt
    // gives 21 half-points, and 2 is the least written.
    double points = AFormat.fontPointSize();
    if (points <= 0)
        points = FDocument.defaultFont().pointSizeF();
    if (points <= 0)
        points = 12;
    state.HalfPoints = std::max(2, int(std::nearbyint(points * 2)));
    // DemiBold and heavier count as bold.
    state.Bold = AFormat.fontWeight() >= QFont::DemiBold;
    state.Italic = AFormat.fontItalic();
    state.Underline = AFormat.fontUnderline();
    state.Strike = AFormat.fontStrikeOut();
    state.VAlign = AFormat.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
                 : AFormat.verticalAlignment() == QTextCharFormat::AlignSubScript ? 2
                                                                                    : 0;
    // A colour is only taken when the format sets it, so an unset brush stays automatic (0).
    if (AFormat.hasProperty(QTextFormat::ForegroundBrush))
        state.Foreground = ColorIndex(AFormat.foreground());
    if (AFormat.hasProperty(QTextFormat::BackgroundBrush))
        state.Background = ColorIndex(AFormat.background());
    return state;
}

void TWriter::WriteHeader(QByteArray& AOut) const
{
    // Each font is written as \fN with N its position in FFonts, declared \fnil with charset 0.
    AOut += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
    for (qsizetype i = 0; i < FFonts.size(); ++i) {
        AOut += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        for (QChar c : FFonts[i]) {
            const char16_t u = c.unicode();
            // Printable ASCII passes except the RTF specials and ';', which ends a font name.
            // Other characters become \'hh when EncodeChar gives a byte from 0x80 up, always two
            // hex digits; otherwise they are dropped.
            if (u >= 0x20 && u < 0x7F && u != '\\' && u != '{' && u != '}' && u != ';')
                AOut += char(u);
            else if (const int byte = detail::EncodeChar(kCodePage, u); byte >= 0x80)
                AOut += "\\'" + QByteArray::number(byte, 16);
        }
        AOut += ";}";
    }
    AOut += "}\r\n";
    if (!FColors.isEmpty()) {
        // The leading ';' is the empty automatic entry 0, so FColors[0] is referenced as \cf1.
        AOut += "{\\colortbl ;";
        for (const QColor& color : FColors)
            AOut += "\\red" + QByteArray::number(color.red()) + "\\green" +
                    QByteArray::number(color.green()) + "\\blue" + QByteArray::number(color.blue()) + ';';
        AOut += "}\r\n";
    }
}

void TWriter::Word(const char* AWord)
{
    FOut += '\\';
    FOut += AWord;
    // The next plain character then gets a space first, so it is not read as part of this word or
    // its number.
    FNeedSpace = true;
}

void TWriter::Word(const char* AWord, int AValue)
{
    FOut += '\\';
    FOut += AWord;
    FOut += QByteArray::number(AValue);
    FNeedSpace = true;
}

void TWriter::WriteFrame(QTextFrame* AFrame)
{
    // Blocks and tables in order; other frames are flattened into paragraphs.
    struct TItem {
        QTextBlock Block;
        QTextTable* Table = nullptr;
    };
    std::vector<TItem> items;
    for (auto it = AFrame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                items.push_back({QTextBlock(), table});
            } else {
                std::vector<QTextBlock> blocks;
                CollectBlocks(child->begin(), child->end(), blocks);
                for (const QTextBlock& block : blocks)
                    items.push_back({block, nullptr});
            }
        } else {
            // A plain block of this frame; nested non-table frames were flattened above, keeping
            // document order.
            items.push_back({it.currentBlock(), nullptr});
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Table) {
            WriteTable(items[i].Table);
            continue;
        }
        // The empty block a frame always has before a leading table is implied.
        if (i == 0 && items.size() > 1 && items[1].Table && items[i].Block.length() <= 1)
            continue;
        WriteParagraph(items[i].Block, false);
        const QTextBlock next = items[i].Block.next();
        // \page replaces \par only when the next item is a block whose format asks for a page
        // break before it; a following table gets \par.
        const bool pageBreak = i + 1 < items.size() && !items[i + 1].Table && next.isValid() &&
            (next.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        FOut += pageBreak ? "\\page\r\n" : "\\par\r\n";
        // The CR LF after \par or \page already ends the word, so the next text needs no space.
        FNeedSpace = false;
    }
}

void TWriter::CollectBlocks(QTextFrame::iterator ABegin, QTextFrame::iterator AEnd,
                            std::vector<QTextBlock>& ABlocks) const
{
    // Nested frames are walked depth-first, so their blocks stay in document order.
    for (auto it = ABegin; it != AEnd && !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame())
            CollectBlocks(child->begin(), child->end(), ABlocks);
        else
            ABlocks.push_back(it.currentBlock());
    }
}

void TWriter::WriteTable(QTextTable* ATable)
{
    const int rows = ATable->rows();
    const int columns = ATable->columns();
    const QList<QTextLength> widths = ATable->format().columnWidthConstraints();
    std::vector<int> right(columns);
    // \cellx counts from the page margin, the first cell from \trleft.
    constexpr int kRowLeftTwips = -108;
    int x = kRowLeftTwips;
    for (int c = 0; c < columns; ++c) {
        // Without one constraint per column, each column gets an equal share: 3 columns give 9638
        // / 3 = 3212 twips. A percentage of 50 gives 4819.
        int width = kTableWidthTwips / std::max(1, columns);
        if (widths.size() == columns) {
            const QTextLength& length = widths[c];
            if (length.type() == QTextLength::FixedLength)
                width = PixelsToTwips(length.rawValue());
            else if (length.type() == QTextLength::PercentageLength)
                width = int(length.rawValue() * kTableWidthTwips / 100.0);
        }
        // Each column is at least 15 twips (one pixel) wide, so the cell edges strictly increase.
        // With 3 equal columns, the first edge is -108 + 3212 = 3104.
        x += std::max(width, 15);
        right[c] = x;
    }
    // A cell spanning columns in its row is one cell reaching to its last column's edge.
    auto spanOf = [ATable](int ARow, int AColumn) {
        // Only a cell's own top-left position reports its span; a covered position, such as one
        // under a row span from above, steps by one.
        const QTextTableCell cell = ATable->cellAt(ARow, AColumn);
        return cell.row() == ARow && cell.column() == AColumn ? std::max(1, cell.columnSpan()) : 1;
    };
    for (int r = 0; r < rows; ++r) {
        FOut += "\\trowd\\trgaph108\\trleft" + QByteArray::number(kRowLeftTwips);
        for (int c = 0; c < columns; c += spanOf(r, c)) {
            FOut += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx";
            // The edge is that of the span's last column, clamped to the table: a cell at column 1
            // spanning 2 uses right[2].
            FOut += QByteArray::number(right[std::min(columns, c + spanOf(r, c)) - 1]);
        }
        FOut += "\r\n";
        FNeedSpace = false;
        for (int c = 0; c < columns; c += spanOf(r, c)) {
            const QTextTableCell cell = ATable->cellAt(r, c);
            std::vector<QTextBlock> blocks;
            // A position covered by a cell from an earlier row collects no blocks and is written
            // as an empty cell. The \cell count then matches the \cellx list, which steps the same
            // way.
            if (cell.row() == r && cell.column() == c)
                CollectBlocks(cell.begin(), cell.end(), blocks);
            if (blocks.empty()) {
                FOut += "\\pard\\intbl\\cell\r\n";
                FNeedSpace = false;
                continue;
            }
            for (size_t i = 0; i < blocks.size(); ++i) {
                WriteParagraph(blocks[i], true);
                // Paragraphs inside a cell are separated by \par; the last one ends with \cell
                // instead.
                FOut += i + 1 < blocks.size() ? "\\par\r\n" : "\\cell\r\n";
                FNeedSpace = false;
            }
        }
        FOut += "\\row\r\n";
        FNeedSpace = false;
    }
}

void TWriter::WriteParagraph(const QTextBlock& ABlock, bool AInTable)
{
    const QTextBlockFormat format = ABlock.blockFormat();
    // \pard resets paragraph properties, so each paragraph writes its own set. Zero lengths and
    // left alignment are the defaults and are omitted.
    Word("pard");
    if (AInTable)
        Word("intbl");
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    // Centre wins over justify, and both win over right. AlignTrailing without AlignAbsolute is
    // written as right.
    if (align & Qt::AlignHCenter)
        Word("qc");
    else if (align & Qt::AlignJustify)
        Word("qj");
    else if ((align & Qt::AlignRight) || ((align & Qt::AlignTrailing) && !(align & Qt::AlignAbsolute)))
        Word("qr");
    if (const int v = PixelsToTwips(format.leftMargin()); v != 0)
        Word("li", v);
    if (const int v = PixelsToTwips(format.rightMargin()); v != 0)
        Word("ri", v);
    if (const int v = PixelsToTwips(format.textIndent()); v != 0)
        Word("fi", v);
    if (const int v = PixelsToTwips(format.topMargin()); v != 0)
        Word("sb", v);
    if (const int v = PixelsToTwips(format.bottomMargin()); v != 0)
        Word("sa", v);
    // A proportional height becomes \sl in 240ths of a line with \slmult1: 150% gives 360, and
    // 100% is omitted. A fixed height is written negative (exactly) and a minimum height positive
    // (at least).
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (format.lineHeight() > 0 && std::abs(format.lineHeight() - 100) > 0.01) {
            Word("sl", int(std::nearbyint(format.lineHeight() * 240.0 / 100.0)));
            Word("slmult", 1);
        }
        break;
    case QTextBlockFormat::FixedHeight:
        Word("sl", -PixelsToTwips(format.lineHeight()));
        Word("slmult", 0);
        break;
    case QTextBlockFormat::MinimumHeight:
        Word("sl", PixelsToTwips(format.lineHeight()));
        Word("slmult", 0);
        break;
    default: break;
    }

    bool wroteRun = false;
    for (auto it = ABlock.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat charFormat = fragment.charFormat();
        // An image fragment holds one object replacement character per image; each is written as a
        // picture with the fragment's format.
        if (charFormat.isImageFormat()) {
            const QString text = fragment.text();
            for (QChar c : text)
                if (c == QChar::ObjectReplacementCharacter)
                    WriteImage(charFormat.toImageFormat());
            continue;
        }
        WriteRunState(StateOf(charFormat));
        wroteRun = true;
        WriteText(fragment.text());
    }
    // A block with no text run still writes its character state, so an empty paragraph keeps its
    // font and size.
    if (!wroteRun)
        WriteRunState(StateOf(ABlock.charFormat()));
}

void TWriter::WriteRunState(const TRunState& AState)
{
    // FCurrent carries across paragraphs and cells, because \pard does not reset character
    // formatting; only changed properties are written.
    if (AState == FCurrent)
        return;
    if (AState.Font != FCurrent.Font)
        Word("f", AState.Font);
    if (AState.HalfPoints != FCurrent.HalfPoints)
        Word("fs", AState.HalfPoints);
    if (AState.Bold != FCurrent.Bold)
        AState.Bold ? Word("b") : Word("b", 0);
    if (AState.Italic != FCurrent.Italic)
        AState.Italic ? Word("i") : Word("i", 0);
    if (AState.Underline != FCurrent.Underline)
        AState.Underline ? Word("ul") : Word("ulnone");
    if (AState.Strike != FCurrent.Strike)
        AState.Strike ? Word("strike") : Word("strike", 0);
    if (AState.VAlign != FCurrent.VAlign)
        Word(AState.VAlign == 1 ? "super" : AState.VAlign == 2 ? "sub" : "nosupersub");
    if (AState.Foreground != FCurrent.Foreground)
        Word("cf", AState.Foreground);
    // \highlight is given a colour table index here, the same as \cf.
    if (AState.Background != FCurrent.Background)
        Word("highlight", AState.Background);
    FCurrent = AState;
}

void TWriter::WriteText(QStringView AText)
{
    // Words written through this lambda still need a delimiting space if a plain character
    // follows.
    auto word = [this](const char* AWord) {
        FOut += AWord;
        FNeedSpace = true;
    };
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        // Printable ASCII other than the three RTF specials is copied as is, after a space if a
        // control word came just before.
        const bool plain = c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}';
        if (plain) {
            if (FNeedSpace) {
                FOut += ' ';
                FNeedSpace = false;
            }
            FOut += char(c);
            continue;
        }
        switch (c) {
        case '\\': FOut += "\\\\"; FNeedSpace = false; continue;
        case '{': FOut += "\\{"; FNeedSpace = false; continue;
        case '}': FOut += "\\}"; FNeedSpace = false; continue;
        case '\t': word("\\tab"); continue;
        case 0x2028:
        case 0x2029: word("\\line"); continue;
        // Non-breaking space, soft hyphen and non-breaking hyphen have RTF control symbols, which
        // need no delimiting space.
        case 0x00A0: FOut += "\\~"; FNeedSpace = false; continue;
        case 0x00AD: FOut += "\\-"; FNeedSpace = false; continue;
        case 0x2011: FOut += "\\_"; FNeedSpace = false; continue;
        // These characters stand for images written by WriteImage and have no text of their own.
        case QChar::ObjectReplacementCharacter: continue;
        default: break;
        }
        // Other control characters have no RTF form and are dropped.
        if (c < 0x20)
            continue;
        if (const int byte = detail::EncodeChar(kCodePage, c); byte >= 0x80 && c >= 0xA0) {
            FOut += "\\'" + QByteArray::number(byte, 16);
            FNeedSpace = false;
            continue;
        }
        // The fallback is '?'; spelled as a hex escape when plain text follows, as
        // readers that skip whole words would otherwise drop that text with it.
        // Characters dropped here do not stand between the two.
        qsizetype next = i + 1;
        while (next < AText.size() && ((AText[next].unicode() < 0x20 && AText[next] != u'\t') ||
                                       AText[next] == QChar::ObjectReplacementCharacter))
            ++next;
        const bool textFollows = next < AText.size() && AText[next].unicode() >= 0x20 &&
                                 AText[next].unicode() < 0x7F && AText[next] != u'\\';
        FOut += "\\u" + QByteArray::number(int(static_cast<int16_t>(c)));
        FOut += textFollows ? "\\'3f" : "?";
        FNeedSpace = false;
    }
}

void TWriter::WriteImage(const QTextImageFormat& AFormat)
{
    // The picture comes from the document resource named in the format, as a QImage, a QPixmap or
    // encoded bytes. If none of these gives an image, nothing is written.
    const QVariant resource = FDocument.resource(QTextDocument::ImageResource, QUrl(AFormat.name()));
    QImage image;
    if (resource.canConvert<QImage>())
        image = resource.value<QImage>();
    else if (resource.canConvert<QPixmap>())
        image = resource.value<QPixmap>().toImage();
    else if (resource.canConvert<QByteArray>())
        image.loadFromData(resource.toByteArray());
    if (image.isNull())
        return;
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Every picture is re-encoded as PNG, whatever its source, to match the \pngblip written
        // below.
        image.save(&buffer, "PNG");
    }
    // The frame size comes from the format when set, else from the image's pixel size: a
    // 200-pixel-wide image with no width gets \picwgoal3000.
    const double width = AFormat.width() > 0 ? AFormat.width() : image.width();
    const double height = AFormat.height() > 0 ? AFormat.height() : image.height();
    FOut += "{\\pict\\picw" + QByteArray::number(image.width()) + "\\pich" +
            QByteArray::number(image.height()) + "\\picwgoal" +
            QByteArray::number(PixelsToTwips(width)) + "\\pichgoal" +
            QByteArray::number(PixelsToTwips(height)) + "\\pngblip\r\n";
    const QByteArray hex = png.toHex();
    // The hex is cut into lines of 128 characters (64 bytes); the line breaks inside picture data
    // are ignored by readers.
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        FOut += hex.mid(i, 128);
        FOut += "\r\n";
    }
    FOut += '}';
    FNeedSpace = false;
}

} // namespace

QByteArray TRtfWriter::Write(const QTextDocument& ADocument)
{
    // Each call uses a fresh TWriter, so fonts, colours and run state never carry from one
    // document to the next.
    return TWriter(ADocument).Run();
}

} // namespace printvane
