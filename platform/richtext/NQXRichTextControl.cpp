#include "platform/richtext/NQXRichTextControl.h"

#include "platform/graphics/Canvas.h"
#include "platform/object/Exception.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/object/Strings.h"
#include "platform/object/Warnings.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>
#include <map>

namespace printvane {

namespace {

constexpr double kTwipsPerInch = 1440.0;

// A paint device that only answers resolution questions: the layout takes
// font sizes from it. Metres are what QImage stores, so round trip the dpi.
std::unique_ptr<QImage> MakeLayoutDevice(int ADpiX, int ADpiY)
{
    auto device = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    device->setDotsPerMeterX(int(std::lround(ADpiX / 0.0254)));
    device->setDotsPerMeterY(int(std::lround(ADpiY / 0.0254)));
    return device;
}

// The table directly under the root frame that holds APosition, if any.
QTextTable* TopLevelTable(const QTextDocument& ADocument, int APosition)
{
    QTextFrame* frame = ADocument.frameAt(APosition);
    QTextFrame* root = ADocument.rootFrame();
    while (frame && frame != root && frame->parentFrame() != root)
        frame = frame->parentFrame();
    if (!frame || frame == root)
        return nullptr;
    return qobject_cast<QTextTable*>(frame);
}

} // namespace

TNQXRichTextControl::TNQXRichTextControl(QObject* AParent) : QObject(AParent)
{
    FDocument.setUndoRedoEnabled(false);
    FDocument.setDocumentMargin(0);
    QFont font(TRtfReader::DefaultFontFamily());
    font.setPointSizeF(TRtfReader::DefaultPlainPointSize);
    FDocument.setDefaultFont(font);
    connect(&FDocument, &QTextDocument::contentsChanged, this, [this] { ContentChanged(); });
}

TNQXRichTextControl::~TNQXRichTextControl()
{
    // The layout refers to the device; let it go first.
    ReleaseFormatCache();
}

void TNQXRichTextControl::LoadFromStream(QIODevice& AStream)
{
    if (!AStream.isReadable())
        throw EInOutError(QStringLiteral("Rich text cannot be read from a stream that is not open for reading"));
    LoadFromBytes(AStream.readAll());
}

void TNQXRichTextControl::LoadFromBytes(QByteArrayView ABytes)
{
    // Without a layout the document is built without relaying out every insertion.
    ReleaseFormatCache();
    TRtfReader::Load(ABytes, FDocument);
    ContentChanged();
}

QByteArray TNQXRichTextControl::SaveToBytes() const
{
    QByteArray bytes = TRtfWriter::Write(FDocument);
    bytes.append('\0');
    return bytes;
}

void TNQXRichTextControl::SaveToStream(QIODevice& AStream) const
{
    const QByteArray bytes = SaveToBytes();
    if (AStream.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Rich text could not be written: %1").arg(AStream.errorString()));
}

void TNQXRichTextControl::LoadLines(const TStrings& ALines)
{
    const QString text = ALines.Text();
    if (!text.startsWith(QLatin1String("{\\rtf"))) {
        LoadFromBytes(text.toUtf8());
        return;
    }
    // RTF source is 8-bit: characters that fit a byte are that byte, others
    // (put there by hand) become Unicode escapes so they still read as themselves.
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x100)
            bytes.append(char(c.unicode()));
        else
            bytes.append("\\u" + QByteArray::number(int(static_cast<short>(c.unicode()))) + '?');
    }
    LoadFromBytes(bytes);
}

void TNQXRichTextControl::SaveLines(TStrings& ALines) const
{
    const QByteArray bytes = TRtfWriter::Write(FDocument);
    ALines.BeginUpdate();
    ALines.Clear();
    for (const QString& line : SplitLines(QString::fromLatin1(bytes)))
        ALines.Add(line);
    ALines.EndUpdate();
}

int TNQXRichTextControl::TextLength() const
{
    return std::max(0, FDocument.characterCount() - 1);
}

QString TNQXRichTextControl::PlainText() const
{
    return FDocument.toPlainText();
}

void TNQXRichTextControl::ContentChanged()
{
    FLayoutValid = false;
    FUnits.clear();
}

void TNQXRichTextControl::ReleaseFormatCache()
{
    FLayoutValid = false;
    FLayoutFollowsEdits = false;
    FUnits.clear();
    FUnits.shrink_to_fit();
    if (FLayoutDevice) {
        // The document deletes its layout and makes a fresh one when next asked.
        FDocument.setDocumentLayout(nullptr);
        FLayoutDevice.reset();
    }
}

