/*
 * Implements the table model: cell formats with pens, margins and text settings, the columns and
 * the cells. A cell stores its text lazily as a stretch of a shared QString until Strings() is
 * asked for, after which its TStringList is the only source of its lines. The table grows and
 * shrinks its rectangular grid of cells alongside the column list, so every row keeps one cell per
 * column. PrepareForPrinting spreads the table's width evenly across the columns when the width
 * mode is cwmEqual.
 */
#include "document/NQXDocTable.h"

#include "document/NQXSharedFormat_p.h"

#include "platform/object/ClassInfo.h"
#include "platform/graphics/PenBrush.h"

#include <algorithm>
#include <limits>

namespace printvane {

TNQXTableCellFormat::TNQXTableCellFormat()
    : FTopBorderPen(std::make_unique<TPen>())
    , FBottomBorderPen(std::make_unique<TPen>())
    , FRightBorderPen(std::make_unique<TPen>())
    , FLeftBorderPen(std::make_unique<TPen>())
    , FTextFormat(std::make_unique<TNQXTextAreaSettings>())
    , FMargins(std::make_unique<TNQXMargins>(1, 1, 1, 1))
{
}

TNQXTableCellFormat::~TNQXTableCellFormat() = default;

void TNQXTableCellFormat::Assign(const TPersistent* ASource)
{
    if (auto* source = dynamic_cast<const TNQXTableCellFormat*>(ASource)) {
        // Assigning a format to itself would copy each member onto itself, so it returns early.
        if (source == this)
            return;
        FTextFormat->Assign(source->FTextFormat.get());
        FTopBorderPen->Assign(*source->FTopBorderPen);
        FRightBorderPen->Assign(*source->FRightBorderPen);
        FBottomBorderPen->Assign(*source->FBottomBorderPen);
        FLeftBorderPen->Assign(*source->FLeftBorderPen);
        FIsRTF = source->FIsRTF;
        FMargins->Assign(source->FMargins.get());
        return;
    }
    // A source of any other class is handed to the base class.
    TPersistent::Assign(ASource);
}

const TClassInfo& TNQXTableCellFormat::StaticClassInfo()
{
    using T = TNQXTableCellFormat;
    // Describes the format to the class-info system: its name, its parent's info, and one entry
    // per property with its accessors, where IsRTF starts at false as the field does.
    static const TClassInfo info{
        QStringLiteral("TNQXTableCellFormat"),
        &TPersistent::StaticClassInfo(),
        {detail::Object<T, TPen>(QStringLiteral("TopBorderPen"), &T::TopBorderPen),
         detail::Object<T, TPen>(QStringLiteral("BottomBorderPen"), &T::BottomBorderPen),
         detail::Object<T, TPen>(QStringLiteral("RightBorderPen"), &T::RightBorderPen),
         detail::Object<T, TPen>(QStringLiteral("LeftBorderPen"), &T::LeftBorderPen),
         detail::Object<T, TNQXTextAreaSettings>(QStringLiteral("TextFormat"), &T::TextFormat),
         detail::Object<T, TNQXMargins>(QStringLiteral("Margins"), &T::Margins),
         detail::Boolean<T>(QStringLiteral("IsRTF"), &T::IsRTF, &T::SetIsRTF, false)},
        {}};
    return info;
}

const TClassInfo& TNQXTableCellFormat::ClassInfo() const
{
    return StaticClassInfo();
}

const TClassInfo& TNQXTableColumn::StaticClassInfo()
{
    static const TClassInfo info{
        QStringLiteral("TNQXTableColumn"),
        &TPersistent::StaticClassInfo(),
        {detail::Integer<TNQXTableColumn>(QStringLiteral("Width"), &TNQXTableColumn::Width,
                                         &TNQXTableColumn::SetWidth, 0)},
        {}};
    return info;
}

const TClassInfo& TNQXTableColumn::ClassInfo() const
{
    return StaticClassInfo();
}

TNQXTableCell::TNQXTableCell() = default;

TNQXTableCell::~TNQXTableCell() = default;

TStringList& TNQXTableCell::Strings() const
{
    if (!FStrings) {
        // The list is filled from the held text before FStrings is set, because LinesInto would
        // otherwise copy the still empty list into itself.
        auto strings = std::make_unique<TStringList>();
        LinesInto(*strings);
        FStrings = std::move(strings);
        // Once the list exists, the stretch is dropped, and SetText and LinesInto both go through
        // the list from then on.
        FText = QString();
        FStart = FLength = 0;
    }
    return *FStrings;
}

void TNQXTableCell::SetText(const QString& AText, qsizetype AStart, qsizetype ALength)
{
    // Out-of-range arguments are clamped, not refused. Example: for a text of 10 characters,
    // AStart 12 becomes 10 with length 0, and AStart 3 with ALength 20 gives length 7.
    const qsizetype start = std::clamp<qsizetype>(AStart, 0, AText.size());
    const qsizetype length = std::clamp<qsizetype>(ALength, 0, AText.size() - start);
    if (FStrings || AText.size() > std::numeric_limits<qint32>::max()) {
        // A list made already stays the one its users hold; a text past
        // 32-bit offsets is held as its lines.
        Strings().SetText(QStringView(AText).mid(start, length).toString());
        return;
    }
    // An empty stretch keeps no reference to AText.
    FText = length > 0 ? AText : QString();
    FStart = qint32(start);
    FLength = qint32(length);
}

bool TNQXTableCell::HasLines() const
{
    // A non-empty stretch always splits into at least one line, so its length alone answers the
    // question.
    return FStrings ? FStrings->Count() > 0 : FLength > 0;
}

void TNQXTableCell::LinesInto(TStringList& AOut) const
{
    if (FStrings) {
        AOut.Assign(FStrings.get());
        return;
    }
    QList<TStringList::TSpan> spans = SplitLineSpans(QStringView(FText).mid(FStart, FLength));
    for (TStringList::TSpan& span : spans)
        span.Start += FStart;
    AOut.SetSpans(FText, std::move(spans));
}

const TNQXTableCellFormat& TNQXTableCell::CellFormat() const
{
    return detail::SharedOrDefault(FCellFormat);
}

TNQXTableCellFormat& TNQXTableCell::CellFormat()
{
    // Passes the shared-format helper a selector for the format's text settings.
    return detail::OwnFormat(FCellFormat, [](TNQXTableCellFormat& AFormat) -> TNQXTextAreaSettings& { return AFormat.TextFormat(); });
}

TNQXDocTable::TNQXDocTable() : FDefaultCellFormat(std::make_unique<TNQXTableCellFormat>())
{
}

// Cells go first, row by row, then the columns, then the default format.
TNQXDocTable::~TNQXDocTable()
{
    for (auto& row : FCells)
        row.clear();
    FCells.clear();
    FColumns.clear();
    FDefaultCellFormat.reset();
}

// The row is not used. Example: with Left 10 and columns 50 and 60 wide, ACol 2 gives 120.
int TNQXDocTable::GetHorizontalCellOffset(int, int ACol) const
{
    int x = Left();
    for (int k = 0; k < ACol; ++k)
        x += FColumns[k]->Width();
    return x;
}

const TNQXTableCellFormat& TNQXDocTable::CellFormatInForce(const TNQXTableCell& ACell) const
{
    return ACell.HasSpecialFormat() ? ACell.CellFormat() : *FDefaultCellFormat;
}

void TNQXDocTable::SetRowCount(int AValue)
{
    // A negative count becomes 0.
    AValue = std::max(0, AValue);
    if (AValue > FRowCount) {
        FCells.resize(AValue);
        for (int r = FRowCount; r < AValue; ++r) {
            // Each new row gets one fresh cell per existing column, which keeps the grid
            // rectangular.
            FCells[r].reserve(FColumns.size());
            for (size_t c = 0; c < FColumns.size(); ++c)
                FCells[r].push_back(std::make_unique<TNQXTableCell>());
        }
    } else {
        // When shrinking, rows are removed from the last one up, and within each row cells are
        // destroyed from the last column back.
        for (int r = FRowCount - 1; r >= AValue; --r) {
            for (auto it = FCells[r].rbegin(); it != FCells[r].rend(); ++it)
                it->reset();
            FCells[r].clear();
        }
        FCells.resize(AValue);
    }
    FRowCount = AValue;
}

void TNQXDocTable::SetColCount(int AValue)
{
    AValue = std::max(0, AValue);
    if (AValue > FColCount) {
        // When growing, columns are appended and every existing row is padded with fresh cells up
        // to the new count. An equal count changes nothing.
        for (int c = FColCount; c < AValue; ++c)
            FColumns.push_back(std::make_unique<TNQXTableColumn>());
        for (auto& row : FCells)
            while (static_cast<int>(row.size()) < AValue)
                row.push_back(std::make_unique<TNQXTableCell>());
    } else if (AValue < FColCount) {
        // When shrinking, columns and cells are destroyed from the last one back before the
        // vectors are cut to the count.
        for (int c = FColCount - 1; c >= AValue; --c)
            FColumns[c].reset();
        for (auto& row : FCells) {
            for (int c = static_cast<int>(row.size()) - 1; c >= AValue; --c)
                row[c].reset();
            row.resize(AValue);
        }
        FColumns.resize(AValue);
    }
    FColCount = AValue;
}

void TNQXDocTable::PrepareForPrinting(TCanvas* APageCanvas, const TNQXMargins& AMargins)
{
    TNQXDocElement::PrepareForPrinting(APageCanvas, AMargins);
    // A table with no columns is left alone, which also avoids dividing by zero.
    if (FColumnsWidthMode != cwmEqual || FColCount == 0)
        return;
    // Integer division drops the remainder. Example: a width of 100 over 3 columns gives each
    // column 33, leaving 1 pixel unused.
    const int width = Width() / FColCount;
    for (auto& column : FColumns)
        column->SetWidth(width);
}

} // namespace printvane
