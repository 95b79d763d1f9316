/*
 * Implements TFont: setters store a value and fire the change handler only when it differs, and
 * height and point size convert through MulDiv at PixelsPerInch. ToQFont builds the face with
 * FaceQFont, whose family comes from ResolveFamily's mutex-guarded cache, then sets the em height
 * from EmHeightPixels as a point size at the device's resolution. StaticClassInfo lists the stored
 * properties as getter and setter pairs over the public accessors, so loading a property fires
 * Changed just as a setter call does.
 */
#include "platform/graphics/Font.h"

#include "platform/object/ClassInfo.h"
#include "platform/object/Exception.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace printvane {

namespace {

// A * B / C rounded to the nearest, halves away from zero (the platform's MulDiv).
int MulDiv(int ANumber, int ANumerator, int ADenominator)
{
    // A zero divisor yields -1 instead of dividing.
    if (ADenominator == 0)
        return -1;
    // The product is formed in 64 bits so int times int cannot overflow before the division.
    long long p = static_cast<long long>(ANumber) * ANumerator;
    long long q = ADenominator;
    // The divisor's sign moves onto the numerator so the rounding below can work with a positive
    // q.
    if (q < 0) {
        p = -p;
        q = -q;
    }
    // Rounds the magnitude half up, then restores the sign. MulDiv(-11, 72, 96): p = -792, r =
    // (792 + 48) / 96 = 8, result -8. MulDiv(-3, 1, 2) gives -2.
    long long r = (std::llabs(p) + q / 2) / q;
    return static_cast<int>(p < 0 ? -r : r);
}

// Faces the suite's designs name that Linux rarely has, with a metric twin or
// a close sans face. Families missing here go through fontconfig.
QString KnownSubstitute(const QString& AName)
{
    // Keys are lower case and the lookup lowercases the name, so matching ignores case; an
    // unlisted name gives a default QString, which ResolveFamily tests with isEmpty.
    static const QHash<QString, QString> table = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("tahoma"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("segoe ui"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("verdana"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("DejaVu Sans")},
    };
    return table.value(AName.toLower());
}

} // namespace

// Height -11 is an em of 11 pixels, which is 8 points at 96 pixels per inch; the style set starts
// empty and no change handler is set.
TFont::TFont()
    : FName(QStringLiteral("Tahoma")), FHeight(-11), FColor(Qt::black), FCharset(DEFAULT_CHARSET),
      FPitch(fpDefault), FPixelsPerInch(96)
{
}

// Copies the attributes but not FOnChange, so a copy notifies no one until it is given its own
// handler.
TFont::TFont(const TFont& ASource)
    : FName(ASource.FName), FHeight(ASource.FHeight), FStyle(ASource.FStyle), FColor(ASource.FColor),
      FCharset(ASource.FCharset), FPitch(ASource.FPitch), FPixelsPerInch(ASource.FPixelsPerInch)
{
}

// Leaves this font's own handler in place, as FOnChange is not assigned.
TFont& TFont::operator=(const TFont& ASource)
{
    FName = ASource.FName;
    FHeight = ASource.FHeight;
    FStyle = ASource.FStyle;
    FColor = ASource.FColor;
    FCharset = ASource.FCharset;
    FPitch = ASource.FPitch;
    FPixelsPerInch = ASource.FPixelsPerInch;
    return *this;
}

TFont::~TFont() = default;

void TFont::Changed()
{
    if (FOnChange)
        FOnChange(*this);
}

// Each setter returns early on an equal value, so Changed runs only for real changes.
void TFont::SetName(const QString& AValue)
{
    if (AValue == FName)
        return;
    FName = AValue;
    Changed();
}

void TFont::SetHeight(int AValue)
{
    if (AValue == FHeight)
        return;
    FHeight = AValue;
    Changed();
}

// Height -11 at 96 gives 8 points; a positive (cell) height gives a negative size.
int TFont::Size() const
{
    return -MulDiv(FHeight, 72, FPixelsPerInch);
}

// Stores the em height as a negative Height: 10 points at 96 gives -MulDiv(10, 96, 72) = -13
// (13.33 rounded).
void TFont::SetSize(int AValue)
{
    SetHeight(-MulDiv(AValue, FPixelsPerInch, 72));
}

void TFont::SetStyle(TFontStyles AValue)
{
    if (AValue == FStyle)
        return;
    FStyle = AValue;
    Changed();
}

void TFont::SetColor(const QColor& AValue)
{
    if (AValue == FColor)
        return;
    FColor = AValue;
    Changed();
}

void TFont::SetCharset(TFontCharset AValue)
{
    if (AValue == FCharset)
        return;
    FCharset = AValue;
    Changed();
}

void TFont::SetPitch(TFontPitch AValue)
{
    if (AValue == FPitch)
        return;
    FPitch = AValue;
    Changed();
}

void TFont::SetPixelsPerInch(int AValue)
{
    if (AValue <= 0)
        throw EAssertionFailed(QStringLiteral("Assertion failure (Font, PixelsPerInch %1)").arg(AValue));
    if (AValue == FPixelsPerInch)
        return;
    FPixelsPerInch = AValue;
    Changed();
}

void TFont::Assign(const TFont& ASource)
{
    if (&ASource == this)
        return;
    // Across resolutions the height goes through whole points. A 96-dpi source with Height -11
    // (Size 8) onto a 600-dpi font gives -MulDiv(8, 600, 72) = -67.
    const int height = ASource.FPixelsPerInch == FPixelsPerInch
                           ? ASource.FHeight
                           : -MulDiv(ASource.Size(), FPixelsPerInch, 72);
    // Compared before copying so that a single Changed call covers every attribute; PixelsPerInch
    // is not compared because it is not copied.
    const bool changed = FName != ASource.FName || FHeight != height || FStyle != ASource.FStyle ||
                         FColor != ASource.FColor || FCharset != ASource.FCharset || FPitch != ASource.FPitch;
    FName = ASource.FName;
    FHeight = height;
    FStyle = ASource.FStyle;
    FColor = ASource.FColor;
    FCharset = ASource.FCharset;
    FPitch = ASource.FPitch;
    if (changed)
        Changed();
}

// Unlike Assign, this counts PixelsPerInch, so the same face at two resolutions is unequal.
bool TFont::operator==(const TFont& AOther) const
{
    return FName == AOther.FName && FHeight == AOther.FHeight && FStyle == AOther.FStyle &&
           FColor == AOther.FColor && FCharset == AOther.FCharset && FPitch == AOther.FPitch &&
           FPixelsPerInch == AOther.FPixelsPerInch;
}

// Results are cached per requested name for the life of the process. The lock is held through the
// font-database queries as well, so concurrent first lookups wait for one another.
QString TFont::ResolveFamily(const QString& AName)
{
    static QMutex mutex;
    static QHash<QString, QString> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(AName);
    if (it != cache.constEnd())
        return *it;

    QString family;
    // Tried in order: the name itself if installed, then the table's substitute if that is
    // installed, then whatever Qt's matching picks.
    if (QFontDatabase::hasFamily(AName)) {
        family = AName;
    } else {
        const QString known = KnownSubstitute(AName);
        if (!known.isEmpty() && QFontDatabase::hasFamily(known)) {
            family = known;
        } else {
            // fontconfig's choice, as Qt's font matching makes it.
            QFont probe(AName);
            // QFontInfo reports the family actually matched for the probe; when it reports none,
            // the requested name is used as it stands.
            family = QFontInfo(probe).family();
            if (family.isEmpty())
                family = AName;
        }
    }
    cache.insert(AName, family);
    return family;
}

// With hinting and kerning off, widths stay proportional to size and do not depend on neighbouring
// characters. The size is left for ToQFont.
QFont TFont::FaceQFont() const
{
    QFont f(ResolveFamily(FName));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    f.setWeight(FStyle.Contains(fsBold) ? QFont::Bold : QFont::Normal);
    f.setItalic(FStyle.Contains(fsItalic));
    f.setUnderline(FStyle.Contains(fsUnderline));
    f.setStrikeOut(FStyle.Contains(fsStrikeOut));
    // Only fpFixed asks for a monospace match; fpDefault and fpVariable leave Qt's pitch settings
    // untouched.
    if (FPitch == fpFixed) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::Monospace);
    }
    return f;
}