void TNQXRichTextControl::KeepShapes()
{
    // A paragraph's layout object lives as long as the paragraph: edits of
    // its text keep the setting, new paragraphs get it here.
    for (QTextBlock block = FDocument.begin(); block.isValid(); block = block.next())
        if (QTextLayout* layout = block.layout(); layout && !layout->cacheEnabled())
            layout->setCacheEnabled(true);
}

void TNQXRichTextControl::EnsureLayout(int ADpiX, int ADpiY, double AWidthPixels)
{
    if (FLayoutValid && FLayoutDpiX == ADpiX && FLayoutDpiY == ADpiY && FLayoutWidth == AWidthPixels)
        return;
    // A fresh layout lays the document out as soon as it exists, on the
    // screen: with no page size yet it waits for the device and the width.
    if (!FLayoutDevice)
        FDocument.setPageSize(QSizeF(0, 0));
    QAbstractTextDocumentLayout* layout = FDocument.documentLayout();
    // The layout follows edits of paragraphs by itself: all of it again
    // only for another device or width, or where tables are refitted.
    const bool followed = FLayoutFollowsEdits && FLayoutDevice && FLayoutDpiX == ADpiX && FLayoutDpiY == ADpiY
                          && FLayoutWidth == AWidthPixels && FDocument.rootFrame()->childFrames().isEmpty();
    if (!FLayoutDevice || FLayoutDpiX != ADpiX || FLayoutDpiY != ADpiY) {
        auto device = MakeLayoutDevice(ADpiX, ADpiY);
        layout->setPaintDevice(device.get());
        FLayoutDevice = std::move(device);
    }
    FLayoutDpiX = ADpiX;
    FLayoutDpiY = ADpiY;
    FLayoutWidth = AWidthPixels;
    if (!followed) {
        FitTablesToWidth(AWidthPixels * 96.0 / ADpiY);
        const bool sameWidth = FDocument.pageSize().width() == AWidthPixels;
        FDocument.setTextWidth(AWidthPixels);
        // A width equal to the last one lays nothing out again; the device may have changed.
        if (sameWidth)
            FDocument.markContentsDirty(0, FDocument.characterCount());
    }
    layout->documentSize(); // completes the layout
    if (!followed)
        ReportTablesPastTheWidth(AWidthPixels);
    BuildUnits();
    FLayoutValid = true;
    FLayoutFollowsEdits = true;
}

// A table whose columns add up to more than the width would run off the
// page: its columns keep their proportions and share the width instead.
// Lengths of the document are in pixels at 96 per inch.
void TNQXRichTextControl::FitTablesToWidth(double AWidth96)
{
    for (QTextFrame* frame : FDocument.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        QList<QTextLength> widths = format.columnWidthConstraints();
        double fixed = 0;
        for (const QTextLength& length : widths)
            if (length.type() == QTextLength::FixedLength)
                fixed += length.rawValue();
        const double margins = format.leftMargin() + format.rightMargin();
        if (fixed <= 0 || fixed + margins <= AWidth96)
            continue;
        for (QTextLength& length : widths)
            if (length.type() == QTextLength::FixedLength)
                length = QTextLength(QTextLength::PercentageLength, length.rawValue() * 100.0 / fixed);
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
    }
}

void TNQXRichTextControl::ReportTablesPastTheWidth(int AWidthPixels) const
{
    QAbstractTextDocumentLayout* layout = FDocument.documentLayout();
    int past = 0;
    for (QTextFrame* frame : FDocument.rootFrame()->childFrames())
        if (qobject_cast<QTextTable*>(frame) && layout->frameBoundingRect(frame).right() > AWidthPixels + 0.5)
            ++past;
    if (past == 0)
        return;
    detail::WarnOnce(past == 1 ? QStringLiteral("rich text: 1 table wider than the page even with its columns a letter wide, "
                                                "cut at the page's right edge")
                               : QStringLiteral("rich text: %1 tables wider than the page even with their columns a letter "
                                                "wide, cut at the page's right edge")
                                     .arg(past),
                     qHash(FDocument.toPlainText()));
}

