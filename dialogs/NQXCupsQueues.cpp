/*
 * Asks the CUPS print system about its queues and their input slots, and turns the answers into
 * the suite's own records. CupsQueues lists each queue once, reading its location, state and
 * default mark from the destination's options. CupsInputSlots first asks the named queue for its
 * supported IPP media sources. Only when that yields nothing does it fall back to the InputSlot
 * choices in the queue's driver description. On both paths, PaperSourceForSlot maps each slot
 * keyword onto the platform's paper sources.
 */
#include "dialogs/NQXCupsQueues_p.h"

#include <cups/cups.h>
// The driver description calls are deprecated in favour of IPP queries, but
// driver queues answer only through them.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <QFile>

#include <memory>

namespace printvane {

namespace {

// The deleter for unique_ptr carries the list length, because cupsFreeDests needs the count as
// well as the pointer; a single named destination is freed with a count of 1.
struct TDestsDeleter {
    int Count = 0;
    void operator()(cups_dest_t* ADests) const { cupsFreeDests(Count, ADests); }
};

// An absent option gives an empty string rather than a null pointer.
QString Option(const cups_dest_t& ADest, const char* AName)
{
    const char* v = cupsGetOption(AName, ADest.num_options, ADest.options);
    return v ? QString::fromUtf8(v) : QString();
}

// Words a slot keyword is made of, joined as a caption: "large-capacity" ->
// "Large capacity".
QString CaptionOf(const QString& AKeyword)
{
    QString s = AKeyword;
    s.replace(u'-', u' ').replace(u'_', u' ');
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

} // namespace

QList<TCupsQueue> CupsQueues()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // The guard frees the destination list on every return path, including when the count is 0.
    std::unique_ptr<cups_dest_t, TDestsDeleter> guard(dests, TDestsDeleter{count});
    QList<TCupsQueue> out;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& d = dests[i];
        if (d.instance)
            continue; // instances share their queue's settings
        TCupsQueue q;
        q.Name = QString::fromUtf8(d.name);
        q.Location = Option(d, "printer-location");
        q.IsDefault = d.is_default != 0;
        // A missing or non-numeric state reads as 0 through toInt; like any value other than 3, 4
        // or 5, it leaves State at Unknown.
        switch (Option(d, "printer-state").toInt()) {
        case 3: q.State = TCupsQueue::Idle; break;
        case 4: q.State = TCupsQueue::Busy; break;
        case 5: q.State = TCupsQueue::Stopped; break;
        default: break;
        }
        out << q;
    }
    return out;
}

TPaperSource PaperSourceForSlot(const QString& AKeyword)
{
    static const struct {
        const char* Word;
        TPaperSource Source;
    } kSlots[] = {
        {"auto", TPaperSource::Auto},          {"manual", TPaperSource::Manual},
        {"envelope", TPaperSource::Envelope},  {"bottom", TPaperSource::Lower},
        {"lower", TPaperSource::Lower},        {"middle", TPaperSource::Middle},
        {"top", TPaperSource::OnlyOne},        {"main", TPaperSource::OnlyOne},
        {"upper", TPaperSource::OnlyOne},      {"large-capacity", TPaperSource::LargeCapacity},
        {"tractor", TPaperSource::Tractor},    {"cassette", TPaperSource::Cassette},
    };
    // Matching ignores case but must be exact: "Lower" gives Lower, while "tray-1" or "lower-tray"
    // falls through to Custom.
    const QString k = AKeyword.toLower();
    for (const auto& s : kSlots)
        if (k == QLatin1String(s.Word))
            return s.Source;
    return TPaperSource::Custom;
}

QList<TCupsInputSlot> CupsInputSlots(const QString& AQueue)
{
    QList<TCupsInputSlot> out;
    const QByteArray name = AQueue.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return out;
    std::unique_ptr<cups_dest_t, TDestsDeleter> guard(dest, TDestsDeleter{1});
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t* a = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source")) {
            for (int i = 0; i < ippGetCount(a); ++i) {
                const QString k = QString::fromUtf8(ippGetString(a, i, nullptr));
                // Empty keywords are dropped here; the driver path below keeps every choice.
                if (!k.isEmpty())
                    out << TCupsInputSlot{k, CaptionOf(k), PaperSourceForSlot(k)};
            }
        }
        cupsFreeDestInfo(info);
    }
    // The driver description is read only when the IPP query gave no slots, so a queue that
    // answers both ways is never listed twice.
    if (!out.isEmpty())
        return out;
    // A driver queue names its slots in its description file.
    const char* ppdPath = cupsGetPPD(name.constData());
    if (!ppdPath)
        return out;
    if (ppd_file_t* ppd = ppdOpenFile(ppdPath)) {
        if (ppd_option_t* o = ppdFindOption(ppd, "InputSlot")) {
            for (int i = 0; i < o->num_choices; ++i) {
                const QString k = QString::fromUtf8(o->choices[i].choice);
                const QString text = QString::fromUtf8(o->choices[i].text);
                out << TCupsInputSlot{k, text.isEmpty() ? CaptionOf(k) : text, PaperSourceForSlot(k)};
            }
        }
        ppdClose(ppd);
    }
    QFile::remove(QString::fromLocal8Bit(ppdPath)); // a temporary copy
    return out;
}

} // namespace printvane
