/*
 * Implements the pen and brush a canvas draws with: each setter stores a value and calls the
 * change handler only when it differs, Assign copies every value with one notification, and ToQPen
 * and ToQBrush translate the settings into Qt's pen and brush. TPen also publishes its Color,
 * Style and Width properties through a static TClassInfo whose getters and setters go through the
 * same accessors.
 */
#include "platform/graphics/PenBrush.h"

#include "platform/object/ClassInfo.h"

#include <QList>

namespace printvane {

// Copies the values only; the change handler is not copied.
TPen::TPen(const TPen& ASource) : FColor(ASource.FColor), FStyle(ASource.FStyle), FWidth(ASource.FWidth) {}

// Keeps this object's handler and sends no notification; Assign is the notifying copy.
TPen& TPen::operator=(const TPen& ASource)
{
    FColor = ASource.FColor;
    FStyle = ASource.FStyle;
    FWidth = ASource.FWidth;
    return *this;
}

void TPen::Changed()
{
    if (FOnChange)
        FOnChange(*this);
}

void TPen::SetColor(const QColor& AValue)
{
    if (AValue == FColor)
        return;
    FColor = AValue;
    Changed();
}

void TPen::SetStyle(TPenStyle AValue)
{
    if (AValue == FStyle)
        return;
    FStyle = AValue;
    Changed();
}

void TPen::SetWidth(int AValue)
{
    // A negative width becomes 1; a width of 0 is kept and drawn as 1 by ToQPen.
    if (AValue < 0)
        AValue = 1;
    if (AValue == FWidth)
        return;
    FWidth = AValue;
    Changed();
}

void TPen::Assign(const TPen& ASource)
{
    // Equal values give no copy and no notification.
    if (*this == ASource)
        return;
    *this = ASource;
    Changed();
}

QPen TPen::ToQPen() const
{
    if (FStyle == psClear)
        return QPen(Qt::NoPen);
    const int width = FWidth < 1 ? 1 : FWidth;
    QPen pen(QBrush(FColor), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // Pens wider than one pixel get round ends and joins.
    if (width > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    // Qt measures dash patterns in pen widths; one pixel wide pens use the
    // classic pixel patterns, wider ones the geometric shapes.
    QList<qreal> pattern;
    const bool thin = width == 1;
    switch (FStyle) {
    case psDash:
        // Wide patterns are in pen widths: a 3 pixel psDash draws 9 pixel dashes with 3 pixel
        // gaps.
        pattern = thin ? QList<qreal>{18, 6} : QList<qreal>{3, 1};
        break;
    case psDot:
        pattern = thin ? QList<qreal>{3, 3} : QList<qreal>{1, 1};
        break;
    case psDashDot:
        pattern = thin ? QList<qreal>{9, 6, 3, 6} : QList<qreal>{3, 1, 1, 1};
        break;
    case psDashDotDot:
        pattern = thin ? QList<qreal>{9, 3, 3, 3, 3, 3} : QList<qreal>{3, 1, 1, 1, 1, 1};
        break;
    // Solid and other styles keep a continuous line.
    default:
        break;
    }
    if (!pattern.isEmpty()) {
        // Dashed lines take flat caps again, since round caps would lengthen every dash.
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern(pattern);
    }
    return pen;
}

TBrush::TBrush(const TBrush& ASource) : FColor(ASource.FColor), FStyle(ASource.FStyle) {}

TBrush& TBrush::operator=(const TBrush& ASource)
{
    FColor = ASource.FColor;
    FStyle = ASource.FStyle;
    return *this;
}

void TBrush::Changed()
{
    if (FOnChange)
        FOnChange(*this);
}

void TBrush::SetColor(const QColor& AValue)
{
    if (AValue == FColor)
        return;
    FColor = AValue;
    Changed();
}

void TBrush::SetStyle(TBrushStyle AValue)
{
    if (AValue == FStyle)
        return;
    FStyle = AValue;
    Changed();
}

void TBrush::Assign(const TBrush& ASource)
{
    if (*this == ASource)
        return;
    *this = ASource;
    Changed();
}

QBrush TBrush::ToQBrush() const
{
    switch (FStyle) {
    case bsSolid: return QBrush(FColor, Qt::SolidPattern);
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(FColor, Qt::HorPattern);
    case bsVertical: return QBrush(FColor, Qt::VerPattern);
    case bsFDiagonal: return QBrush(FColor, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(FColor, Qt::BDiagPattern);
    case bsCross: return QBrush(FColor, Qt::CrossPattern);
    case bsDiagCross: return QBrush(FColor, Qt::DiagCrossPattern);
    }
    // Style values outside the switch give a plain solid brush of the colour.
    return QBrush(FColor);
}

void TPen::Assign(const TPersistent* ASource)
{
    // Another pen goes through the notifying typed Assign; anything else is left to TPersistent.
    if (auto* pen = dynamic_cast<const TPen*>(ASource)) {
        Assign(*pen);
        return;
    }
    TPersistent::Assign(ASource);
}

const TClassInfo& TPen::StaticClassInfo()
{
    static const TClassInfo info{
        QStringLiteral("TPen"),
        &TPersistent::StaticClassInfo(),
        {[] {
             TPropInfo p;
             p.Name = QStringLiteral("Color");
             p.Kind = TPropKind::Integer;
             p.Default = QVariant(0);
             // Stored as an integer with the alpha byte masked off; the setter always produces an
             // opaque colour.
             p.Get = [](const TPersistent& o) { return QVariant(int(static_cast<const TPen&>(o).Color().rgb() & 0xFFFFFF)); };
             p.Set = [](TPersistent& o, const QVariant& v) {
                 static_cast<TPen&>(o).SetColor(QColor(QRgb(v.toUInt() & 0xFFFFFF)));
             };
             return p;
         }(),
         detail::Enum<TPen, TPenStyle>(QStringLiteral("Style"), &TPen::Style, &TPen::SetStyle,
                                      {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                                       "psInsideFrame"},
                                      psSolid),
         detail::Integer<TPen>(QStringLiteral("Width"), &TPen::Width, &TPen::SetWidth, 1)},
        {}};
    return info;
}

const TClassInfo& TPen::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
