/*
 * Writes and reads the printer-names block. BuildDevNames lays out three header offsets and then
 * the names as 16-bit words, and ReadDevNames follows each header offset back to a zero-terminated
 * name. Offsets are counted in 16-bit characters, so character index i sits at byte 2*i. Any block
 * too short, any offset outside it and any unterminated name raises EPrinter instead of being
 * read.
 */
#include "platform/printer/DevNames.h"

#include "platform/object/Exception.h"

#include <QtEndian>

namespace printvane {

namespace {

constexpr int HeaderChars = 4;

void PutWord(QByteArray& ABlock, int ACharIndex, std::uint16_t AValue)
{
    qToLittleEndian<std::uint16_t>(AValue, ABlock.data() + ACharIndex * 2);
}

std::uint16_t GetWord(const QByteArray& ABlock, int ACharIndex)
{
    return qFromLittleEndian<std::uint16_t>(ABlock.constData() + ACharIndex * 2);
}

void PutString(QByteArray& ABlock, int ACharIndex, const QString& AText)
{
    for (int i = 0; i < AText.size(); ++i)
        PutWord(ABlock, ACharIndex + i, AText.at(i).unicode());
}

QString GetString(const QByteArray& ABlock, std::uint16_t ACharIndex)
{
    const int chars = ABlock.size() / 2;
    // An offset pointing into the four-word header, or at or past the last character, is refused
    // before any character is read.
    if (ACharIndex < HeaderChars || ACharIndex >= chars)
        throw EPrinter(QStringLiteral("Printer names block: offset %1 outside the block")
                           .arg(ACharIndex));
    QString text;
    for (int i = ACharIndex; i < chars; ++i) {
        const std::uint16_t c = GetWord(ABlock, i);
        if (c == 0)
            return text;
        text.append(QChar(c));
    }
    throw EPrinter(QStringLiteral("Printer names block: name at offset %1 is not terminated")
                       .arg(ACharIndex));
}

} // namespace

QByteArray BuildDevNames(const QString& ADriver, const QString& ADevice, const QString& APort)
{
    // Worked example: driver "ab", device "cde" and port "f" give 4 + 2 + 3 + 1 + 3 = 13
    // characters, which is 26 bytes. The offsets are driverAt 4, deviceAt 7 and outputAt 11, and
    // the zero fill supplies every terminator.
    const qsizetype chars = HeaderChars + ADriver.size() + ADevice.size() + APort.size() + 3;
    // Offsets are stored in 16-bit words, so the whole block must stay within 0xFFFF characters.
    if (chars > 0xFFFF)
        throw EPrinter(QStringLiteral("Printer names are too long for a printer names block"));
    QByteArray block(chars * 2, '\0');
    const auto driverAt = static_cast<std::uint16_t>(HeaderChars);
    const auto deviceAt = static_cast<std::uint16_t>(driverAt + ADriver.size() + 1);
    const auto outputAt = static_cast<std::uint16_t>(deviceAt + ADevice.size() + 1);
    PutWord(block, 0, driverAt);
    PutWord(block, 1, deviceAt);
    PutWord(block, 2, outputAt);
    PutWord(block, 3, 0);
    PutString(block, driverAt, ADriver);
    PutString(block, deviceAt, ADevice);
    PutString(block, outputAt, APort);
    return block;
}

TDevNames ReadDevNames(const QByteArray& ABlock)
{
    if (ABlock.size() < HeaderChars * 2)
        throw EPrinter(QStringLiteral("Printer names block is too short (%1 bytes)").arg(ABlock.size()));
    TDevNames names;
    names.Driver = GetString(ABlock, GetWord(ABlock, 0));
    names.Device = GetString(ABlock, GetWord(ABlock, 1));
    names.Output = GetString(ABlock, GetWord(ABlock, 2));
    // The default flag is taken as stored, with no range check.
    names.Default = GetWord(ABlock, 3);
    return names;
}

} // namespace printvane