double TFont::EmHeightPixels() const
{
    // A negative Height is already the em height: -11 gives 11.
    if (FHeight < 0)
        return -FHeight;
    // At 96 dpi this is MulDiv(8, 96, 72) = 11.
    if (FHeight == 0) // the platform's default: 8 points
        return MulDiv(8, FPixelsPerInch, 72);
    // A positive height is the cell height: scale by the face's em/cell ratio.
    QFont probe = FaceQFont();
    // Measured at 1000 pixels to keep the ratio precise. For a face whose cell is 1150 at an em of
    // 1000, Height 23 becomes an em of 20.
    probe.setPixelSize(1000);
    const QFontMetricsF fm(probe);
    const double cell = fm.ascent() + fm.descent();
    // A face that reports no cell height falls back to treating Height as the em.
    return cell > 0 ? FHeight * 1000.0 / cell : FHeight;
}

QFont TFont::ToQFont(int ADeviceDpiY) const
{
    // Points resolved at the device's resolution give exactly the em height
    // in device pixels; a pixel size would be rescaled by QPainter on
    // printer-like devices.
    QFont f = FaceQFont();
    // Kept at least one pixel so the point size stays positive. An em of 11 on a 600-dpi printer
    // is 11 * 72 / 600 = 1.32 points; a non-positive DPI is taken as 96.
    const double em = std::max(1.0, EmHeightPixels());
    f.setPointSizeF(em * 72.0 / (ADeviceDpiY > 0 ? ADeviceDpiY : 96));
    return f;
}