// Cuts the laid-out document into the pieces a range may end between: the
// lines of ordinary paragraphs, and whole rows of top-level tables. The
// pieces cover every position once, in order.
void TNQXRichTextControl::BuildUnits()
{
    FUnits.clear();
    QAbstractTextDocumentLayout* layout = FDocument.documentLayout();

    // Row boundaries of each top-level table, from where its cells' text begins.
    struct TRows {
        std::vector<double> Top;
        std::vector<double> Bottom;
    };
    std::map<QTextTable*, TRows> tables;
    auto rowsOf = [&](QTextTable* ATable) -> const TRows& {
        auto it = tables.find(ATable);
        if (it != tables.end())
            return it->second;
        const int rows = ATable->rows();
        std::vector<double> contentTop(rows, std::numeric_limits<double>::quiet_NaN());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < ATable->columns(); ++c) {
                const QTextTableCell cell = ATable->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                const QTextBlock first = cell.firstCursorPosition().block();
                const double top = layout->blockBoundingRect(first).top();
                if (std::isnan(contentTop[r]) || top < contentTop[r])
                    contentTop[r] = top;
            }
        const QRectF frame = layout->frameBoundingRect(ATable);
        for (int r = 0; r < rows; ++r)
            if (std::isnan(contentTop[r]))
                contentTop[r] = r > 0 ? contentTop[r - 1] : frame.top();
        const double inset = rows > 0 ? std::max(0.0, contentTop[0] - frame.top()) : 0.0;
        TRows result;
        result.Top.resize(rows);
        result.Bottom.resize(rows);
        for (int r = 0; r < rows; ++r) {
            result.Top[r] = r == 0 ? frame.top() : contentTop[r] - inset;
            result.Bottom[r] = r + 1 < rows ? contentTop[r + 1] - inset : frame.bottom();
            result.Bottom[r] = std::max(result.Bottom[r], result.Top[r]);
        }
        return tables.emplace(ATable, std::move(result)).first->second;
    };

    QTextTable* currentTable = nullptr;
    int currentRow = -1;
    for (QTextBlock block = FDocument.begin(); block.isValid(); block = block.next()) {
        const int position = block.position();
        const int end = position + block.length();
        if (QTextTable* table = TopLevelTable(FDocument, position)) {
            const int row = table->cellAt(position).row();
            if (row >= 0) {
                if (table == currentTable && row == currentRow && !FUnits.empty()) {
                    FUnits.back().End = end;
                    continue;
                }
                const TRows& rows = rowsOf(table);
                TUnit unit;
                unit.Start = position;
                unit.End = end;
                unit.Top = rows.Top[row];
                unit.Bottom = rows.Bottom[row];
                unit.TableRow = true;
                FUnits.push_back(unit);
                currentTable = table;
                currentRow = row;
                continue;
            }
        }
        currentTable = nullptr;
        currentRow = -1;

        const QRectF rect = layout->blockBoundingRect(block);
        const QTextLayout* textLayout = block.layout();
        const bool pageBreak =
            block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        const int lines = textLayout ? textLayout->lineCount() : 0;
        if (lines == 0) {
            TUnit unit{position, end, rect.top(), rect.top(), pageBreak, false};
            FUnits.push_back(unit);
            continue;
        }
        for (int i = 0; i < lines; ++i) {
            const QTextLine line = textLayout->lineAt(i);
            TUnit unit;
            unit.Start = i == 0 ? position : position + line.textStart();
            unit.End = i + 1 == lines ? end : position + textLayout->lineAt(i + 1).textStart();
            unit.Top = rect.top() + line.y();
            unit.Bottom = unit.Top + line.height();
            unit.PageBreakBefore = i == 0 && pageBreak;
            FUnits.push_back(unit);
        }
    }
    std::vector<TUnit> units;
    units.reserve(FUnits.size());
    for (TUnit& unit : FUnits) {
        unit.RowBottom = unit.Bottom;
        if (unit.TableRow)
            AppendRowBands(unit, units);
        else
            units.push_back(unit);
    }
    FUnits.swap(units);
}

// Appends the row unit ARow cut where no line of any of its cells (nested
// tables' included) is cut: the bands a page may end between when the row
// does not fit a page of its own.
void TNQXRichTextControl::AppendRowBands(const TUnit& ARow, std::vector<TUnit>& AUnits) const
{
    const TUnit& row = ARow;
    QAbstractTextDocumentLayout* layout = FDocument.documentLayout();
    std::vector<std::pair<double, double>> lines;
    for (QTextBlock block = FDocument.findBlock(row.Start); block.isValid() && block.position() < row.End;
         block = block.next()) {
        const QTextLayout* textLayout = block.layout();
        if (!textLayout)
            continue;
        const double blockTop = layout->blockBoundingRect(block).top();
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            lines.emplace_back(blockTop + line.y(), blockTop + line.y() + line.height());
        }
    }
    std::sort(lines.begin(), lines.end());
    std::vector<double> cuts;
    double groupBottom = row.Top;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& [top, bottom] = lines[i];
        if (i > 0 && top >= groupBottom - 1e-3 && groupBottom > row.Top && groupBottom < row.Bottom &&
            (cuts.empty() || groupBottom > cuts.back()))
            cuts.push_back(groupBottom);
        groupBottom = std::max(groupBottom, bottom);
    }
    // One key position per band: a row has at least as many positions as lines.
    if (cuts.empty() || int(cuts.size()) + 1 > row.End - row.Start) {
        AUnits.push_back(row);
        return;
    }
    double top = row.Top;
    for (size_t k = 0; k <= cuts.size(); ++k) {
        TUnit band = row;
        band.Start = row.Start + int(k);
        band.End = k < cuts.size() ? row.Start + int(k) + 1 : row.End;
        band.Top = top;
        band.Bottom = k < cuts.size() ? cuts[k] : row.Bottom;
        band.RowStart = k == 0;
        band.PageBreakBefore = k == 0 && row.PageBreakBefore;
        top = band.Bottom;
        AUnits.push_back(band);
    }
}

