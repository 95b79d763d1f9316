/*
 * Converts TDeviceMode to and from the fixed-layout block described alongside it: a 48-byte
 * little-endian header followed by the device and form names as unterminated UTF-16LE. Encoding
 * checks only what would not fit the header's fields. Decoding checks the signature, version,
 * fixed size, total size and every enumerated field, and raises EPrinter through Refuse at the
 * first mismatch. TWriter and TReader hold a reference to the block and take byte offsets, so the
 * block must already have its full size.
 */
#include "platform/printer/DeviceMode.h"

#include "platform/object/Exception.h"

#include <QtEndian>

#include <algorithm>

#include <cstdint>

namespace printvane {

namespace {

constexpr char Signature[4] = {'P', 'V', 'D', 'M'};
constexpr std::uint16_t Version = 1;
constexpr int FixedSize = 48;

class TWriter {
public:
    explicit TWriter(QByteArray& ABlock) : FBlock(ABlock) {}
    void U16(int AOffset, int AValue)
    {
        qToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(AValue), FBlock.data() + AOffset);
    }
    void I32(int AOffset, int AValue)
    {
        qToLittleEndian<std::int32_t>(AValue, FBlock.data() + AOffset);
    }
    void Text(int AOffset, const QString& AText)
    {
        for (int i = 0; i < AText.size(); ++i)
            U16(AOffset + 2 * i, AText.at(i).unicode());
    }

private:
    QByteArray& FBlock;
};

class TReader {
public:
    explicit TReader(const QByteArray& ABlock) : FBlock(ABlock) {}
    // Built from single unsigned bytes, so the result is 0 to 65535 whatever the host byte order.
    // Reads rely on DecodeDeviceMode having checked the block's size first.
    int U16(int AOffset) const { return Byte(AOffset) | Byte(AOffset + 1) << 8; }
    int I32(int AOffset) const
    {
        // Joins two 16-bit halves, low half first, then reinterprets the result as signed: bytes
        // FF FF FF FF give -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(U16(AOffset)) |
                                         static_cast<std::uint32_t>(U16(AOffset + 2)) << 16);
    }
    QString Text(int AOffset, int AChars) const
    {
        QString text(AChars, Qt::Uninitialized);
        for (int i = 0; i < AChars; ++i)
            text[i] = QChar(static_cast<char16_t>(U16(AOffset + 2 * i)));
        return text;
    }

private:
    int Byte(int AOffset) const { return static_cast<unsigned char>(FBlock.at(AOffset)); }

    const QByteArray& FBlock;
};

[[noreturn]] void Refuse(const QString& AWhy)
{
    throw EPrinter(QStringLiteral("Invalid device mode block: %1").arg(AWhy));
}

// Sources 0 to 12 and 14 are accepted; 13 has no enumerator and is refused.
bool ValidSource(int AValue)
{
    return (AValue >= static_cast<int>(TPaperSource::OnlyOne) &&
            AValue <= static_cast<int>(TPaperSource::FormSource)) ||
           AValue == static_cast<int>(TPaperSource::Custom);
}

} // namespace

QByteArray EncodeDeviceMode(const TDeviceMode& AMode)
{
    const qsizetype nameChars = AMode.DeviceName.size();
    const qsizetype formChars = AMode.FormName.size();
    // The name lengths go into the 16-bit fields at offsets 40 and 42.
    if (nameChars > 0xFFFF || formChars > 0xFFFF)
        throw EPrinter(QStringLiteral("Device or form name too long for a device mode block"));
    if (AMode.Copies < 1 || AMode.Copies > 0xFFFF)
        throw EPrinter(QStringLiteral("Copies out of range for a device mode block: %1").arg(AMode.Copies));
    // Example: a device name of 5 and a form name of 2 characters give 48 + 14 = 62 bytes, with
    // the form name starting at byte 58.
    const int total = FixedSize + 2 * static_cast<int>(nameChars + formChars);
    // The zero fill leaves the reserved bytes 44 to 47 at 0.
    QByteArray block(total, '\0');
    TWriter w(block);
    std::copy(std::begin(Signature), std::end(Signature), block.begin());
    w.U16(4, Version);
    w.U16(6, FixedSize);
    w.I32(8, total);
    w.I32(12, AMode.PaperSize);
    w.I32(16, AMode.PaperWidthTenthsMm);
    w.I32(20, AMode.PaperLengthTenthsMm);
    // Orientation and colour use the layout's 1/2 codes rather than 0/1; collate alone is stored
    // as 0/1.
    w.U16(24, AMode.Landscape ? 2 : 1);
    w.U16(26, AMode.Copies);
    w.U16(28, AMode.Collate ? 1 : 0);
    w.U16(30, static_cast<int>(AMode.Duplex));
    w.I32(32, AMode.ResolutionDpi);
    w.U16(36, static_cast<int>(AMode.Source));
    w.U16(38, AMode.Color ? 2 : 1);
    w.U16(40, static_cast<int>(nameChars));
    w.U16(42, static_cast<int>(formChars));
    w.Text(FixedSize, AMode.DeviceName);
    w.Text(FixedSize + 2 * static_cast<int>(nameChars), AMode.FormName);
    return block;
}

