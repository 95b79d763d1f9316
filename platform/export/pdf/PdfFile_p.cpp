/*
 * Writes a PDF file's bytes in order: numbered plain objects and streams, then the cross-reference
 * table and trailer. Callers take object numbers from Reserve and pass each number once to
 * WriteObject or WriteStream, which check it on the caller's thread and queue the write. With a
 * worker thread the queue is written, and streams compressed, on that thread; without one each
 * write happens at once. Perform records each object's byte offset, and Finish drains and stops
 * the worker, checks that every reserved number was written, and appends the table built from
 * those offsets. The first device error stops all later output and is kept for ErrorString.
 */
#include "platform/export/pdf/PdfFile_p.h"

#include "platform/object/Exception.h"

#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace printvane {

namespace detail {

namespace {

// Measured on the 3,600 pages of a 10 MB text (31 MB of page content):
// level 2 compresses it in 0.16 s to 6.09 MB, where zlib's own level 3
// took 0.38 s for 6.13 MB; level 1 saves 0.05 s more and writes 5 % more.
constexpr int kCompressionLevel = 2;

} // namespace

// Digits are produced backwards from the end of a 24-byte buffer, which holds the 20 digits of any
// 64-bit value plus a sign, and then copied out. The return value is the end of the output. For
// example, -305 is built as 5, 0, 3 and then '-'.
char* FormatInt(char* AOut, long long AValue)
{
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* p = end;
    const bool negative = AValue < 0;
    // Negating in unsigned arithmetic also handles the most negative value, which has no positive
    // long long.
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(AValue) : static_cast<unsigned long long>(AValue);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    if (negative)
        *--p = '-';
    return std::copy(p, end, AOut);
}

char* FormatNumber(char* AOut, double AValue, int ADecimals)
{
    static constexpr long long kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    // The number of decimals is clamped to 1–6, so 0 behaves like 1. A whole value is still
    // printed as an integer.
    const int decimals = std::clamp(ADecimals, 1, 6);
    const long long scale = kScale[decimals];
    // With this bound, the scaled value is at most 10^18, so llround cannot overflow long long.
    if (!std::isfinite(AValue) || std::fabs(AValue) > 1e12)
        AValue = 0; // a reader would reject the stream; nothing sensible to draw
    const long long scaled = std::llround(AValue * double(scale));
    // For example, 2.0 with 3 decimals scales to 2000 and is written as "2".
    if (scaled % scale == 0)
        return FormatInt(AOut, scaled / scale);
    const unsigned long long magnitude =
        scaled < 0 ? 0ULL - static_cast<unsigned long long>(scaled) : static_cast<unsigned long long>(scaled);
    // The sign is written separately because the integer part of a value such as -0.5 is 0, and
    // FormatInt would drop its sign.
    if (scaled < 0)
        *AOut++ = '-';
    AOut = FormatInt(AOut, static_cast<long long>(magnitude / scale));
    char digits[8] = {'.'};
    unsigned long long fraction = magnitude % scale;
    // Fraction digits are filled from the right, keeping leading zeros. For example, 1050 with
    // scale 1000 gives ".050".
    for (int i = decimals; i >= 1; --i) {
        digits[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    int length = decimals + 1;
    // Trailing zeros are trimmed, so ".050" becomes ".05". The loop stops before the dot because
    // the fraction is not zero.
    while (digits[length - 1] == '0')
        --length;
    return std::copy(digits, digits + length, AOut);
}

void AppendInt(QByteArray& AOut, long long AValue)
{
    char buffer[kFormattedNumberBytes];
    AOut.append(buffer, FormatInt(buffer, AValue) - buffer);
}

void AppendNumber(QByteArray& AOut, double AValue, int ADecimals)
{
    char buffer[kFormattedNumberBytes];
    AOut.append(buffer, FormatNumber(buffer, AValue, ADecimals) - buffer);
}

// Gives a hex string in UTF-16BE with a FEFF byte-order mark. Each UTF-16 code unit becomes four
// hex digits, so surrogate pairs pass through as two units.
QByteArray TextString(const QString& AText)
{
    QByteArray out("<FEFF");
    out.reserve(6 + AText.size() * 4);
    static const char hex[] = "0123456789ABCDEF";
    for (QChar c : AText) {
        const ushort u = c.unicode();
        out.append(hex[u >> 12]).append(hex[(u >> 8) & 15]).append(hex[(u >> 4) & 15]).append(hex[u & 15]);
    }
    out.append('>');
    return out;
}

QByteArray NameToken(const QByteArray& AName)
{
    QByteArray out;
    for (char c : AName) {
        const auto u = static_cast<unsigned char>(c);
        // Printable ASCII other than the delimiters and '#' is kept as it is; every other byte
        // becomes #xx in lowercase hex. For example, a space becomes "#20".
        if (u > 0x20 && u < 0x7f && !QByteArray("()<>[]{}/%#").contains(c))
            out.append(c);
        else
            out.append('#').append(QByteArray::number(u, 16).rightJustified(2, '0'));
    }
    return out.isEmpty() ? QByteArray("Unnamed") : out;
}

TPdfFile::TPdfFile(QIODevice& ADevice, bool AWorker)
    : FDevice(ADevice)
{
    // The binary comment tells transfer programs the file is not text. Written
    // before the worker starts: a device that refuses it fails the first page.
    Put(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    if (AWorker)
        FWorker = std::thread([this] { WorkerLoop(); });
}

TPdfFile::~TPdfFile()
{
    {
        // An unfinished file is discarded by its caller: what waits is dropped.
        std::lock_guard lock(FMutex);
        FQueue.clear();
    }
    StopWorker();
}

int TPdfFile::Reserve()
{
    // Object numbers start at 1, because 0 is the table's free entry.
    return ++FReserved;
}

QString TPdfFile::ErrorString() const
{
    // FError is set before the flag is raised and never again.
    return Failed() ? FError : QString();
}

void TPdfFile::Fail(const QString& AReason)
{
    // Only the first failure's reason is kept.
    if (Failed())
        return;
    FError = AReason;
    FFailed.store(true, std::memory_order_release);
}

void TPdfFile::Put(const QByteArray& ABytes)
{
    if (Failed())
        return;
    // A short write counts as failure. FPosition counts only bytes actually written, because the
    // offsets in the table are taken from it.
    if (FDevice.write(ABytes) != ABytes.size()) {
        Fail(FDevice.errorString());
        return;
    }
    FPosition += ABytes.size();
}

void TPdfFile::Submit(TWrite&& AWrite)
{
    // Without a worker, the write happens at once on the caller's thread.
    if (!FWorker.joinable()) {
        Perform(AWrite);
        return;
    }
    std::unique_lock lock(FMutex);
    // When the queue is full, the caller counts itself as waiting. That count lets an idle worker
    // wake even below kWakeWorkerAt.
    if (FQueue.size() >= size_t(kMaxQueuedWrites)) {
        // Woken again once half the queue is written, not for every write.
        ++FWaiting;
        FChanged.notify_all();
        FChanged.wait(lock, [this] { return FQueue.size() <= size_t(kMaxQueuedWrites / 2); });
        --FWaiting;
    }
    FQueue.push_back(std::move(AWrite));
    // The peak counts the write in progress as well as the queued ones.
    FMostQueued = std::max(FMostQueued, int(FQueue.size()) + (FBusy ? 1 : 0));
    // An idle worker is woken for a few writes at once: one wake-up a page
    // instead of one a write.
    if (FWorkerIdle && FQueue.size() >= size_t(kWakeWorkerAt))
        FChanged.notify_all();
}

// The lock is held at all times except while a write is performed, so the queue and flags only
// change under it.
void TPdfFile::WorkerLoop()
{
    std::unique_lock lock(FMutex);
    for (;;) {
        // What is queued is written before the worker sleeps again.
        if (FQueue.empty()) {
            FWorkerIdle = true;
            FChanged.wait(lock, [this] {
                return FStopping || FQueue.size() >= size_t(kWakeWorkerAt) || (FWaiting > 0 && !FQueue.empty());
            });
            FWorkerIdle = false;
            // The wake conditions other than FStopping all need a non-empty queue, so an empty
            // queue here means stopping. When stopping with writes still queued, the loop writes
            // them all before it returns.
            if (FQueue.empty())
                return;
        }
        TWrite write = std::move(FQueue.front());
        FQueue.pop_front();
        // FBusy marks a write that has been taken off the queue but not yet finished, so Drain
        // also waits for it.
        FBusy = true;
        if (FWaiting > 0 && FQueue.size() <= size_t(kMaxQueuedWrites / 2))
            FChanged.notify_all();
        lock.unlock();
        try {
            Perform(write);
        } catch (const std::bad_alloc&) {
            // The failure is recorded and the loop goes on; the writes that follow skip output,
            // because Put returns at once after a failure.
            Fail(QStringLiteral("out of memory"));
        }
        // The write's buffers are freed before the lock is taken again, so the mutex is not held
        // while they are released.
        write = TWrite();
        lock.lock();
        FBusy = false;
        if (FWaiting > 0)
            FChanged.notify_all();
    }
}

void TPdfFile::Drain()
{
    if (!FWorker.joinable())
        return;
    std::unique_lock lock(FMutex);
    // Counting as waiting wakes the worker even for a queue shorter than kWakeWorkerAt.
    ++FWaiting;
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return FQueue.empty() && !FBusy; });
    --FWaiting;
}

void TPdfFile::StopWorker()
{
    if (!FWorker.joinable())
        return;
    {
        std::lock_guard lock(FMutex);
        // The worker writes what is still queued before it exits. After the join FWorker is no
        // longer joinable, so a second call does nothing.
        FStopping = true;
        FChanged.notify_all();
    }
    FWorker.join();
}

void TPdfFile::Perform(const TWrite& AWrite)
{
    // Id 0 marks raw bytes, which are written without an object wrapper or an offset.
    if (AWrite.Id == 0) {
        Put(AWrite.Data);
        return;
    }
    if (FOffsets.size() < size_t(AWrite.Id))
        FOffsets.resize(size_t(AWrite.Id), -1);
    // The offset is taken before the object header, as the table requires. Numbers not yet written
    // stay -1.
    FOffsets[size_t(AWrite.Id - 1)] = FPosition;
    QByteArray head;
    AppendInt(head, AWrite.Id);
    head.append(" 0 obj\n");
    if (!AWrite.Stream) {
        Put(head);
        Put(AWrite.Data);
        Put(QByteArray("\nendobj\n"));
        return;
    }
    // Compression is skipped for empty data or when it produces nothing; the stream is then stored
    // as it is, without a Filter.
    const QByteArray data = AWrite.Compress ? Compressed(AWrite.Data) : QByteArray();
    const bool compressed = !data.isEmpty();
    const QByteArray& body = compressed ? data : AWrite.Data;
    head.append("<<");
    head.append(AWrite.Head);
    head.append("/Length ");
    AppendInt(head, body.size());
    // The zlib-wrapped output of libdeflate_zlib_compress is what FlateDecode reads.
    if (compressed)
        head.append("/Filter/FlateDecode");
    head.append(">>\nstream\n");
    Put(head);
    Put(body);
    Put(QByteArray("\nendstream\nendobj\n"));
}

void TPdfFile::TCompressorDeleter::operator()(libdeflate_compressor* ACompressor) const
{
    libdeflate_free_compressor(ACompressor);
}

QByteArray TPdfFile::Compressed(const QByteArray& AData)
{
    if (AData.isEmpty())
        return {};
    // One compressor is allocated lazily and reused. Perform runs only on the worker when one
    // exists, so it is never used from two threads at once. An allocation failure becomes
    // bad_alloc, which the worker turns into Fail.
    if (!FCompressor) {
        FCompressor.reset(libdeflate_alloc_compressor(kCompressionLevel));
        if (!FCompressor)
            throw std::bad_alloc();
    }
    QByteArray out(qsizetype(libdeflate_zlib_compress_bound(FCompressor.get(), size_t(AData.size()))), Qt::Uninitialized);
    const size_t written = libdeflate_zlib_compress(FCompressor.get(), AData.constData(), size_t(AData.size()),
                                                    out.data(), size_t(out.size()));
    if (written == 0)
        return {}; // cannot happen with the bound's room; stored as it is then
    out.truncate(qsizetype(written));
    return out;
}

void TPdfFile::Claim(int AId)
{
    // A wrong or repeated number is the caller's fault, raised where it was made.
    if (AId < 1 || AId > FReserved || (size_t(AId) <= FClaimed.size() && FClaimed[size_t(AId - 1)]))
        throw EAssertionFailed(QStringLiteral("Assertion failure (PdfFile, object %1)").arg(AId));
    if (FClaimed.size() < size_t(AId))
        FClaimed.resize(size_t(AId), false);
    FClaimed[size_t(AId - 1)] = true;
}

void TPdfFile::WriteRaw(const QByteArray& ABytes)
{
    TWrite write;
    write.Data = ABytes;
    Submit(std::move(write));
}

void TPdfFile::WriteObject(int AId, const QByteArray& ABody)
{
    Claim(AId);
    TWrite write;
    write.Id = AId;
    write.Data = ABody;
    Submit(std::move(write));
}

void TPdfFile::WriteStream(int AId, const QByteArray& ADictEntries, const QByteArray& AData, bool ACompress)
{
    Claim(AId);
    TWrite write;
    write.Id = AId;
    write.Head = ADictEntries;
    write.Data = AData;
    write.Stream = true;
    write.Compress = ACompress;
    Submit(std::move(write));
}

void TPdfFile::Finish(int ARootId, int AInfoId)
{
    // Draining and stopping first make FPosition final, and leave no other thread writing.
    Drain();
    StopWorker();
    FOffsets.resize(size_t(FReserved), -1);
    // Every reserved number must have been written, or no valid table can be built.
    for (size_t i = 0; i < FOffsets.size(); ++i)
        if (FOffsets[i] < 0)
            throw EAssertionFailed(QStringLiteral("Assertion failure (PdfFile, object %1 unwritten)").arg(i + 1));
    const qint64 xref = FPosition;
    QByteArray table("xref\n0 ");
    AppendInt(table, static_cast<long long>(FOffsets.size()) + 1);
    // Entry 0 is the head of the free list, so the Size is one more than the number of objects.
    table.append("\n0000000000 65535 f \n");
    table.reserve(table.size() + static_cast<qsizetype>(FOffsets.size()) * 20 + 128);
    for (qint64 offset : FOffsets) {
        char line[21];
        // Each entry is exactly 20 bytes. snprintf also writes a terminating NUL into the 21-byte
        // buffer, and that NUL is not appended.
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offset));
        table.append(line, 20);
    }
    table.append("trailer\n<</Size ");
    AppendInt(table, static_cast<long long>(FOffsets.size()) + 1);
    table.append("/Root ");
    AppendInt(table, ARootId);
    table.append(" 0 R/Info ");
    AppendInt(table, AInfoId);
    table.append(" 0 R>>\nstartxref\n");
    AppendInt(table, xref);
    table.append("\n%%EOF\n");
    Put(table);
}

} // namespace detail

} // namespace printvane