// The layout leaves a tab's gap empty; a stop with a leader fills it with
// dots, hyphens, a line or a double line along the text's baseline. Drawn as
// strokes, not characters, so the text layer holds the words alone.
void TNQXRichTextControl::DrawTabLeaders(QPainter& APainter, int AFirst, int AEnd, double ATop, double ABottom)
{
    QAbstractTextDocumentLayout* layout = FDocument.documentLayout();
    const double scale = FLayoutDpiX / 96.0;
    for (QTextBlock block = FDocument.findBlock(AFirst); block.isValid() && block.position() < AEnd;
         block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(TRtfReader::TabLeadersProperty))
            continue;
        const QList<int> leaders = format.property(TRtfReader::TabLeadersProperty).value<QList<int>>();
        const QList<QTextOption::Tab> tabs = format.tabPositions();
        const QTextLayout* textLayout = block.layout();
        if (!textLayout)
            continue;
        const QString text = block.text();
        const QRectF blockRect = layout->blockBoundingRect(block);
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] != QLatin1Char('\t'))
                continue;
            const QTextLine line = textLayout->lineForTextPosition(i);
            if (!line.isValid())
                continue;
            const double lineTop = blockRect.top() + line.y();
            if (lineTop < ATop - 1e-3 || lineTop + line.height() > ABottom + 1e-3)
                continue;
            const double from = line.cursorToX(i);
            const double to = line.cursorToX(i + 1);
            if (to - from < 1)
                continue;
            // The stop the tab went to: the first beyond where it began.
            int leader = 0;
            for (qsizetype k = 0; k < tabs.size() && k < leaders.size(); ++k)
                if (tabs[k].position * scale > from + 0.5) {
                    leader = leaders[k];
                    break;
                }
            if (leader == 0)
                continue;
            // The colour of the tab character itself.
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + i + 1);
            const QTextCharFormat charFormat = cursor.charFormat();
            QColor colour = charFormat.foreground().color();
            if (charFormat.foreground().style() == Qt::NoBrush)
                colour = Qt::black;
            const double em = std::max(1.0, line.ascent() * 0.9);
            const double baseline = lineTop + line.ascent();
            const double x0 = blockRect.left() + from + em * 0.15;
            const double x1 = blockRect.left() + to - em * 0.15;
            APainter.save();
            APainter.setRenderHint(QPainter::Antialiasing, true);
            QPen pen(colour, std::max(0.5, em * 0.07));
            switch (leader) {
            case 1: { // dots
                APainter.setPen(Qt::NoPen);
                APainter.setBrush(colour);
                const double step = em * 0.33;
                const double r = em * 0.05;
                for (double x = x0 + step / 2; x < x1; x += step)
                    APainter.drawEllipse(QPointF(x, baseline - r), r, r);
                break;
            }
            case 2: { // hyphens
                APainter.setPen(pen);
                const double step = em * 0.5;
                const double y = baseline - em * 0.3;
                for (double x = x0; x + step * 0.6 < x1; x += step)
                    APainter.drawLine(QPointF(x, y), QPointF(x + step * 0.6, y));
                break;
            }
            case 4: // thick line
                pen.setWidthF(pen.widthF() * 2.5);
                [[fallthrough]];
            case 3: // underline
                APainter.setPen(pen);
                APainter.drawLine(QPointF(x0, baseline + pen.widthF()), QPointF(x1, baseline + pen.widthF()));
                break;
            default: // equals signs
                APainter.setPen(pen);
                APainter.drawLine(QPointF(x0, baseline - em * 0.22), QPointF(x1, baseline - em * 0.22));
                APainter.drawLine(QPointF(x0, baseline - em * 0.42), QPointF(x1, baseline - em * 0.42));
                break;
            }
            APainter.restore();
        }
    }
}

