// The object layer of a PDF file: numbered objects written to a device as
// they come, their offsets kept for the cross-reference table, streams
// compressed. Knows nothing of pages or drawing.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <vector>

namespace pdf {

// Appends a number the way content streams want it: at most ADecimals
// (1 to 6) decimals, no exponent, no trailing zeros, no "-0".
void AppendNumber(QByteArray& AOut, double AValue, int ADecimals = 3);
void AppendInt(QByteArray& AOut, long long AValue);

// A text string in UTF-16BE with its byte order mark, as a hex string.
QByteArray TextString(const QString& AText);
// A name without characters that would end it.
QByteArray NameToken(const QByteArray& AName);

class TPdfFile {
public:
    // ADevice is open for writing and outlives the file.
    explicit TPdfFile(QIODevice& ADevice);

    // Object numbers are handed out before the objects are written, so
    // references can precede their targets.
    int Reserve();

    void WriteRaw(const QByteArray& ABytes);
    // "N 0 obj <ABody> endobj"
    void WriteObject(int AId, const QByteArray& ABody);
    // A stream object; ADictEntries go inside its dictionary beside /Length
    // and /Filter.
    void WriteStream(int AId, const QByteArray& ADictEntries, const QByteArray& AData, bool ACompress = true);

    // Cross-reference table and trailer; every reserved object must have
    // been written.
    void Finish(int ARootId, int AInfoId);

    // Set once a write failed; later writes do nothing.
    bool Failed() const { return FFailed; }
    QString ErrorString() const { return FDevice.errorString(); }

private:
    void Begin(int AId);

    QIODevice& FDevice;
    std::vector<qint64> FOffsets; // index = object number - 1; -1 until written
    qint64 FPosition = 0;
    bool FFailed = false;
};

} // namespace pdf
