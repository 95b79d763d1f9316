// The object layer of a PDF file: numbered objects written to a device as
// they come, their offsets kept for the cross-reference table, streams
// compressed. Knows nothing of pages or drawing.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct libdeflate_compressor;

namespace printvane {

namespace detail {

// Appends a number the way content streams want it: at most ADecimals
// (1 to 6) decimals, no exponent, no trailing zeros, no "-0".
void AppendNumber(QByteArray& AOut, double AValue, int ADecimals = 3);
void AppendInt(QByteArray& AOut, long long AValue);
// The same written at AOut, returning the end: at most kFormattedNumberBytes.
constexpr int kFormattedNumberBytes = 32;
char* FormatNumber(char* AOut, double AValue, int ADecimals = 3);
char* FormatInt(char* AOut, long long AValue);

// A text string in UTF-16BE with its byte order mark, as a hex string.
QByteArray TextString(const QString& AText);
// A name without characters that would end it.
QByteArray NameToken(const QByteArray& AName);

// With a worker, streams are compressed and everything is written on a
// thread of its own, in the order it was handed over, so the bytes are the
// same as without; at most kMaxQueuedWrites writes wait at once.
class TPdfFile {
public:
    static constexpr int kMaxQueuedWrites = 8;

    // ADevice is open for writing and outlives the file.
    explicit TPdfFile(QIODevice& ADevice, bool AWorker = false);
    ~TPdfFile();
    TPdfFile(const TPdfFile&) = delete;
    TPdfFile& operator=(const TPdfFile&) = delete;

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

    // Set once a write failed; later writes do nothing. With a worker, a
    // failure shows some writes later, at the latest after Finish.
    bool Failed() const { return FFailed.load(std::memory_order_acquire); }
    QString ErrorString() const;
    // Returns once every write handed over is done.
    void Drain();
    // The most writes that waited for the worker at once.
    int MostQueuedWrites() const { return FMostQueued; }

private:
    struct TWrite {
        int Id = 0; // 0: raw bytes
        QByteArray Head;
        QByteArray Data;
        bool Stream = false;
        bool Compress = false;
    };
    void Claim(int AId);
    void Submit(TWrite&& AWrite);
    void Perform(const TWrite& AWrite);
    void StopWorker();
    void WorkerLoop();
    void Put(const QByteArray& ABytes);
    void Fail(const QString& AReason);
    // AData as a zlib stream; empty when it cannot be compressed.
    QByteArray Compressed(const QByteArray& AData);

    struct TCompressorDeleter {
        void operator()(libdeflate_compressor* ACompressor) const;
    };

    QIODevice& FDevice;
    int FReserved = 0;
    std::vector<bool> FClaimed; // index = object number - 1
    // Touched by whoever performs the writes: the worker while it runs.
    std::vector<qint64> FOffsets; // index = object number - 1; -1 until written
    qint64 FPosition = 0;
    std::unique_ptr<libdeflate_compressor, TCompressorDeleter> FCompressor;
    std::atomic<bool> FFailed = false;
    QString FError;

    std::thread FWorker;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<TWrite> FQueue;
    bool FBusy = false; // the worker holds a write taken off the queue
    bool FStopping = false;
    bool FWorkerIdle = false; // the worker waits for writes
    int FWaiting = 0;         // threads waiting for room or for the queue to empty
    static constexpr int kWakeWorkerAt = 4;
    int FMostQueued = 0;
};

} // namespace detail

} // namespace printvane