int TNQXRichTextControl::UnitAt(int APosition) const
{
    const auto it = std::upper_bound(FUnits.begin(), FUnits.end(), APosition,
                                     [](int APos, const TUnit& AUnit) { return APos < AUnit.Start; });
    return it == FUnits.begin() ? 0 : int(it - FUnits.begin()) - 1;
}

int TNQXRichTextControl::FormatRange(TFormatRange& ARange, bool ARender)
{
    TCanvas* target = ARange.TargetDevice ? ARange.TargetDevice : ARange.Canvas;
    if (!target || (ARender && !ARange.Canvas))
        throw Exception(QStringLiteral("Format range request without a device"));

    TNQXRect& rect = ARange.RectTwips;
    const int dpiX = std::max(1, target->PixelsPerInchX());
    const int dpiY = std::max(1, target->PixelsPerInchY());
    const double widthPixels = std::max(1.0, rect.Width() * dpiX / kTwipsPerInch);
    const double heightPixels = std::max(0, rect.Height()) * dpiY / kTwipsPerInch;
    if (FKeepShapes)
        KeepShapes();
    EnsureLayout(dpiX, dpiY, widthPixels);

    const int length = TextLength();
    const int first = std::clamp(ARange.FirstChar, 0, length);
    const int last = ARange.LastChar < 0 ? length : std::clamp(ARange.LastChar, first, length);
    if (first >= last || FUnits.empty()) {
        rect.Bottom = rect.Top;
        return first;
    }

    const int firstUnit = UnitAt(first);
    const double top = FUnits[firstUnit].Top;
    double bottom = top;
    bool clipped = false;
    bool table = false;
    int next = firstUnit;
    // Rounding of twips to pixels must not reject a line that fits exactly.
    constexpr double kTolerance = 1e-6;
    // A range is drawn into the rectangle it was measured for, which went
    // through whole pixels and twips on the way: up to a pixel and a twip
    // short. Drawing must not drop a line measuring placed.
    const double slackPixels = ARender ? 1.0 + dpiY / kTwipsPerInch : kTolerance;
    while (next < int(FUnits.size()) && FUnits[next].Start < last) {
        const TUnit& unit = FUnits[next];
        if (next > firstUnit && unit.PageBreakBefore)
            break;
        // A row is cut into its bands only when it starts the range and
        // does not fit; otherwise it goes whole or not at all.
        if (next > firstUnit && unit.RowStart && unit.RowBottom - top > heightPixels + slackPixels)
            break;
        if (unit.Bottom - top > heightPixels + slackPixels) {
            if (next > firstUnit)
                break;
            clipped = true;
        }
        bottom = std::max(bottom, unit.Bottom);
        table = table || unit.TableRow;
        ++next;
    }
    const int result = next < int(FUnits.size()) ? std::min(FUnits[next].Start, last) : last;
    ARange.Clipped = clipped;
    const double usedPixels = clipped ? heightPixels : bottom - top;
    const int usedTwips = int(std::ceil(usedPixels * kTwipsPerInch / dpiY - kTolerance));
    rect.Bottom = rect.Top + std::clamp(usedTwips, 0, std::max(0, rect.Height()));

    if (ARender && next > firstUnit) {
        QPainter& painter = ARange.Canvas->Painter();
        const double canvasDpiX = std::max(1, ARange.Canvas->PixelsPerInchX());
        const double canvasDpiY = std::max(1, ARange.Canvas->PixelsPerInchY());
        const double chunkBottom = top + usedPixels;
        painter.save();
        painter.translate(rect.Left * canvasDpiX / kTwipsPerInch, rect.Top * canvasDpiY / kTwipsPerInch);
        painter.scale(canvasDpiX / dpiX, canvasDpiY / dpiY);
        painter.translate(0, -top);
        if (clipped || table)
            painter.setClipRect(QRectF(-widthPixels, top, 3 * widthPixels, chunkBottom - top),
                                Qt::IntersectClip);
        // The palette made once per control: a header is drawn on every page.
        if (!FTextPalette) {
            FTextPalette.emplace();
            FTextPalette->setColor(QPalette::Text, Qt::black);
        }
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = *FTextPalette;
        // Half a pixel inside the chunk: lines touching its edges belong to neighbours.
        context.clip = QRectF(-widthPixels, top + 0.5, 3 * widthPixels,
                              std::max(1e-3, chunkBottom - top - 1.0));
        FDocument.documentLayout()->draw(&painter, context);
        DrawTabLeaders(painter, FUnits[firstUnit].Start, result, top, chunkBottom);
        painter.restore();
    }
    return result;
}

} // namespace printvane
