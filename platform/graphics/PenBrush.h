// TPen and TBrush: the line and fill attributes of a canvas, mapped onto
// QPen and QBrush when something is drawn.
#pragma once

#include "platform/object/LibraryExport.h"
#include "platform/object/Persistent.h"

#include <QBrush>
#include <QColor>
#include <QPen>

#include <functional>

namespace printvane {

// Numbered 0..6 in this order; the number is what the pen editor stores.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

// Width is in device pixels; 0 and 1 both draw one device pixel wide. Dashed
// styles keep their pattern at every width: one pixel wide they use the
// classic pixel patterns (dash 18/6, dot 3/3, dash-dot 9/6/3/6,
// dash-dot-dot 9/3/3/3/3/3), wider pens the same shapes in multiples of the
// width (3/1, 1/1, 3/1/1/1, 3/1/1/1/1/1). psInsideFrame draws like psSolid for
// lines; psClear draws nothing.
// Stored as Color (0xRRGGBB), Style and Width.
class PRINTVANE_EXPORT TPen : public TPersistent {
public:
    using TNotifyEvent = std::function<void(TPen& ASender)>;

    TPen() = default; // black, solid, width 1
    TPen(const TPen& ASource);
    TPen& operator=(const TPen& ASource); // copies attributes only, no event

    const QColor& Color() const { return FColor; }
    void SetColor(const QColor& AValue);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle AValue);
    int Width() const { return FWidth; }
    void SetWidth(int AValue); // negative values are taken as 1

    void Assign(const TPen& ASource);
    // The same from another TPen; other sources are refused.
    void Assign(const TPersistent* ASource) override;
    void SetOnChange(TNotifyEvent AHandler) { FOnChange = std::move(AHandler); }

    QPen ToQPen() const;

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();
    bool operator==(const TPen& AOther) const
    {
        return FColor == AOther.FColor && FStyle == AOther.FStyle && FWidth == AOther.FWidth;
    }

private:
    void Changed();

    QColor FColor = Qt::black;
    TPenStyle FStyle = psSolid;
    int FWidth = 1;
    TNotifyEvent FOnChange;
};

class PRINTVANE_EXPORT TBrush {
public:
    using TNotifyEvent = std::function<void(TBrush& ASender)>;

    TBrush() = default; // white, solid
    TBrush(const TBrush& ASource);
    TBrush& operator=(const TBrush& ASource); // copies attributes only, no event

    const QColor& Color() const { return FColor; }
    void SetColor(const QColor& AValue);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle AValue);

    void Assign(const TBrush& ASource);
    void SetOnChange(TNotifyEvent AHandler) { FOnChange = std::move(AHandler); }

    QBrush ToQBrush() const;
    bool operator==(const TBrush& AOther) const { return FColor == AOther.FColor && FStyle == AOther.FStyle; }

private:
    void Changed();

    QColor FColor = Qt::white;
    TBrushStyle FStyle = bsSolid;
    TNotifyEvent FOnChange;
};

} // namespace printvane