QFont TFont::ToQFont(const QPaintDevice* ADevice) const
{
    // A null device is treated as 96 dpi.
    return ToQFont(ADevice ? ADevice->logicalDpiY() : 96);
}

void TFont::Assign(const TPersistent* ASource)
{
    // Another TFont goes through the PixelsPerInch-aware Assign; anything else is passed to
    // TPersistent::Assign.
    if (auto* font = dynamic_cast<const TFont*>(ASource)) {
        Assign(*font);
        return;
    }
    TPersistent::Assign(ASource);
}

// Built once on the first call as a function-local static.
const TClassInfo& TFont::StaticClassInfo()
{
    static const TClassInfo info{
        QStringLiteral("TFont"),
        &TPersistent::StaticClassInfo(),
        {[] {
             TPropInfo p;
             p.Name = QStringLiteral("Charset");
             p.Kind = TPropKind::Integer;
             p.Default = QVariant(int(DEFAULT_CHARSET));
             p.Get = [](const TPersistent& o) { return QVariant(int(static_cast<const TFont&>(o).Charset())); };
             p.Set = [](TPersistent& o, const QVariant& v) {
                 static_cast<TFont&>(o).SetCharset(static_cast<TFontCharset>(v.toInt()));
             };
             return p;
         }(),
         [] {
             TPropInfo p;
             p.Name = QStringLiteral("Color");
             p.Kind = TPropKind::Integer;
             p.Default = QVariant(0);
             p.Get = [](const TPersistent& o) {
                 // Only the RGB bits are stored, so alpha is not kept, and a colour built from a
                 // QRgb on load is opaque.
                 return QVariant(int(static_cast<const TFont&>(o).Color().rgb() & 0xFFFFFF));
             };
             p.Set = [](TPersistent& o, const QVariant& v) {
                 static_cast<TFont&>(o).SetColor(QColor(QRgb(v.toUInt() & 0xFFFFFF)));
             };
             return p;
         }(),
         detail::Integer<TFont>(QStringLiteral("Height"), &TFont::Height, &TFont::SetHeight),
         [] {
             TPropInfo p;
             p.Name = QStringLiteral("Name");
             p.Kind = TPropKind::String;
             p.Get = [](const TPersistent& o) { return QVariant(static_cast<const TFont&>(o).Name()); };
             p.Set = [](TPersistent& o, const QVariant& v) { static_cast<TFont&>(o).SetName(v.toString()); };
             return p;
         }(),
         detail::Enum<TFont, TFontPitch>(QStringLiteral("Pitch"), &TFont::Pitch, &TFont::SetPitch,
                                        {"fpDefault", "fpVariable", "fpFixed"}, fpDefault),
         [] {
             TPropInfo p;
             p.Name = QStringLiteral("Style");
             p.Kind = TPropKind::Set;
             p.EnumNames = QStringList{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
             p.Default = QVariant(qulonglong(0));
             // Style is stored as the set's bit mask; FromBits keeps only the four low bits when
             // loading.
             p.Get = [](const TPersistent& o) { return QVariant(qulonglong(static_cast<const TFont&>(o).Style().Bits())); };
             p.Set = [](TPersistent& o, const QVariant& v) {
                 static_cast<TFont&>(o).SetStyle(TFontStyles::FromBits(static_cast<std::uint8_t>(v.toULongLong())));
             };
             return p;
         }()},
        {}};
    return info;
}

const TClassInfo& TFont::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