TDeviceMode DecodeDeviceMode(const QByteArray& ABlock)
{
    if (ABlock.size() < FixedSize)
        Refuse(QStringLiteral("%1 bytes is shorter than its header").arg(ABlock.size()));
    // The size check above guarantees there are four bytes to compare.
    if (!std::equal(std::begin(Signature), std::end(Signature), ABlock.begin()))
        Refuse(QStringLiteral("bad signature"));
    const TReader r(ABlock);
    if (r.U16(4) != Version)
        Refuse(QStringLiteral("version %1 is not known").arg(r.U16(4)));
    if (r.U16(6) != FixedSize)
        Refuse(QStringLiteral("fixed part of %1 bytes").arg(r.U16(6)));
    const int nameChars = r.U16(40);
    const int formChars = r.U16(42);
    const int total = r.I32(8);
    // Both checks are needed: the stored total must equal the real size, and the two name lengths
    // must fill the rest exactly, so the name reads below stay inside the block.
    if (total != ABlock.size() || total != FixedSize + 2 * (nameChars + formChars))
        Refuse(QStringLiteral("size %1 does not match the block").arg(total));

    TDeviceMode mode;
    mode.PaperSize = r.I32(12);
    mode.PaperWidthTenthsMm = r.I32(16);
    mode.PaperLengthTenthsMm = r.I32(20);
    // Zero dimensions pass; only negative ones are refused.
    if (mode.PaperWidthTenthsMm < 0 || mode.PaperLengthTenthsMm < 0)
        Refuse(QStringLiteral("negative paper size"));
    const int orientation = r.U16(24);
    if (orientation != 1 && orientation != 2)
        Refuse(QStringLiteral("orientation %1").arg(orientation));
    mode.Landscape = orientation == 2;
    mode.Copies = r.U16(26);
    // Copies comes from an unsigned 16-bit field, so 0 is the only value to refuse here.
    if (mode.Copies < 1)
        Refuse(QStringLiteral("no copies"));
    const int collate = r.U16(28);
    // Collate is unsigned, so values above 1 are the only ones refused.
    if (collate > 1)
        Refuse(QStringLiteral("collate %1").arg(collate));
    mode.Collate = collate == 1;
    const int duplex = r.U16(30);
    if (duplex < 1 || duplex > 4)
        Refuse(QStringLiteral("duplex %1").arg(duplex));
    mode.Duplex = static_cast<TDuplexMode>(duplex);
    mode.ResolutionDpi = r.I32(32);
    if (mode.ResolutionDpi < 0)
        Refuse(QStringLiteral("resolution %1").arg(mode.ResolutionDpi));
    const int source = r.U16(36);
    if (!ValidSource(source))
        Refuse(QStringLiteral("paper source %1").arg(source));
    mode.Source = static_cast<TPaperSource>(source);
    const int color = r.U16(38);
    if (color != 1 && color != 2)
        Refuse(QStringLiteral("colour %1").arg(color));
    mode.Color = color == 2;
    mode.DeviceName = r.Text(FixedSize, nameChars);
    mode.FormName = r.Text(FixedSize + 2 * nameChars, formChars);
    return mode;
}

} // namespace printvane
